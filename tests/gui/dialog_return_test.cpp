// Return presses OK in the remote-file dialogs, wherever in them the user has
// put the keys, and what assistive technology reads on the FTP browser's lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/protocol/ftp.h>

#include "storage/ftp_transfer.h"
#include "support/servers.h"
#include "support/temp_dir.h"

namespace
{

// The accessible object of the part of `window` that takes the keys.
AtkObject* AccessibleOf(wxWindow* window)
{
    // In wxGTK a list box sits inside a scrolled window, so its outer widget is not the one with
    // the focus; GetConnectWidget gives the inner one. The accessible object still belongs to the
    // widget and must not be released by the caller.
    return gtk_widget_get_accessible(window->GetConnectWidget());
}

class DialogReturnTest : public RemoteTest
{
};

} // namespace

TEST_F(DialogReturnTest, ReturnInTheAddressPressesOkInOpenRemoteFile)
{
    COpenRemoteDialog dialog(m_frame);
    const int answer = PressReturnIn(dialog, [&] {
        ClickOn(dialog.GetHttpAddressField());
        Keyboard keys;
        keys.Key(WXK_END);
        keys.Type("host/a.txt");
    });
    EXPECT_EQ(1, answer);
    EXPECT_EQ(2, dialog.m_protocol);
    EXPECT_EQ("http://host/a.txt", dialog.m_url);
}

TEST_F(DialogReturnTest, FtpBrowserListsAreLabelledAndReturnOpensTheFileReached)
{
    TempDir root;
    FtpTestServer server(root.Path());
    ASSERT_NE(0, server.Port());
    wxFTP ftp;
    ASSERT_TRUE(ConnectFtp(ftp, "127.0.0.1", server.Port(), kFtpUser, kFtpPassword));
    // The browser works on the test's own connection through a pointer, so ftp is declared first
    // and outlives it.
    CFTPBrowser browser(m_frame, &ftp);

    const struct
    {
        wxListBox* list;
        const char* name;
    } lists[] = {{browser.GetDirectoryList(), "Directories"}, {browser.GetFileList(), "Files"}};
    for (const auto& each : lists)
    {
        AtkObject* list = AccessibleOf(each.list);
        EXPECT_STREQ(each.name, atk_object_get_name(list));
        // This call hands over a reference, released at the end of the loop body. The relation and
        // its target array belong to the set, so they are read before that and not freed
        // separately.
        AtkRelationSet* relations = atk_object_ref_relation_set(list);
        AtkRelation* labelledBy = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
        ASSERT_NE(nullptr, labelledBy) << each.name;
        GPtrArray* labels = atk_relation_get_target(labelledBy);
        ASSERT_EQ(1u, labels->len);
        auto* label = static_cast<AtkObject*>(g_ptr_array_index(labels, 0));
        EXPECT_EQ(std::string(each.name) + ":", atk_object_get_name(label));
        g_object_unref(relations);
    }

    const int answer = PressReturnIn(browser, [&] {
        ClickOn(browser.GetFileList());
        Keyboard keys;
        keys.Key(WXK_HOME);
        // Return must not come before the list has taken the Home key: the path checked below is
        // built from row 0.
        EXPECT_TRUE(PumpUntil([&] { return browser.GetFileList()->GetSelection() == 0; }));
    });
    EXPECT_EQ(1, answer);
    EXPECT_EQ("/home/alice/" + browser.GetFileList()->GetString(0), browser.m_path);
    ftp.Close();
}

// The open-remote dialog: its layout and texts, and what OK and Cancel
// leave in its results.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <wx/stattext.h>

namespace
{

// Drives the open-remote dialog through its own controls and checks what it leaves behind. Most
// tests build a dialog on m_frame, fill fields through its getters and send button events by hand,
// so no modal loop is needed. The outcome is then read from the return code and from m_protocol,
// m_url, m_user and m_password. Only the last test goes through ShowModal, answered by an
// ExpectOpenRemote expectation.
class OpenRemoteDialogTest : public RemoteTest
{
protected:
    void Click(COpenRemoteDialog& dialog, wxWindowID id)
    {
        // ProcessEvent runs the handlers before it returns, so callers can read the dialog's
        // results right after Click.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(click);
    }
};

} // namespace

TEST_F(OpenRemoteDialogTest, StartsOnTheHttpPage)
{
    COpenRemoteDialog dialog(m_frame);
    EXPECT_EQ("Open Remote File", dialog.GetTitle());
    EXPECT_EQ("dialogBox", dialog.GetName());
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    wxNotebook* notebook = dialog.GetNotebook();
    // A fatal check, because the lines below use pages 0 and 1 and would fail on a missing page.
    ASSERT_EQ(2u, notebook->GetPageCount());
    EXPECT_EQ("HTTP", notebook->GetPageText(0));
    EXPECT_EQ("FTP", notebook->GetPageText(1));
    EXPECT_EQ(0, notebook->GetSelection());
    EXPECT_EQ("http://", dialog.GetHttpAddressField()->GetValue());
    EXPECT_EQ("", dialog.GetFtpAddressField()->GetValue());
    EXPECT_EQ("", dialog.GetUserField()->GetValue());
    EXPECT_EQ("", dialog.GetPasswordField()->GetValue());
    EXPECT_TRUE(dialog.GetPasswordField()->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(dialog.GetUserField()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog.GetHttpAddressField()->GetParent(), notebook->GetPage(0));
    EXPECT_EQ(dialog.GetFtpAddressField()->GetParent(), notebook->GetPage(1));

    // Page 0 is collected before page 1, each in child order, and the whole list is compared, so a
    // missing, extra or reordered label fails the test.
    std::vector<std::string> labels;
    for (wxWindow* page : {notebook->GetPage(0), notebook->GetPage(1)})
        for (wxWindow* child : page->GetChildren())
            if (auto* label = wxDynamicCast(child, wxStaticText))
                labels.push_back(label->GetLabel().utf8_string());
    EXPECT_EQ((std::vector<std::string>{"Please enter the URL you wish to open:",
                                        "Please enter the URL you wish to connect to:",
                                        "Username:", "Password:"}),
              labels);
    EXPECT_NE(nullptr, dialog.FindWindow(wxID_OK));
    EXPECT_NE(nullptr, dialog.FindWindow(wxID_CANCEL));
}

TEST_F(OpenRemoteDialogTest, ResultsOfOkAndCancel)
{
    const struct
    {
        const char* why;
        int page;
        const char* ftp;
        const char* user;
        const char* password;
        const char* http; // null: left as it starts
        wxWindowID button;
        int code;
        // OK gives 2 on page 0 and 1 on page 1; Cancel leaves 0.
        int protocol;
        const char* url;
        const char* resultUser;
        const char* resultPassword;
    } cases[] = {
        {"OK on the HTTP page untouched", 0, "", "", "", nullptr, wxID_OK, 1, 2, "http://", "", ""},
        {"user and password come back from the HTTP page too", 0, "ftp.host", "bob", "pw",
         "http://h/a.txt", wxID_OK, 1, 2, "http://h/a.txt", "bob", "pw"},
        {"FTP page", 1, "127.0.0.1:2121", "bob", "pw", nullptr, wxID_OK, 1, 1, "127.0.0.1:2121",
         "bob", "pw"},
        {"FTP page with an empty address", 1, "", "", "", nullptr, wxID_OK, 1, 1, "", "", ""},
        {"no validation: the other protocol's address", 1, "http://h/x", "", "", nullptr,
         wxID_OK, 1, 1, "http://h/x", "", ""},
        {"Cancel keeps the initial results", 1, "ftp.host", "bob", "pw", "http://h/", wxID_CANCEL,
         0, 0, "", "", ""},
    };
    for (const auto& c : cases)
    {
        COpenRemoteDialog dialog(m_frame);
        // -1 is neither expected code, so a final 0 or 1 must have been set by the button's
        // handler and can't be a leftover starting value.
        dialog.SetReturnCode(-1);
        dialog.GetFtpAddressField()->SetValue(c.ftp);
        dialog.GetUserField()->SetValue(c.user);
        dialog.GetPasswordField()->SetValue(c.password);
        if (c.http)
            dialog.GetHttpAddressField()->SetValue(c.http);
        dialog.GetNotebook()->SetSelection(c.page);
        Click(dialog, c.button);
        EXPECT_EQ(c.code, dialog.GetReturnCode()) << c.why;
        EXPECT_EQ(c.protocol, dialog.m_protocol) << c.why;
        EXPECT_EQ(c.url, dialog.m_url) << c.why;
        EXPECT_EQ(c.resultUser, dialog.m_user) << c.why;
        EXPECT_EQ(c.resultPassword, dialog.m_password) << c.why;
    }
}

TEST_F(OpenRemoteDialogTest, TextSurvivesSwitchingPages)
{
    COpenRemoteDialog dialog(m_frame);
    dialog.GetNotebook()->SetSelection(1);
    dialog.GetFtpAddressField()->SetValue("ftp.host");
    dialog.GetNotebook()->SetSelection(0);
    dialog.GetHttpAddressField()->SetValue("http://h/b.txt");
    // One more round trip after both fields are filled, so each page has been hidden and shown
    // again with its text in it.
    dialog.GetNotebook()->SetSelection(1);
    dialog.GetNotebook()->SetSelection(0);
    EXPECT_EQ("ftp.host", dialog.GetFtpAddressField()->GetValue());
    EXPECT_EQ("http://h/b.txt", dialog.GetHttpAddressField()->GetValue());
}

TEST_F(OpenRemoteDialogTest, ClosingActsAsCancel)
{
    COpenRemoteDialog dialog(m_frame);
    dialog.Show();
    // As above, -1 makes the 0 below proof that closing set the code.
    dialog.SetReturnCode(-1);
    dialog.Close();
    EXPECT_EQ(0, dialog.GetReturnCode());
    EXPECT_EQ(0, dialog.m_protocol);
}

TEST_F(OpenRemoteDialogTest, ShowModalAnswersOneAfterOk)
{
    int code = -1;
    // ShowModal doesn't wait for a user here: the expectation's OnInvoked fills in the dialog and
    // clicks OK, and what it returns becomes ShowModal's result. That value is read from the
    // dialog, so the 1 comes from the OK handler.
    wxTEST_DIALOG(
        {
            COpenRemoteDialog dialog(m_frame);
            code = dialog.ShowModal();
        },
        ExpectOpenRemote::Ftp("h", "u", "p"));
    EXPECT_EQ(1, code);
}

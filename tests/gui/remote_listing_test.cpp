// The FTP browser's listings of large folders: from one MLSD listing on
// Debian's pure-ftpd, and, on a server without MLSD, a folder too large to
// probe name by name ending in the browser's message.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <algorithm>
#include <filesystem>

#include <wx/protocol/ftp.h>
#include <wx/stattext.h>

#include "storage/ftp_transfer.h"

namespace
{

const int kNames = 100000;

std::vector<std::string> Sorted(wxListBox* list)
{
    std::vector<std::string> entries;
    for (const wxString& s : list->GetStrings())
        entries.push_back(s.utf8_string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A folder "big" of kNames empty files and one folder, under `folder`.
void MakeBigFolder(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/big/sub");
    for (int i = 0; i < kNames; ++i)
        WriteFileBytes(folder + "/big/f" + std::to_string(i) + ".txt", "");
}

class FtpListingTest : public RemoteTest
{
protected:
    void TearDown() override
    {
        m_ftp.Close();
        RemoteTest::TearDown();
    }

    TempDir m_root;
    wxFTP m_ftp;
};

} // namespace

// pure-ftpd's name list holds "." and ".." as well; its MLSD says what each
// name is, so neither shows twice, and a folder of 100,000 names lists
// without one probe per name.
TEST_F(FtpListingTest, PureFtpdListsFromMlsd)
{
    WriteFileBytes(m_root.File("a.txt"), "A text\n");
    std::filesystem::create_directories(m_root.File("docs"));
    MakeBigFolder(m_root.Path());
    std::filesystem::permissions(m_root.Path(), std::filesystem::perms::all);
    PureFtpServer server(m_root.Path());
    ASSERT_NE(0, server.Port());
    ASSERT_TRUE(ConnectFtp(m_ftp, "127.0.0.1", server.Port(), kFtpUser, kFtpPassword));

    CFTPBrowser browser(m_frame, &m_ftp);
    EXPECT_EQ((std::vector<std::string>{"..", "big", "docs"}), Sorted(browser.GetDirectoryList()));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, Sorted(browser.GetFileList()));

    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "big"));
    EXPECT_EQ("Done.", browser.GetStatus()->GetLabel());
    EXPECT_EQ((std::vector<std::string>{"..", "sub"}), Sorted(browser.GetDirectoryList()));
    EXPECT_EQ(unsigned(kNames), browser.GetFileList()->GetCount());
    EXPECT_EQ("f99999.txt", browser.GetFileList()->GetString(
                                 browser.GetFileList()->FindString("f99999.txt")));

    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, ".."));
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_FILES, "a.txt"));
    EXPECT_EQ(1, browser.GetReturnCode());
    EXPECT_EQ("A text\n", browser.m_text.m_utf8);
}

// Without MLSD each name would need its own SIZE: more than the browser
// probes ends at once with its message, and the browser goes on.
TEST_F(FtpListingTest, AFolderTooLargeToProbeEndsWithTheBrowsersMessage)
{
    TempDir logs;
    FtpTestServer server(m_root.Path(), logs.File("log"), {"--no-mlsd"});
    ASSERT_NE(0, server.Port());
    MakeBigFolder(m_root.Path() + kFtpLoginDir);
    ASSERT_TRUE(ConnectFtp(m_ftp, "127.0.0.1", server.Port(), kFtpUser, kFtpPassword));

    CFTPBrowser browser(m_frame, &m_ftp);
    ASSERT_EQ("Done.", browser.GetStatus()->GetLabel());
    wxTEST_DIALOG(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "big"),
                  ExpectMessageBox("Error enumerating the contents of this directory.",
                                   "Message"));
    EXPECT_EQ("Error enumerating directory contents...", browser.GetStatus()->GetLabel());
    EXPECT_EQ(0u, browser.GetDirectoryList()->GetCount());
    EXPECT_EQ(0u, browser.GetFileList()->GetCount());
    const std::vector<std::string> sent = ReadFileLines(logs.File("log"));
    EXPECT_EQ(sent.end(), std::find(sent.begin(), sent.end(), "SIZE f0.txt"));

    // Cancel still ends it.
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    browser.SetReturnCode(-1);
    browser.GetEventHandler()->ProcessEvent(cancel);
    EXPECT_EQ(0, browser.GetReturnCode());
}

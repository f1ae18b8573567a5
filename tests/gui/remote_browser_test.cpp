// The FTP browser against a real FTP server: listings told apart by SIZE,
// navigation, refusals with their messages and status lines, downloads.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <algorithm>

#include <wx/protocol/ftp.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include "storage/ftp_transfer.h"
#include "storage/text_format.h"

namespace
{

std::vector<std::string> Entries(wxListBox* list)
{
    std::vector<std::string> entries;
    for (const wxString& s : list->GetStrings())
        entries.push_back(s.utf8_string());
    return entries;
}

// The entries after "..", sorted: the server's order is its own.
std::vector<std::string> SortedDirectories(CFTPBrowser& browser)
{
    std::vector<std::string> dirs = Entries(browser.GetDirectoryList());
    EXPECT_FALSE(dirs.empty());
    if (!dirs.empty())
    {
        EXPECT_EQ("..", dirs.front());
        dirs.erase(dirs.begin());
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

std::vector<std::string> SortedFiles(CFTPBrowser& browser)
{
    std::vector<std::string> files = Entries(browser.GetFileList());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Status(CFTPBrowser& browser)
{
    return browser.GetStatus()->GetLabel().utf8_string();
}

void Click(CFTPBrowser& browser, wxWindowID id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(browser.FindWindow(id));
    browser.GetEventHandler()->ProcessEvent(click);
}

const std::vector<std::string> kLoginDirs{"docs", "intl", "locked", "unlisted"};
const std::vector<std::string> kLoginFiles{"cut.txt",      "full.txt",   "latin1.txt",
                                           "readme.txt",   "readonly.txt", "secret.txt",
                                           "stall.txt"};

class FtpBrowserTest : public RemoteTest
{
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        // A server without MLSD, whose names are all told apart by SIZE.
        m_server = std::make_unique<FtpTestServer>(m_root.Path(), CommandLog(),
                                                   std::vector<std::string>{"--no-mlsd"});
        ASSERT_NE(0, m_server->Port());
        ASSERT_TRUE(ConnectFtp(m_ftp, "127.0.0.1", m_server->Port(), kFtpUser, kFtpPassword));
    }

    std::string CommandLog() const { return m_logDir.File("commands.log"); }
    // The commands the server received, one a line.
    std::vector<std::string> Commands() const { return ReadFileLines(CommandLog()); }

    void TearDown() override
    {
        m_ftp.Close();
        m_server.reset();
        RemoteTest::TearDown();
    }

    TempDir m_root;
    TempDir m_logDir;
    std::unique_ptr<FtpTestServer> m_server;
    wxFTP m_ftp;
};

// The message box as the toolkit shows it for real: a box without parent
// first brings the program's main window (here `frame`) to the front.
// Answered boxes skip that step, so it is done here.
class MessageRaisingFrame : public wxExpectModalBase<wxMessageDialog, MessageRaisingFrame>
{
public:
    MessageRaisingFrame(const wxString& message, wxWindow* frame, wxWindow* browser)
        : m_message(message), m_frame(frame), m_browser(browser)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(m_message.utf8_string(), dlg->GetMessage().utf8_string());
        m_frame->Raise();
        EXPECT_TRUE(PumpUntil([&] { return IsStackedAbove(m_frame, m_browser); }, 2000));
        return wxID_OK;
    }

private:
    wxString m_message;
    wxWindow* m_frame;
    wxWindow* m_browser;
};

const std::string kOrdner = "Ordner-\xc3\xbc";

} // namespace

TEST_F(FtpBrowserTest, LayoutAndTexts)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    EXPECT_EQ("Browse FTP Archive", browser.GetTitle());
    EXPECT_EQ("dialogBox", browser.GetName());
    EXPECT_FALSE(browser.HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(CFTPBrowser::ID_DIRECTORIES, browser.GetDirectoryList()->GetId());
    EXPECT_EQ(CFTPBrowser::ID_FILES, browser.GetFileList()->GetId());
    EXPECT_EQ(5555, CFTPBrowser::ID_DIRECTORIES);
    EXPECT_EQ(5556, CFTPBrowser::ID_FILES);
    EXPECT_EQ("Please select a file:\nDirectories:\nFiles:\nDone.", StaticTextOf(&browser));
    for (wxListBox* list : {browser.GetDirectoryList(), browser.GetFileList()})
    {
        EXPECT_GE(list->GetSize().x, 180);
        EXPECT_GE(list->GetSize().y, 200);
        EXPECT_FALSE(list->HasFlag(wxLB_SORT));
        EXPECT_FALSE(list->HasFlag(wxLB_MULTIPLE) || list->HasFlag(wxLB_EXTENDED));
    }
    EXPECT_NE(nullptr, browser.FindWindow(wxID_OK));
    EXPECT_NE(nullptr, browser.FindWindow(wxID_CANCEL));
}

TEST_F(FtpBrowserTest, FirstListingIsTheLoginDirectoryToldApartBySize)
{
    // Files answer SIZE, directories do not.
    CFTPBrowser browser(m_frame, &m_ftp);
    EXPECT_EQ(kLoginDirs, SortedDirectories(browser));
    EXPECT_EQ(kLoginFiles, SortedFiles(browser));
    EXPECT_EQ("Done.", Status(browser));
    EXPECT_EQ(kFtpLoginDir, m_ftp.Pwd());
}

TEST_F(FtpBrowserTest, WalksDownAndUpToTheRoot)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "docs"));
    EXPECT_EQ(std::vector<std::string>{"inner"}, SortedDirectories(browser));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, SortedFiles(browser));
    EXPECT_EQ("/home/alice/docs", m_ftp.Pwd());

    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, ".."));
    EXPECT_EQ(kLoginDirs, SortedDirectories(browser));
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, ".."));
    EXPECT_EQ(std::vector<std::string>{"alice"}, SortedDirectories(browser));
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, ".."));
    EXPECT_EQ("/", m_ftp.Pwd());
    // The root lists ".." too.
    EXPECT_EQ(std::vector<std::string>{"home"}, SortedDirectories(browser));
    EXPECT_EQ(std::vector<std::string>{"top.txt"}, SortedFiles(browser));

    // A file chosen in the root gets "//" before its name.
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_FILES, "top.txt"));
    EXPECT_EQ(1, browser.GetReturnCode());
    EXPECT_EQ("//top.txt", browser.m_path);
    EXPECT_EQ("top\n", browser.m_text.m_utf8);
}

TEST_F(FtpBrowserTest, RefusedDirectoryChangeKeepsTheListsAndTheDirectory)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    wxTEST_DIALOG(
        DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "locked"),
        ExpectMessageBox("There was an error enumerating the files in this directory.",
                         "Message"));
    EXPECT_EQ("Error enumerating directory contents...", Status(browser));
    EXPECT_EQ(kLoginDirs, SortedDirectories(browser));
    EXPECT_EQ(kLoginFiles, SortedFiles(browser));
    EXPECT_EQ(kFtpLoginDir, m_ftp.Pwd());

    // A second try starts from the same directory.
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "docs"));
    EXPECT_EQ("/home/alice/docs", m_ftp.Pwd());
    EXPECT_EQ("Done.", Status(browser));
}

TEST_F(FtpBrowserTest, RefusedNameListEmptiesBothLists)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    wxTEST_DIALOG(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "unlisted"),
                  ExpectMessageBox("Error enumerating the contents of this directory.",
                                   "Message"));
    EXPECT_EQ("Error enumerating directory contents...", Status(browser));
    EXPECT_EQ(0u, browser.GetDirectoryList()->GetCount());
    EXPECT_EQ(0u, browser.GetFileList()->GetCount());
}

TEST_F(FtpBrowserTest, OkDownloadsTheSelectedFileInTheAsciiType)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    browser.SetReturnCode(-1);
    browser.GetFileList()->SetStringSelection("readme.txt");
    Click(browser, wxID_OK);
    EXPECT_EQ(1, browser.GetReturnCode());
    EXPECT_EQ("/home/alice/readme.txt", browser.m_path);
    // The server sends CR LF in the ASCII type; each pair is one line break.
    EXPECT_EQ("first line\nsecond line\n", browser.m_text.m_utf8);
}

TEST_F(FtpBrowserTest, FailedDownloadsKeepTheBrowserOpen)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    browser.SetReturnCode(-1);
    // A refused RETR, and OK with nothing selected.
    wxTEST_DIALOG(
        {
            DoubleClick(&browser, CFTPBrowser::ID_FILES, "secret.txt");
            browser.GetFileList()->SetSelection(wxNOT_FOUND);
            Click(browser, wxID_OK);
        },
        ExpectMessageBox("Error opening file.", "Message"),
        ExpectMessageBox("Error opening file.", "Message"));
    EXPECT_EQ(-1, browser.GetReturnCode());
    EXPECT_EQ("", browser.m_text.m_utf8);
    EXPECT_EQ("Done.", Status(browser));

    // The failed download left the ASCII type, in which this server refuses
    // SIZE: listing again must still find the files.
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "docs"));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, SortedFiles(browser));
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_FILES, "a.txt"));
    EXPECT_EQ(1, browser.GetReturnCode());
    EXPECT_EQ("A text\n", browser.m_text.m_utf8);
}

TEST_F(FtpBrowserTest, CancelAnswersZero)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    browser.SetReturnCode(-1);
    Click(browser, wxID_CANCEL);
    EXPECT_EQ(0, browser.GetReturnCode());
}

TEST_F(FtpBrowserTest, NamesOutsideAsciiTravelAsUtf8)
{
    CFTPBrowser browser(m_frame, &m_ftp);
    const wxLongLong start = wxGetLocalTimeMillis();
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, "intl"));
    // Every probe answered at once, none waited for.
    EXPECT_LT(wxGetLocalTimeMillis() - start, 5000);
    EXPECT_EQ("Done.", Status(browser));
    // The name with a line break is left out rather than split in two.
    EXPECT_EQ((std::vector<std::string>{kGruesse, "zzz.txt"}), SortedFiles(browser));
    EXPECT_EQ(std::vector<std::string>{kOrdner}, SortedDirectories(browser));

    const std::vector<std::string> sent = Commands();
    const auto feat = std::find(sent.begin(), sent.end(), "FEAT");
    ASSERT_NE(sent.end(), feat);
    EXPECT_NE(sent.end(), std::find(feat, sent.end(), "OPTS UTF8 ON")) << "after FEAT offered it";
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), "SIZE " + kGruesse));

    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, wxString::FromUTF8(kOrdner)));
    EXPECT_EQ("/home/alice/intl/" + kOrdner, GetFtpDirectory(m_ftp).utf8_string());
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_DIRECTORIES, ".."));
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_FILES, wxString::FromUTF8(kGruesse)));
    EXPECT_EQ(1, browser.GetReturnCode());
    EXPECT_EQ("/home/alice/intl/" + kGruesse, browser.m_path.utf8_string());
    EXPECT_EQ("Gr\xc3\xbc\xc3\x9f" "e\n", browser.m_text.m_utf8);
}

TEST_F(FtpBrowserTest, StalledDownloadGivesUpAtOnceAndTheNextPickWorks)
{
    ShortTimeout timeout(2);
    CFTPBrowser browser(m_frame, &m_ftp);
    browser.SetReturnCode(-1);
    browser.Show();
    const wxLongLong start = wxGetLocalTimeMillis();
    wxTEST_DIALOG(DoubleClick(&browser, CFTPBrowser::ID_FILES, "stall.txt"),
                  MessageRaisingFrame("Error opening file.", m_frame, &browser));
    // One time-out for the stalled transfer as a whole, not one for its data
    // and another for the server's reply.
    EXPECT_LT(wxGetLocalTimeMillis() - start, 3500);
    EXPECT_EQ(-1, browser.GetReturnCode());
    // The browser is still the window being worked in, in front of the
    // window the message box brought up.
    EXPECT_TRUE(browser.IsShown());
    EXPECT_TRUE(PumpUntil([&] { return IsStackedAbove(&browser, m_frame); }, 2000));
    EXPECT_EQ(&browser, wxGetTopLevelParent(wxWindow::FindFocus()));

    // The next pick downloads, from the same directory.
    ASSERT_TRUE(DoubleClick(&browser, CFTPBrowser::ID_FILES, "readme.txt"));
    EXPECT_EQ(1, browser.GetReturnCode());
    EXPECT_EQ("/home/alice/readme.txt", browser.m_path);
    EXPECT_EQ("first line\nsecond line\n", browser.m_text.m_utf8);
}

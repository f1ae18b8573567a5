// Remote documents over FTP against a real server on 127.0.0.1: opening
// through the browser, reopening with the prompts, saving back, refusals,
// a stalled server, and the password staying in memory.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/time.h>

#include "gui/stream_steps.h"
#include "storage/remote_stream.h"

namespace
{

const wxString kServerBusy = ".\n\nThe server is either busy or unavailable.";

class RemoteFtpTest : public RemoteTest
{
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        m_server = std::make_unique<FtpTestServer>(m_root.Path());
        ASSERT_NE(0, m_server->Port());
        m_address = m_server->Address();
    }

    void TearDown() override
    {
        m_server.reset();
        RemoteTest::TearDown();
    }

    wxString Url(const wxString& path) const { return "ftp://" + m_address + path; }
    std::string ServerFile(const std::string& path) const
    {
        return ReadFileBytes(m_root.Path() + path);
    }

    // Reopens `path` of the server as a recent entry would, answering the
    // prompts with the right user name and password.
    bool Reopen(CStream& stream, const wxString& path)
    {
        bool ok = false;
        wxTEST_DIALOG(ok = OpenAt(stream, Url(path), m_editor),
                      UserPrompt("127.0.0.1", kFtpUser), PasswordPrompt("127.0.0.1", kFtpPassword));
        return ok;
    }

    TempDir m_root;
    std::unique_ptr<FtpTestServer> m_server;
    wxString m_address;
};

} // namespace

TEST_F(RemoteFtpTest, OpensThroughTheBrowserAndSavesBackAsUtf8)
{
    std::unique_ptr<CStream> chosen;
    bool ok = false;
    wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor, &chosen),
                  ExpectOpenRemote::Ftp(m_address, kFtpUser, kFtpPassword),
                  ExpectBrowser({{CFTPBrowser::ID_DIRECTORIES, "docs"},
                                 {CFTPBrowser::ID_FILES, "a.txt"}}));
    ASSERT_TRUE(ok);
    CStream& stream = *chosen;
    EXPECT_EQ("A text\n", m_editor->GetValue());
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_EQ(Url("/home/alice/docs/a.txt"), stream.GetLocation());
    EXPECT_EQ("a.txt", stream.GetDisplayName());

    // UTF-8 without a mark, LF line breaks, a kept invalid byte given back.
    TypeText(wxString::FromUTF8("caf\xc3\xa9\nline two\n") + wxUniChar(0x1000FF));
    EXPECT_TRUE(SaveFrom(stream, m_editor));
    EXPECT_EQ("caf\xc3\xa9\nline two\n\xff", ServerFile("/home/alice/docs/a.txt"));
}

TEST_F(RemoteFtpTest, ReopensAskingForUserAndPasswordAgain)
{
    CRemoteStream stream;
    ASSERT_TRUE(Reopen(stream, "/home/alice/latin1.txt"));
    // The image type delivers the bytes as they are; invalid UTF-8 is kept.
    EXPECT_EQ(wxString("caf") + wxUniChar(0x1000E9) + " cr" + wxUniChar(0x1000E8) + "me\n",
              m_editor->GetValue());
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_EQ(Url("/home/alice/latin1.txt"), stream.GetLocation());
    EXPECT_EQ("latin1.txt", stream.GetDisplayName());

    // Saving the unchanged text gives the server the same bytes.
    EXPECT_TRUE(SaveFrom(stream, m_editor));
    EXPECT_EQ("caf\xe9 cr\xe8me\n", ServerFile("/home/alice/latin1.txt"));
}

TEST_F(RemoteFtpTest, CancelledChoicesOpenNothing)
{
    bool ok = true;
    wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor), ExpectOpenRemote::Cancel());
    EXPECT_FALSE(ok);
    wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor),
                  ExpectOpenRemote::Ftp(m_address, kFtpUser, kFtpPassword), ExpectBrowser({}));
    EXPECT_FALSE(ok);
}

TEST_F(RemoteFtpTest, ConnectionFailuresNameTheServer)
{
    const struct
    {
        wxString server;
        const char* user;
        const char* password;
        wxString shown; // the server as the message names it
    } cases[] = {
        {m_address, kFtpUser, "wrong", m_address},
        {m_address, "", kFtpPassword, m_address},           // empty user name
        {"ftp://" + m_address, kFtpUser, kFtpPassword, "ftp://" + m_address}, // taken whole
        {wxString::Format("127.0.0.1:%d", UnusedPort()), kFtpUser, kFtpPassword, ""},
    };
    for (const auto& c : cases)
    {
        const wxString shown = c.shown.empty() ? c.server : c.shown;
        bool ok = true;
        wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor),
                      ExpectOpenRemote::Ftp(c.server, c.user, c.password),
                      Message("There was an error accessing " + shown + kServerBusy));
        EXPECT_FALSE(ok) << shown.utf8_string();
    }
}

TEST_F(RemoteFtpTest, ReopenFailures)
{
    const struct
    {
        const char* path;
        const char* password;
        wxString message;
        const char* displayName;
    } cases[] = {
        {"/home/alice/locked/x.txt", kFtpPassword,
         "There was an error accessing the directory /home/alice/locked/", "x.txt"},
        {"", kFtpPassword, "Error opening file.", "/"},   // no path: directory /, no file
        {"/home/alice/secret.txt", kFtpPassword, "Error opening file.", "secret.txt"},
        {"/home/alice/gone.txt", kFtpPassword, "Error opening file.", "gone.txt"},
        {"/home/alice/readme.txt", "wrong", "There was an error accessing " + m_address + kServerBusy,
         "readme.txt"},
    };
    for (const auto& c : cases)
    {
        CRemoteStream stream;
        m_editor->ChangeValue("before");
        bool ok = true;
        wxTEST_DIALOG(ok = OpenAt(stream, Url(c.path), m_editor),
                      UserPrompt("127.0.0.1", kFtpUser), PasswordPrompt("127.0.0.1", c.password),
                      Message(c.message));
        EXPECT_FALSE(ok) << c.path;
        EXPECT_EQ("before", m_editor->GetValue());
        // The stream stays bound to the address.
        EXPECT_EQ(c.displayName, stream.GetDisplayName());
        EXPECT_EQ(Url(*c.path ? c.path : "/"), stream.GetLocation());
    }
}

TEST_F(RemoteFtpTest, FailedUploadsAreReportedAndNothingPassesForSaved)
{
    const struct
    {
        const char* name;
        wxString message;
    } cases[] = {
        // STOR refused at once.
        {"readonly.txt", "There was an error opening the file readonly.txt"},
        // Received, then refused by the server's final reply.
        {"full.txt", "There was an error uploading the file full.txt.\n\nThe copy on the server "
                     "may be incomplete; the document is still unsaved."},
        // The connection drops during the upload.
        {"cut.txt", "There was an error uploading the file cut.txt.\n\nThe copy on the server "
                    "may be incomplete; the document is still unsaved."},
    };
    for (const auto& c : cases)
    {
        CRemoteStream stream;
        ASSERT_TRUE(Reopen(stream, wxString("/home/alice/") + c.name));
        TypeText(wxString('x', 200000));
        bool ok = true;
        wxTEST_DIALOG(ok = SaveFrom(stream, m_editor), Message(c.message));
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(m_editor->IsModified());
        ExpectWindowsRestored();
    }
    EXPECT_EQ("read only\n", ServerFile("/home/alice/readonly.txt"));
    EXPECT_LT(ServerFile("/home/alice/cut.txt").size(), 200000u);
}

TEST_F(RemoteFtpTest, SaveToARefusedDirectory)
{
    CRemoteStream stream;
    ASSERT_TRUE(Reopen(stream, "/home/alice/docs/a.txt"));
    // The directory is taken away between opening and saving.
    wxRenameFile(m_root.File("home/alice/docs"), m_root.File("home/alice/moved"));
    TypeText("new");
    bool ok = true;
    wxTEST_DIALOG(ok = SaveFrom(stream, m_editor),
                  Message("There was an error accessing the directory /home/alice/docs/"));
    EXPECT_FALSE(ok);
}

TEST_F(RemoteFtpTest, StalledServerGivesUp)
{
    // The server accepts and never greets: the wait ends with the server
    // message instead of blocking the editor.
    ShortTimeout timeout(1);
    StalledFtpServer stalled;
    ASSERT_NE(0, stalled.Port());
    CRemoteStream stream;
    bool ok = true;
    wxTEST_DIALOG(ok = OpenAt(stream, "ftp://" + stalled.Address() + "/a.txt", m_editor),
                  UserPrompt("127.0.0.1", kFtpUser), PasswordPrompt("127.0.0.1", kFtpPassword),
                  Message("There was an error accessing " + stalled.Address() + kServerBusy));
    EXPECT_FALSE(ok);
}

TEST_F(RemoteFtpTest, StalledDownloadGivesUpWithinOneTimeout)
{
    // The server starts the transfer and sends nothing: the whole transfer
    // gives up after one time-out (not one for the data and another for the
    // server's reply), and nothing reaches the editor.
    ShortTimeout timeout(2);
    CRemoteStream stream;
    m_editor->ChangeValue("before");
    bool ok = true;
    wxLongLong took = 0;
    wxTEST_DIALOG(
        {
            const wxLongLong start = wxGetLocalTimeMillis();
            ok = OpenAt(stream, Url("/home/alice/stall.txt"), m_editor);
            took = wxGetLocalTimeMillis() - start;
        },
        UserPrompt("127.0.0.1", kFtpUser), PasswordPrompt("127.0.0.1", kFtpPassword),
        Message("Error opening file."));
    EXPECT_FALSE(ok);
    EXPECT_EQ("before", m_editor->GetValue());
    EXPECT_LT(took, 3500);
}

TEST_F(RemoteFtpTest, NamesOutsideAsciiReopenAndSave)
{
    const std::string name = "Gr\xc3\xbc\xc3\x9f" "e.txt";
    CRemoteStream stream;
    ASSERT_TRUE(Reopen(stream, "/home/alice/intl/Gr%C3%BC%C3%9Fe.txt"));
    EXPECT_EQ(wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e\n"), m_editor->GetValue());
    EXPECT_EQ(wxString::FromUTF8(name), stream.GetDisplayName());

    TypeText("saved\n");
    EXPECT_TRUE(SaveFrom(stream, m_editor));
    EXPECT_EQ("saved\n", ServerFile("/home/alice/intl/" + name));
}

TEST_F(RemoteFtpTest, PasswordIsWrittenNowhere)
{
    const wxString settingsPath = Home() + "/scribbix.conf";
    WriteFileBytes(settingsPath.utf8_string(), "");
    auto* config = new wxFileConfig("", "", settingsPath, "", wxCONFIG_USE_LOCAL_FILE);
    wxConfigBase::Set(config);

    std::unique_ptr<CStream> chosen;
    wxTEST_DIALOG(OpenRemote(m_frame, m_editor, &chosen),
                  ExpectOpenRemote::Ftp(m_address, kFtpUser, kFtpPassword),
                  ExpectBrowser({{CFTPBrowser::ID_FILES, "readme.txt"}}));
    ASSERT_TRUE(chosen);
    CStream& opened = *chosen;
    TypeText("saved text\n");
    ASSERT_TRUE(SaveFrom(opened, m_editor));
    CRemoteStream reopened;
    ASSERT_TRUE(Reopen(reopened, "/home/alice/readme.txt"));

    // What the recent-file list keeps, written as the settings file is.
    for (const CStream* stream : {&opened, static_cast<CStream*>(&reopened)})
    {
        EXPECT_EQ(wxNOT_FOUND, stream->GetLocation().Find(kFtpPassword));
        EXPECT_EQ(wxNOT_FOUND, stream->GetLocation().Find('@'));
    }
    config->Write("file1", opened.GetLocation());
    config->Write("file2", reopened.GetLocation());
    ASSERT_TRUE(config->Flush());
    EXPECT_NE(std::string::npos, ReadFileBytes(settingsPath.utf8_string()).find("readme.txt"));

    for (const std::string& folder : {Home(), m_root.Path()})
    {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, "", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        EXPECT_FALSE(files.empty());
        for (const wxString& file : files)
            EXPECT_EQ(std::string::npos, ReadFileBytes(file.utf8_string()).find(kFtpPassword))
                << file.utf8_string();
    }
}

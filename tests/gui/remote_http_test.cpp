// Remote documents over HTTP against a real server on 127.0.0.1: opening,
// the failures that show the retrieval message, locations, refused saves.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <wx/url.h>

#include "gui/stream_steps.h"
#include "storage/remote_stream.h"

namespace
{

class RemoteHttpTest : public RemoteTest
{
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        // Requests must reach the server on 127.0.0.1, never a proxy.
        wxURL::SetDefaultProxy(wxEmptyString);
        wxFileName::Mkdir(m_root.File("docs"), wxS_DIR_DEFAULT, 0);
        WriteFileBytes(m_root.File("docs/a.txt"), "Hello caf\xe9\r\nworld\n");
        m_server = std::make_unique<HttpTestServer>(m_root.Path());
        ASSERT_NE(0, m_server->Port());
        m_base = "http://" + m_server->Address();
    }

    void TearDown() override
    {
        m_server.reset();
        RemoteTest::TearDown();
    }

    TempDir m_root;
    std::unique_ptr<HttpTestServer> m_server;
    wxString m_base;
};

// The text of docs/a.txt: CR LF as one break, the Latin-1 byte kept.
const wxString kDocsAText = wxString("Hello caf") + wxUniChar(0x1000E9) + "\nworld\n";

} // namespace

TEST_F(RemoteHttpTest, OpensThroughTheDialog)
{
    std::unique_ptr<CStream> chosen;
    bool ok = false;
    wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor, &chosen),
                  ExpectOpenRemote::Http(m_base + "/docs/a.txt"));
    ASSERT_TRUE(ok);
    CStream& stream = *chosen;
    EXPECT_EQ(kDocsAText, m_editor->GetValue());
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_EQ(0, m_editor->GetInsertionPoint());
    EXPECT_EQ(m_base + "/docs/a.txt", stream.GetLocation());
    EXPECT_EQ("a.txt", stream.GetDisplayName());
}

TEST_F(RemoteHttpTest, FailuresShowTheRetrievalMessageUnderTheNotice)
{
    const struct
    {
        wxString address;
        const char* message;
    } cases[] = {
        {m_base + "/docs/missing.txt", "There was an error retrieving /docs/missing.txt"},
        {m_base + "/status/404", "There was an error retrieving /status/404"},
        {m_base + "/status/500", "There was an error retrieving /status/500"},
        {wxString::Format("http://127.0.0.1:%d/docs/a.txt", UnusedPort()),
         "There was an error retrieving /docs/a.txt"},
        {"http://nosuchhost.invalid/docs/a.txt", "There was an error retrieving /docs/a.txt"},
    };
    for (const auto& c : cases)
    {
        CRemoteStream stream;
        TypeText("keep me");
        bool ok = true;
        wxTEST_DIALOG(ok = OpenAt(stream, c.address, m_editor), Message(c.message, true));
        EXPECT_FALSE(ok) << c.message;
        EXPECT_EQ("keep me", m_editor->GetValue());
        EXPECT_TRUE(m_editor->IsModified());
        // Nothing of the address was recorded.
        EXPECT_EQ("/", stream.GetDisplayName());
        ExpectWindowsRestored();
    }

    // The same through the dialog, also for an address of another scheme.
    for (const wxString& address : {m_base + "/status/404", wxString("ftp://127.0.0.1:1/x/b.txt")})
    {
        bool ok = true;
        wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor),
                      ExpectOpenRemote::Http(address),
                      Message("There was an error retrieving " + wxURI(address).GetPath(), true));
        EXPECT_FALSE(ok);
    }
}

TEST_F(RemoteHttpTest, OnlyBodiesThatEndAsAnnouncedReachTheEditor)
{
    // Each way a body may end; the server's answers are in http_server.py.
    ShortTimeout timeout(1);
    const struct
    {
        const char* how;
        bool whole;
    } cases[] = {
        {"length", true},         // exactly its Content-Length
        {"until-close", true},    // no length: up to a clean close
        {"chunked", true},        // last chunk and trailer, connection left open
        {"short-length", false},  // closed before its Content-Length
        {"stall-length", false},  // stalls before its Content-Length
        {"reset", false},         // no length, connection reset
        {"stall", false},         // no length, stalls past the time-out
        {"chunked-cut", false},   // closed without the last chunk
        {"chunked-stall", false}, // stalls without the last chunk
        {"bad-length", false},    // a length that is no number
    };
    for (const auto& c : cases)
    {
        CRemoteStream stream;
        TypeText("keep me");
        const wxString address = m_base + "/body/" + c.how;
        bool ok = !c.whole;
        if (c.whole)
            ok = OpenAt(stream, address, m_editor);
        else
            wxTEST_DIALOG(ok = OpenAt(stream, address, m_editor),
                          Message("Error opening file.", true));
        EXPECT_EQ(c.whole, ok) << c.how;
        EXPECT_EQ(c.whole ? "first line\nsecond line\n" : "keep me", m_editor->GetValue()) << c.how;
        EXPECT_EQ(!c.whole, m_editor->IsModified()) << c.how;
        // A failed download records nothing of the address.
        EXPECT_EQ(c.whole ? wxString(c.how) : wxString("/"), stream.GetDisplayName()) << c.how;
        ExpectWindowsRestored();
    }
}

TEST_F(RemoteHttpTest, LocationKeepsPortAndQuery)
{
    const wxString address = m_base + "/echo?x=1&y=two";
    CRemoteStream stream;
    ASSERT_TRUE(OpenAt(stream, address, m_editor));
    // The server saw the full address.
    EXPECT_EQ("/echo?x=1&y=two", m_editor->GetValue());
    EXPECT_EQ(address, stream.GetLocation());
    EXPECT_EQ("echo", stream.GetDisplayName());

    // The recent entry reopens the same document.
    CRemoteStream reopened;
    m_editor->ChangeValue("");
    ASSERT_TRUE(OpenAt(reopened, stream.GetLocation(), m_editor));
    EXPECT_EQ("/echo?x=1&y=two", m_editor->GetValue());
}

TEST_F(RemoteHttpTest, EmptyFilePartShowsSlash)
{
    CRemoteStream stream;
    ASSERT_TRUE(OpenAt(stream, m_base + "/", m_editor));
    EXPECT_EQ("/", stream.GetDisplayName());
    EXPECT_EQ(m_base + "/", stream.GetLocation());
}

TEST_F(RemoteHttpTest, SaveIsRefusedAndTheDocumentStaysModified)
{
    CRemoteStream stream;
    ASSERT_TRUE(OpenAt(stream, m_base + "/docs/a.txt", m_editor));
    TypeText("changed");
    bool ok = true;
    wxTEST_DIALOG(ok = SaveFrom(stream, m_editor),
                  Message("You cannot save files opened over an HTTP connection."));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m_editor->IsModified());
    EXPECT_EQ("Hello caf\xe9\r\nworld\n", ReadFileBytes(m_root.File("docs/a.txt")));
}

TEST_F(RemoteHttpTest, OnlyTheExactSchemesAreRemote)
{
    // Not remote addresses for a recent entry: false, nothing shown.
    const wxString addresses[] = {
        "HTTP://" + m_server->Address() + "/docs/a.txt",
        "Ftp://" + m_server->Address() + "/docs/a.txt",
        "https://" + m_server->Address() + "/docs/a.txt",
        m_root.File("docs/a.txt"),
    };
    for (const wxString& address : addresses)
    {
        CRemoteStream stream;
        m_editor->ChangeValue("unchanged");
        EXPECT_FALSE(OpenAt(stream, address, m_editor)) << address.utf8_string();
        EXPECT_EQ("unchanged", m_editor->GetValue());
    }
}

TEST_F(RemoteHttpTest, UnboundStreamRefusesToSave)
{
    CRemoteStream stream;
    TypeText("text");
    bool saved = true;
    bool savedAs = true;
    wxTEST_DIALOG(
        {
            saved = SaveFrom(stream, m_editor);
            savedAs = SaveAsAt(stream, "/tmp/elsewhere.txt", m_editor);
        },
        Message("An internal error occured while trying to save the document."),
        Message("Remote documents can't be saved under a new name.\n\n"
                "Save a local copy with a file stream instead."));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedAs);
    EXPECT_TRUE(m_editor->IsModified());
}

TEST_F(RemoteHttpTest, CancelledDialogOpensNothing)
{
    bool ok = true;
    wxTEST_DIALOG(ok = OpenRemote(m_frame, m_editor), ExpectOpenRemote::Cancel());
    EXPECT_FALSE(ok);
}

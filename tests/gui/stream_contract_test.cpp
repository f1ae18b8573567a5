// The contract every stream keeps, run against each kind: local files and
// documents on an FTP server. Each kind serves the same folder "docs" with
// "a.txt" holding "A text\n", and knows how its chooser is answered and what
// its messages say; the cases themselves are shared.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>

#include "storage/file_stream.h"
#include "storage/remote_stream.h"

namespace
{

// Both kinds serve this text, and the editor is expected to show it unchanged, with a bare LF at
// the end.
const char* const kDocumentText = "A text\n";

// Twice() builds the oversized save case: 530000 letters, a two-byte character and a line break
// make 530003 bytes, doubled to 1060006.
std::string Twice(const std::string& text)
{
    return text + text;
}

// Local files in a temporary folder.
class LocalDocuments
{
public:
    static constexpr bool kFailedLoadOpens = true; // the stream keeps the path it was given

    LocalDocuments()
    {
        // The folder has to exist before the document can be written into it.
        wxFileName::Mkdir(m_dir.File("docs"), wxS_DIR_DEFAULT, 0);
        WriteFileBytes(Document(), kDocumentText);
    }

    std::unique_ptr<CStream> MakeStream() const { return std::make_unique<CFileStream>(); }

    bool Open(CStream& stream, wxWindow* parent, wxTextCtrl* editor) const
    {
        bool ok = false;
        // wxTEST_DIALOG runs a statement while the listed expectations answer its modal dialogs in
        // turn, so the result has to leave through a variable.
        wxTEST_DIALOG(ok = stream.Open(parent, editor),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(Document())));
        return ok;
    }

    bool Reopen(CStream& stream, const wxString& location, wxTextCtrl* editor) const
    {
        return stream.OpenLocation(location, editor);
    }

    // Each way an open can fail to bring the document.
    std::vector<std::function<bool(CStream&, wxTextCtrl*)>> FailedOpens() const
    {
        // The lambda below captures the path by value, because it is called after FailedOpens()
        // has returned.
        const wxString gone = wxString::FromUTF8(m_dir.File("docs/gone.txt"));
        return {[gone](CStream& stream, wxTextCtrl* editor) {
            // Starts at the opposite of kFailedLoadOpens, so the value the test compares can only
            // come from OpenLocation().
            bool ok = false;
            wxTEST_DIALOG(ok = stream.OpenLocation(gone, editor),
                          ExpectMessageBox("File couldn't be loaded.", "Scribbix Error"));
            return ok;
        }};
    }

    // Renaming the folder makes the stream's stored path lead nowhere while its document survives
    // under "moved". Stored() reads the old path, so it is of no use afterwards.
    void TakeFolderAway() const { wxRenameFile(m_dir.File("docs"), m_dir.File("moved")); }

    bool SaveToVanishedFolder(CStream& stream, wxWindow* parent, wxTextCtrl* editor) const
    {
        // Starts true because the caller expects false: the failure must be reported by Save()
        // itself.
        bool ok = true;
        wxTEST_DIALOG(ok = stream.Save(parent, editor),
                      ExpectMessageBox("The text couldn't be saved.", "Scribbix Error"));
        return ok;
    }

    // Reads the bytes from the disk without going through the stream, so the check does not depend
    // on the stream's own decoding.
    std::string Stored() const { return ReadFileBytes(Document()); }

    // Local files end their lines with CR LF.
    static std::string StoredForm(const std::string& text)
    {
        // Each LF becomes CR LF and every other byte is copied, so "A text\n" becomes "A
        // text\r\n". A CR already in the text would stay and give CR CR LF, so pass text with
        // plain LF breaks.
        std::string bytes;
        for (char c : text)
            bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return bytes;
    }

private:
    std::string Document() const { return m_dir.File("docs/a.txt"); }

    TempDir m_dir;
};

// Documents on the FTP test server, in the user's login folder.
class FtpDocuments
{
public:
    // Here a failed load makes OpenLocation() return false, unlike the local kind.
    static constexpr bool kFailedLoadOpens = false;

    FtpDocuments() : m_server(std::make_unique<FtpTestServer>(m_root.Path())) {}

    bool IsReady() const { return m_server->Port() != 0; }

    std::unique_ptr<CStream> MakeStream() const { return std::make_unique<CRemoteStream>(); }

    bool Open(CStream& stream, wxWindow* parent, wxTextCtrl* editor) const
    {
        bool ok = false;
        // The dialogs come in this order: the connection with its login, then the browser, where
        // "docs" must be entered before "a.txt" can be picked.
        wxTEST_DIALOG(ok = stream.Open(parent, editor),
                      ExpectOpenRemote::Ftp(m_server->Address(), kFtpUser, kFtpPassword),
                      ExpectBrowser({{CFTPBrowser::ID_DIRECTORIES, "docs"},
                                     {CFTPBrowser::ID_FILES, "a.txt"}}));
        return ok;
    }

    bool Reopen(CStream& stream, const wxString& location, wxTextCtrl* editor) const
    {
        bool ok = false;
        // The location alone is not enough for a new stream to log in, so it asks for the user and
        // then the password.
        wxTEST_DIALOG(ok = stream.OpenLocation(location, editor),
                      UserPrompt("127.0.0.1", kFtpUser), PasswordPrompt("127.0.0.1", kFtpPassword));
        return ok;
    }

    std::vector<std::function<bool(CStream&, wxTextCtrl*)>> FailedOpens() const
    {
        // The path is absolute on the server and matches home/alice/docs below m_root on the disk.
        const wxString url = "ftp://" + m_server->Address() + "/home/alice/docs/";
        const wxString refused = "There was an error accessing " + m_server->Address() +
                                 ".\n\nThe server is either busy or unavailable.";
        return {
            // The login is refused.
            [url, refused](CStream& stream, wxTextCtrl* editor) {
                bool ok = true;
                wxTEST_DIALOG(ok = stream.OpenLocation(url + "a.txt", editor),
                              UserPrompt("127.0.0.1", kFtpUser),
                              PasswordPrompt("127.0.0.1", "wrong"),
                              ExpectMessageBox(refused, "Message"));
                return ok;
            },
            // The file is not on the server.
            [url](CStream& stream, wxTextCtrl* editor) {
                bool ok = true;
                wxTEST_DIALOG(ok = stream.OpenLocation(url + "gone.txt", editor),
                              UserPrompt("127.0.0.1", kFtpUser),
                              PasswordPrompt("127.0.0.1", kFtpPassword),
                              ExpectMessageBox("Error opening file.", "Message"));
                return ok;
            },
        };
    }

    void TakeFolderAway() const
    {
        // The folder is renamed on the disk behind the server, so the stream first meets the
        // change when it saves.
        wxRenameFile(m_root.File("home/alice/docs"), m_root.File("home/alice/moved"));
    }

    bool SaveToVanishedFolder(CStream& stream, wxWindow* parent, wxTextCtrl* editor) const
    {
        bool ok = true;
        // No login prompt is listed: the save must manage with what Open() left in the stream, and
        // ends in this one message.
        wxTEST_DIALOG(ok = stream.Save(parent, editor),
                      ExpectMessageBox("There was an error accessing the directory /home/alice/docs/",
                                       "Message"));
        return ok;
    }

    // Reads the file from the server's folder on the disk, so the check needs no second transfer.
    std::string Stored() const { return ReadFileBytes(m_root.File("home/alice/docs/a.txt")); }

    // Documents on servers keep the editor's LF line breaks.
    static std::string StoredForm(const std::string& text) { return text; }

private:
    // Declared before m_server because the server is built from its path; members are destroyed in
    // reverse, so the server goes before its folder.
    TempDir m_root;
    std::unique_ptr<FtpTestServer> m_server;
};

// Kind supplies the documents, the dialog answers and the expected results. Each test builds its
// own Kind, so a renamed folder or a changed file does not reach the next test.
template <class Kind>
class StreamContractTest : public RemoteTest
{
protected:
    void SetUp() override
    {
        RemoteTest::SetUp();
        m_kind = std::make_unique<Kind>();
        // LocalDocuments has no IsReady(), so the check must be discarded at compile time; a plain
        // if would not build for that kind. A failed assertion leaves SetUp() before m_stream is
        // made, which TearDown() tolerates.
        if constexpr (std::is_same_v<Kind, FtpDocuments>)
        {
            ASSERT_TRUE(m_kind->IsReady());
        }
        m_stream = m_kind->MakeStream();
    }

    void TearDown() override
    {
        // The stream goes first, while the server and folder it may still use exist, and the base
        // fixture goes last.
        m_stream.reset();
        m_kind.reset();
        RemoteTest::TearDown();
    }

    std::unique_ptr<Kind> m_kind;
    std::unique_ptr<CStream> m_stream;
};

using StreamKinds = testing::Types<LocalDocuments, FtpDocuments>;
// Every case below runs once for each kind, with TypeParam naming it. The fixture is a dependent
// base class, which is why its members are reached through this->.
TYPED_TEST_SUITE(StreamContractTest, StreamKinds);

} // namespace

TYPED_TEST(StreamContractTest, OpenFillsTheEditorUnmodified)
{
    // Text typed beforehand shows that opening replaces the content and clears the modified flag,
    // not merely that a fresh editor looks right.
    this->TypeText("before");
    ASSERT_TRUE(this->m_kind->Open(*this->m_stream, this->m_frame, this->m_editor));
    EXPECT_EQ(kDocumentText, this->m_editor->GetValue());
    EXPECT_FALSE(this->m_editor->IsModified());
    EXPECT_EQ(0, this->m_editor->GetInsertionPoint());
    EXPECT_EQ("a.txt", this->m_stream->GetDisplayName());
    EXPECT_TRUE(this->m_stream->GetLocation().EndsWith("docs/a.txt"));

    // The location is taken back by a stream of the same kind.
    std::unique_ptr<CStream> reopened = this->m_kind->MakeStream();
    // Without different text here, the checks below would pass on what the first open left in the
    // editor.
    this->TypeText("other");
    ASSERT_TRUE(this->m_kind->Reopen(*reopened, this->m_stream->GetLocation(), this->m_editor));
    EXPECT_EQ(kDocumentText, this->m_editor->GetValue());
    EXPECT_FALSE(this->m_editor->IsModified());
    EXPECT_EQ(this->m_stream->GetLocation(), reopened->GetLocation());
}

TYPED_TEST(StreamContractTest, FailedOpensLeaveTheEditorAsItWas)
{
    for (const auto& failedOpen : this->m_kind->FailedOpens())
    {
        // A new stream for each failure keeps the state left by one attempt out of the next.
        std::unique_ptr<CStream> stream = this->m_kind->MakeStream();
        this->TypeText("keep me");
        // The returned value differs between the kinds, but the editor must keep its text and its
        // modified flag in both.
        EXPECT_EQ(TypeParam::kFailedLoadOpens, failedOpen(*stream, this->m_editor));
        EXPECT_EQ("keep me", this->m_editor->GetValue());
        EXPECT_TRUE(this->m_editor->IsModified());
    }
}

TYPED_TEST(StreamContractTest, SaveStoresTheWholeTextAndClearsTheModifiedFlag)
{
    ASSERT_TRUE(this->m_kind->Open(*this->m_stream, this->m_frame, this->m_editor));
    // The cases run in order on one document, so the empty text follows a longer one and shows
    // that old bytes are cut off. In the first case the last character, U+1000FF, must be stored
    // as the single byte FF.
    const struct
    {
        wxString text;
        std::string bytes; // as UTF-8 with LF line breaks
        const char* why;
    } cases[] = {
        {wxString::FromUTF8("caf\xc3\xa9\nline two\n") + wxUniChar(0x1000FF),
         "caf\xc3\xa9\nline two\n\xff", "UTF-8 without a mark; a kept byte given back"},
        {"", "", "an empty document"},
        // Longer than one piece of the encoder, with characters of several
        // bytes across the pieces' ends.
        {wxString::FromUTF8(Twice(std::string(530000, 'x') + "\xc3\xa9\n")),
         Twice(std::string(530000, 'x') + "\xc3\xa9\n"), "a document larger than one piece"},
    };
    for (const auto& c : cases)
    {
        this->TypeText(c.text);
        EXPECT_TRUE(this->m_stream->Save(this->m_frame, this->m_editor)) << c.why;
        EXPECT_FALSE(this->m_editor->IsModified()) << c.why;
        // Compared inside EXPECT_TRUE so that a mismatch prints the reason and not a million bytes
        // of text.
        EXPECT_TRUE(TypeParam::StoredForm(c.bytes) == this->m_kind->Stored()) << c.why;
    }
}

TYPED_TEST(StreamContractTest, FailedSaveKeepsTheDocumentModified)
{
    ASSERT_TRUE(this->m_kind->Open(*this->m_stream, this->m_frame, this->m_editor));
    this->TypeText("unsaved\n");
    // Taken away only after the open, so that the save is the step that fails.
    this->m_kind->TakeFolderAway();
    EXPECT_FALSE(this->m_kind->SaveToVanishedFolder(*this->m_stream, this->m_frame, this->m_editor));
    EXPECT_TRUE(this->m_editor->IsModified());
    EXPECT_EQ("unsaved\n", this->m_editor->GetValue());
    // The stream stays bound to its document after the failure, so the name is unchanged.
    EXPECT_EQ("a.txt", this->m_stream->GetDisplayName());
}

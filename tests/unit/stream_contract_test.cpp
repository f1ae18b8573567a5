// The contract every stream keeps, run against each kind without a window:
// local files and documents on the FTP test server. Each kind serves the
// folder "docs" with "a.txt" holding "A text\n", chooses it as its chooser
// would, and knows what its messages say; the cases themselves are shared.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/protocol/ftp.h>

#include "storage/file_stream.h"
#include "storage/ftp_operations.h"
#include "storage/ftp_transfer.h"
#include "storage/remote_stream.h"
#include "support/servers.h"
#include "support/temp_dir.h"

namespace
{

using namespace std::string_literals;

const char* const kDocumentText = "A text\n";

// Stands in for the dialogs: keeps every message, answers the prompts in
// turn, and counts the busy notices raised.
class RecordingUser : public CStreamUser
{
public:
    struct Told
    {
        std::string text;
        Message kind;
    };

    void Tell(const wxString& text, Message kind) override
    {
        m_told.push_back({text.utf8_string(), kind});
    }
    wxString Ask(const wxString& prompt, const wxString&, bool secret) override
    {
        m_asked.push_back(prompt.utf8_string() + (secret ? " (secret)" : ""));
        if (m_answers.empty())
            return wxString();
        const wxString answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    bool Confirm(const wxString& question) override
    {
        m_asked.push_back(question.utf8_string());
        return false;
    }
    std::unique_ptr<CTransferNotice> Busy(const wxString&) override
    {
        return std::make_unique<Notice>(m_raised);
    }

    // The one message told since the last call, "" for none.
    std::string TakeMessage()
    {
        EXPECT_LE(m_told.size(), 1u);
        const std::string text = m_told.empty() ? "" : m_told.back().text;
        m_told.clear();
        return text;
    }

    std::vector<Told> m_told;
    std::vector<std::string> m_asked;
    std::deque<wxString> m_answers;
    int m_raised = 0;

private:
    class Notice : public CTransferNotice
    {
    public:
        explicit Notice(int& raised) : m_raised(raised) {}
        void Raise() override { ++m_raised; }
        void Lower() override {}

    private:
        int& m_raised;
    };
};

// The text handed to a save in pieces that end between characters at odd
// places, as the editor hands them.
CTextToSave TextOf(const std::string& utf8)
{
    CTextToSave text;
    text.m_sizeHint = utf8.size();
    text.m_read = [utf8](const CTextToSave::Piece& piece) {
        for (size_t at = 0; at < utf8.size();)
        {
            size_t end = std::min(utf8.size(), at + 1 + (at * 7919) % 70000);
            while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
                ++end;
            if (!piece(utf8.data() + at, end - at))
                return false;
            at = end;
        }
        return true;
    };
    return text;
}

// Local files in a temporary folder.
class LocalDocuments
{
public:
    // A file that cannot be read still binds the stream to its path.
    static constexpr OpenOutcome kFailedOpen = OpenOutcome::Unread;
    static constexpr CStreamUser::Message kMessageKind = CStreamUser::Message::Error;

    LocalDocuments()
    {
        wxFileName::Mkdir(m_dir.File("docs"), wxS_DIR_DEFAULT, 0);
        WriteFileBytes(Document(), kDocumentText);
    }

    std::unique_ptr<CStream> MakeStream() const { return std::make_unique<CFileStream>(); }

    // The open dialog's choice.
    std::unique_ptr<CStream> Choose(RecordingUser&) const
    {
        return std::make_unique<CFileStream>(wxString::FromUTF8(Document()));
    }

    void Store(const std::string& name, const std::string& bytes) const
    {
        WriteFileBytes(m_dir.File("docs/" + name), bytes);
    }
    wxString LocationOf(const std::string& name) const
    {
        return wxString::FromUTF8(m_dir.File("docs/" + name));
    }
    void AnswerPrompts(RecordingUser&, const char* = nullptr) const {}

    // Each way an open can fail to bring the document, with its message.
    std::vector<std::pair<std::function<void(RecordingUser&)>, std::string>> FailedOpens() const
    {
        return {{[](RecordingUser&) {}, "File couldn't be loaded."}};
    }
    wxString FailedLocation() const { return LocationOf("gone.txt"); }

    void TakeFolderAway() const { wxRenameFile(m_dir.File("docs"), m_dir.File("moved")); }
    static const char* VanishedFolderMessage() { return "The text couldn't be saved."; }

    std::string Stored() const { return ReadFileBytes(Document()); }

    // Local files end their lines with CR LF.
    static std::string StoredForm(const std::string& text)
    {
        std::string bytes;
        for (char c : text)
            bytes += c == '\n' ? "\r\n"s : std::string(1, c);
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
    static constexpr OpenOutcome kFailedOpen = OpenOutcome::Failed;
    static constexpr CStreamUser::Message kMessageKind = CStreamUser::Message::Notice;

    FtpDocuments() : m_server(std::make_unique<FtpTestServer>(m_root.Path())) {}

    bool IsReady() const { return m_server->Port() != 0; }

    std::unique_ptr<CStream> MakeStream() const { return std::make_unique<CRemoteStream>(); }

    // What Open Remote File does: log in, go to "docs" and pick "a.txt" as
    // the browser does, hand the stream the file's bytes.
    std::unique_ptr<CStream> Choose(RecordingUser& user) const
    {
        auto stream = std::make_unique<CRemoteStream>();
        stream->ChooseFtpServer(wxString::FromUTF8(m_server->Address()), kFtpUser, kFtpPassword);
        wxFTP ftp;
        if (!stream->ConnectFtp(ftp, user))
            return nullptr;
        wxIPV4address server;
        GetFtpServer(ftp, server);
        CFtpListing listing;
        EXPECT_EQ(FtpListOutcome::Done, ListFtpDirectory(ftp, "/", listing));
        EXPECT_EQ(FtpListOutcome::Done, ListFtpDirectory(ftp, "docs", listing));
        wxString path;
        std::string bytes;
        if (DownloadPickedFtpFile(ftp, server, "a.txt", path, bytes) != FtpOutcome::Done)
            return nullptr;
        CLoadedText text;
        EXPECT_TRUE(DecodeDocument(std::move(bytes), text));
        stream->ChooseFtpFile(path, std::move(text));
        return stream;
    }

    void Store(const std::string& name, const std::string& bytes) const
    {
        WriteFileBytes(m_root.File("home/alice/docs/" + name), bytes);
    }
    wxString LocationOf(const std::string& name) const
    {
        return wxString::FromUTF8("ftp://" + m_server->Address() + "/home/alice/docs/" + name);
    }
    void AnswerPrompts(RecordingUser& user, const char* password = kFtpPassword) const
    {
        user.m_answers = {kFtpUser, password};
    }

    std::vector<std::pair<std::function<void(RecordingUser&)>, std::string>> FailedOpens() const
    {
        return {
            // The login is refused.
            {[this](RecordingUser& user) { AnswerPrompts(user, "wrong"); },
             "There was an error accessing " + m_server->Address() +
                 ".\n\nThe server is either busy or unavailable."},
            // The file is not on the server.
            {[this](RecordingUser& user) { AnswerPrompts(user); }, "Error opening file."},
        };
    }
    wxString FailedLocation() const { return LocationOf("gone.txt"); }

    void TakeFolderAway() const
    {
        wxRenameFile(m_root.File("home/alice/docs"), m_root.File("home/alice/moved"));
    }
    static const char* VanishedFolderMessage()
    {
        return "There was an error accessing the directory /home/alice/docs/";
    }

    std::string Stored() const { return ReadFileBytes(m_root.File("home/alice/docs/a.txt")); }

    // Documents on servers keep the editor's LF line breaks.
    static std::string StoredForm(const std::string& text) { return text; }

private:
    TempDir m_root;
    std::unique_ptr<FtpTestServer> m_server;
};

template <class Kind>
class StreamContractTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_kind = std::make_unique<Kind>();
        if constexpr (std::is_same_v<Kind, FtpDocuments>)
        {
            ASSERT_TRUE(m_kind->IsReady());
        }
    }

    // The chooser's document, opened.
    std::unique_ptr<CStream> OpenChosen(CLoadedText& text)
    {
        std::unique_ptr<CStream> stream = m_kind->Choose(m_user);
        EXPECT_TRUE(stream);
        if (stream)
        {
            EXPECT_EQ(OpenOutcome::Loaded, stream->Open(m_user, text));
        }
        EXPECT_EQ("", m_user.TakeMessage());
        return stream;
    }

    std::unique_ptr<Kind> m_kind;
    RecordingUser m_user;
};

using StreamKinds = testing::Types<LocalDocuments, FtpDocuments>;
TYPED_TEST_SUITE(StreamContractTest, StreamKinds);

} // namespace

TYPED_TEST(StreamContractTest, OpenGivesTheTextAndTheLocationReopensIt)
{
    CLoadedText text;
    std::unique_ptr<CStream> stream = this->OpenChosen(text);
    ASSERT_TRUE(stream);
    EXPECT_EQ(kDocumentText, text.m_utf8);
    EXPECT_EQ("a.txt", stream->GetDisplayName());
    EXPECT_TRUE(stream->GetLocation().EndsWith("docs/a.txt"));

    // The location is taken back by a stream of the same kind.
    std::unique_ptr<CStream> reopened = this->m_kind->MakeStream();
    this->m_kind->AnswerPrompts(this->m_user);
    CLoadedText again;
    EXPECT_EQ(OpenOutcome::Loaded,
              reopened->OpenLocation(stream->GetLocation(), this->m_user, again));
    EXPECT_EQ(kDocumentText, again.m_utf8);
    EXPECT_EQ(stream->GetLocation(), reopened->GetLocation());
    EXPECT_EQ("", this->m_user.TakeMessage());
}

TYPED_TEST(StreamContractTest, LoadSaysWhatItLearnt)
{
    const struct
    {
        std::string bytes;
        std::string utf8;
        TextEncoding encoding;
        size_t kept;
    } cases[] = {
        {"plain\n", "plain\n", TextEncoding::Utf8, 0},
        {"\xEF\xBB\xBF" "marked", "marked", TextEncoding::Utf8Mark, 0},
        {"\xFF\xFE" "a\0\xE9\0"s, "a\xC3\xA9", TextEncoding::Utf16Le, 0},
        // Latin-1, a NUL and a cut sequence: each byte as its stand-in.
        {"caf\xE9 \0 \xC3"s, "caf\xF4\x80\x83\xA9 \xF4\x80\x80\x80 \xF4\x80\x83\x83", TextEncoding::Utf8, 3},
    };
    for (const auto& c : cases)
    {
        this->m_kind->Store("case.txt", c.bytes);
        std::unique_ptr<CStream> stream = this->m_kind->MakeStream();
        this->m_kind->AnswerPrompts(this->m_user);
        CLoadedText text;
        ASSERT_EQ(OpenOutcome::Loaded,
                  stream->OpenLocation(this->m_kind->LocationOf("case.txt"), this->m_user, text));
        EXPECT_EQ(c.utf8, text.m_utf8) << c.utf8;
        EXPECT_EQ(int(c.encoding), int(text.m_encoding)) << c.utf8;
        EXPECT_EQ(c.kept, text.m_keptBytes) << c.utf8;
    }
    EXPECT_TRUE(this->m_user.m_told.empty());
}

TYPED_TEST(StreamContractTest, FailedOpensTellTheUserAndGiveNoText)
{
    for (const auto& [answer, message] : this->m_kind->FailedOpens())
    {
        std::unique_ptr<CStream> stream = this->m_kind->MakeStream();
        answer(this->m_user);
        CLoadedText text;
        EXPECT_EQ(TypeParam::kFailedOpen,
                  stream->OpenLocation(this->m_kind->FailedLocation(), this->m_user, text));
        EXPECT_EQ("", text.m_utf8);
        ASSERT_EQ(1u, this->m_user.m_told.size());
        EXPECT_EQ(int(TypeParam::kMessageKind), int(this->m_user.m_told[0].kind));
        EXPECT_EQ(message, this->m_user.TakeMessage());
    }
}

TYPED_TEST(StreamContractTest, SaveStoresTheWholeText)
{
    CLoadedText text;
    std::unique_ptr<CStream> stream = this->OpenChosen(text);
    ASSERT_TRUE(stream);
    const std::string large = std::string(530000, 'x') + "\xc3\xa9\n";
    const struct
    {
        std::string utf8;  // as the editor holds it
        std::string bytes; // as UTF-8 with LF line breaks
        const char* why;
    } cases[] = {
        {"caf\xc3\xa9\nline two\n\xF4\x80\x83\xBF", "caf\xc3\xa9\nline two\n\xff",
         "UTF-8 without a mark; a kept byte given back"},
        {"", "", "an empty document"},
        // Longer than a piece, with characters of several bytes across the
        // pieces' ends.
        {large + large, large + large, "a document larger than one piece"},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(stream->Save(this->m_user, TextOf(c.utf8))) << c.why;
        EXPECT_TRUE(TypeParam::StoredForm(c.bytes) == this->m_kind->Stored()) << c.why;
    }
    EXPECT_TRUE(this->m_user.m_told.empty());
}

TYPED_TEST(StreamContractTest, FailedSaveTellsTheUser)
{
    CLoadedText text;
    std::unique_ptr<CStream> stream = this->OpenChosen(text);
    ASSERT_TRUE(stream);
    this->m_kind->TakeFolderAway();
    EXPECT_FALSE(stream->Save(this->m_user, TextOf("unsaved\n")));
    EXPECT_EQ(TypeParam::VanishedFolderMessage(), this->m_user.TakeMessage());
    EXPECT_EQ("a.txt", stream->GetDisplayName());
}

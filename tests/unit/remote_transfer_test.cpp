// The FTP and HTTP steps of remote documents and of the FTP browser, without
// a window, against real servers on 127.0.0.1: each step's outcome, what
// reaches the server, and how long a stalled server may hold a step.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/protocol/ftp.h>
#include <wx/url.h>

#include "storage/ftp_operations.h"
#include "storage/http_transfer.h"
#include "storage/socket_io.h"
#include "support/servers.h"
#include "support/short_timeout.h"
#include "support/temp_dir.h"

namespace
{

long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - start)
        .count();
}

// Counts how often the window side's notice would go up and down.
struct CountingNotice : CTransferNotice
{
    void Raise() override { ++raised; }
    void Lower() override { ++lowered; }
    int raised = 0;
    int lowered = 0;
};

// The bytes of `text`, handed over in pieces of at most `piece` bytes.
UploadSource Pieces(const std::string& text, size_t piece)
{
    return [text, piece](const UploadWriter& write) {
        for (size_t at = 0; at < text.size(); at += piece)
            if (!write(text.data() + at, std::min(piece, text.size() - at)))
                return false;
        return true;
    };
}

class FtpStepsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_server = std::make_unique<FtpTestServer>(m_root.Path());
        ASSERT_NE(0, m_server->Port());
        m_account = CFtpAccount{"127.0.0.1", static_cast<unsigned short>(m_server->Port()),
                                kFtpUser, kFtpPassword};
    }

    std::string ServerFile(const std::string& path) const
    {
        return ReadFileBytes(m_root.Path() + "/home/alice/" + path);
    }

    ShortTimeout m_timeout{1};
    TempDir m_root;
    std::unique_ptr<FtpTestServer> m_server;
    CFtpAccount m_account;
};

const char* Name(FtpOutcome outcome)
{
    switch (outcome)
    {
    case FtpOutcome::Done: return "Done";
    case FtpOutcome::NoServer: return "NoServer";
    case FtpOutcome::NoDirectory: return "NoDirectory";
    case FtpOutcome::NotStarted: return "NotStarted";
    case FtpOutcome::Broken: return "Broken";
    }
    return "?";
}

} // namespace

TEST_F(FtpStepsTest, ConnectingToTheDocumentsDirectory)
{
    StalledFtpServer stalled;
    ASSERT_NE(0, stalled.Port());
    const struct
    {
        CFtpAccount account;
        const char* directory;
        FtpOutcome outcome;
        const char* why;
    } cases[] = {
        {m_account, "/home/alice/docs/", FtpOutcome::Done, "user, password and folder right"},
        {m_account, "/home/alice/locked/", FtpOutcome::NoDirectory, "the server refuses CWD"},
        {m_account, "/home/alice/gone/", FtpOutcome::NoDirectory, "no such folder"},
        {{"127.0.0.1", m_account.m_port, kFtpUser, "wrong"}, "/", FtpOutcome::NoServer, "bad password"},
        {{"127.0.0.1", m_account.m_port, "", kFtpPassword}, "/", FtpOutcome::NoServer, "no user name"},
        {{"127.0.0.1", static_cast<unsigned short>(UnusedPort()), kFtpUser, kFtpPassword}, "/",
         FtpOutcome::NoServer, "nothing listens"},
        {{"127.0.0.1", static_cast<unsigned short>(stalled.Port()), kFtpUser, kFtpPassword}, "/",
         FtpOutcome::NoServer, "never greets: given up after the time-out"},
    };
    for (const auto& c : cases)
    {
        wxFTP ftp;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_STREQ(Name(c.outcome), Name(OpenFtpDirectory(ftp, c.account, c.directory)))
            << c.why;
        EXPECT_LT(MsSince(start), 2500) << c.why;
        // Only a usable connection is left open.
        EXPECT_EQ(c.outcome == FtpOutcome::Done, ftp.IsConnected()) << c.why;
    }
}

TEST_F(FtpStepsTest, DownloadsAreWholeOrNothing)
{
    const struct
    {
        std::string name;
        FtpOutcome outcome;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"readme.txt", FtpOutcome::Done, "first line\nsecond line\n", "line ends as stored"},
        {"latin1.txt", FtpOutcome::Done, "caf\xe9 cr\xe8me\n", "every byte as it is"},
        {"intl/" + kGruesse, FtpOutcome::Done, "Gr\xc3\xbc\xc3\x9f" "e\n", "a UTF-8 name"},
        {"secret.txt", FtpOutcome::NotStarted, "", "RETR refused"},
        {"gone.txt", FtpOutcome::NotStarted, "", "no such file"},
        {"intl/two\nlines.txt", FtpOutcome::NotStarted, "", "a line break is never sent"},
        {"stall.txt", FtpOutcome::Broken, "", "accepted, then nothing comes"},
    };
    for (const auto& c : cases)
    {
        wxFTP ftp;
        ASSERT_EQ(FtpOutcome::Done, OpenFtpDirectory(ftp, m_account, "/home/alice/"));
        CountingNotice notice;
        std::string bytes = "stale";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_STREQ(Name(c.outcome), Name(DownloadFtpFile(ftp, wxString::FromUTF8(c.name), bytes, &notice))) << c.why;
        // A stalled transfer costs one time-out, not one for the data and
        // another for the server's reply.
        EXPECT_LT(MsSince(start), 1800) << c.why;
        EXPECT_EQ(c.bytes, bytes) << c.why;
        // The notice is up only while data moves.
        const int started = c.outcome == FtpOutcome::NotStarted ? 0 : 1;
        EXPECT_EQ(started, notice.raised) << c.why;
        EXPECT_EQ(started, notice.lowered) << c.why;
    }
}

TEST_F(FtpStepsTest, UploadsCountOnlyWhenTheServerConfirms)
{
    const std::string text(300000, 'x');
    const struct
    {
        std::string name;
        UploadSource source;
        FtpOutcome outcome;
        const char* why;
    } cases[] = {
        {"new.txt", Pieces(text, 70000), FtpOutcome::Done, "stored, piece by piece"},
        {kGruesse, Pieces(text, 1 << 20), FtpOutcome::Done, "a UTF-8 name"},
        {"empty.txt", Pieces("", 1), FtpOutcome::Done, "an empty document"},
        {"readonly.txt", Pieces(text, 1 << 20), FtpOutcome::NotStarted, "STOR refused"},
        {"a.txt\r\nDELE readme.txt", Pieces(text, 1 << 20), FtpOutcome::NotStarted,
         "a name carrying a second command"},
        {"full.txt", Pieces(text, 1 << 20), FtpOutcome::Broken, "refused after the data"},
        {"cut.txt", Pieces(text, 1 << 20), FtpOutcome::Broken, "the server drops the connection"},
        {"given-up.txt", [](const UploadWriter& write) { return write("abc", 3) && false; },
         FtpOutcome::Broken, "the text could not all be read"},
    };
    for (const auto& c : cases)
    {
        wxFTP ftp;
        ASSERT_EQ(FtpOutcome::Done, OpenFtpDirectory(ftp, m_account, "/home/alice/"));
        CountingNotice notice;
        EXPECT_STREQ(Name(c.outcome), Name(UploadFtpFile(ftp, wxString::FromUTF8(c.name), c.source, &notice))) << c.why;
        EXPECT_EQ(notice.raised, notice.lowered) << c.why;
        EXPECT_EQ(c.outcome == FtpOutcome::NotStarted ? 0 : 1, notice.raised) << c.why;
    }
    // Compared as a whole, not printed.
    EXPECT_TRUE(text == ServerFile("new.txt"));
    EXPECT_TRUE(text == ServerFile(kGruesse));
    EXPECT_EQ("", ServerFile("empty.txt"));
    EXPECT_EQ("read only\n", ServerFile("readonly.txt"));
    EXPECT_EQ("first line\nsecond line\n", ServerFile("readme.txt"));
    EXPECT_FALSE(FileExists(m_root.Path() + "/home/alice/a.txt"));
}

TEST_F(FtpStepsTest, ListingsToldApartBySize)
{
    wxFTP ftp;
    ASSERT_EQ(FtpOutcome::Done, OpenFtpDirectory(ftp, m_account, "/home/alice/"));
    using Names = std::vector<std::string>;
    const Names loginDirectories{"docs", "intl", "locked", "unlisted"};
    const Names loginFiles{"cut.txt",      "full.txt",   "latin1.txt", "readme.txt",
                           "readonly.txt", "secret.txt", "stall.txt"};
    // One after the other, on the same connection.
    const struct
    {
        wxString entry;
        FtpListOutcome outcome;
        Names directories; // sorted, after ".."
        Names files;       // sorted
        const char* directoryAfter;
        const char* why;
    } cases[] = {
        {"/", FtpListOutcome::Done, loginDirectories, loginFiles, "/home/alice",
         "\"/\" after the login folder lists it"},
        {"locked", FtpListOutcome::DirectoryRefused, {}, {}, "/home/alice", "CWD refused"},
        {"intl", FtpListOutcome::Done, {"Ordner-\xc3\xbc"}, {kGruesse, "zzz.txt"}, "/home/alice/intl",
         "UTF-8 names; the name with a line break left out"},
        {"..", FtpListOutcome::Done, loginDirectories, loginFiles, "/home/alice", "\"..\" goes up"},
        {"..", FtpListOutcome::Done, {"alice"}, {}, "/home", "and up"},
        {"..", FtpListOutcome::Done, {"home"}, {"top.txt"}, "/", "the root lists \"..\" too"},
        {"home/alice/unlisted", FtpListOutcome::ListRefused, {}, {}, "/home/alice/unlisted",
         "NLST refused: nothing listed"},
    };
    for (const auto& c : cases)
    {
        CFtpListing listing;
        listing.m_files.push_back("stale");
        EXPECT_EQ(int(c.outcome), int(ListFtpDirectory(ftp, c.entry, listing))) << c.why;
        EXPECT_EQ(c.directoryAfter, GetFtpDirectory(ftp)) << c.why;
        if (c.outcome == FtpListOutcome::DirectoryRefused)
            continue;
        Names directories, files;
        for (const wxString& name : listing.m_directories)
            directories.push_back(name.utf8_string());
        for (const wxString& name : listing.m_files)
            files.push_back(name.utf8_string());
        if (c.outcome == FtpListOutcome::ListRefused)
        {
            EXPECT_EQ(Names{}, directories) << c.why;
            EXPECT_EQ(Names{}, files) << c.why;
            continue;
        }
        ASSERT_FALSE(directories.empty()) << c.why;
        EXPECT_EQ("..", directories.front()) << c.why;
        directories.erase(directories.begin());
        std::sort(directories.begin(), directories.end());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(c.directories, directories) << c.why;
        EXPECT_EQ(c.files, files) << c.why;
    }
}

TEST_F(FtpStepsTest, PickedDownloadsUseTheAsciiTypeAndRecoverAfterAStall)
{
    wxFTP ftp;
    ASSERT_EQ(FtpOutcome::Done, OpenFtpSession(ftp, m_account));
    wxIPV4address server;
    ASSERT_TRUE(GetFtpServer(ftp, server));

    wxString path;
    std::string bytes;
    // The server sends CR LF in the ASCII type.
    ASSERT_EQ(FtpOutcome::Done, DownloadPickedFtpFile(ftp, server, "readme.txt", path, bytes));
    EXPECT_EQ("/home/alice/readme.txt", path);
    EXPECT_EQ("first line\r\nsecond line\r\n", bytes);

    // The stalled transfer cost the connection: it is back, in the same
    // folder, and the next pick works.
    EXPECT_EQ(FtpOutcome::Broken, DownloadPickedFtpFile(ftp, server, "stall.txt", path, bytes));
    EXPECT_EQ("", bytes);
    EXPECT_TRUE(ftp.IsConnected());
    EXPECT_EQ("/home/alice", GetFtpDirectory(ftp));
    EXPECT_EQ(FtpOutcome::NotStarted, DownloadPickedFtpFile(ftp, server, "", path, bytes));
    EXPECT_EQ("/home/alice/", path);

    // The ASCII type left behind does not turn files into folders.
    CFtpListing listing;
    ASSERT_EQ(FtpListOutcome::Done, ListFtpDirectory(ftp, "docs", listing));
    EXPECT_EQ(1u, listing.m_files.size());
    ASSERT_EQ(FtpOutcome::Done, DownloadPickedFtpFile(ftp, server, "a.txt", path, bytes));
    EXPECT_EQ("/home/alice/docs/a.txt", path);
    EXPECT_EQ("A text\r\n", bytes);
}

class HttpFetchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Requests must reach the server on 127.0.0.1, never a proxy.
        wxURL::SetDefaultProxy(wxEmptyString);
        WriteFileBytes(m_root.File("a.txt"), "Hello caf\xe9\r\nworld\n");
        m_server = std::make_unique<HttpTestServer>(m_root.Path());
        ASSERT_NE(0, m_server->Port());
        m_base = "http://" + m_server->Address();
    }

    TempDir m_root;
    std::unique_ptr<HttpTestServer> m_server;
    std::string m_base;
};

TEST_F(HttpFetchTest, OnlyWholeBodiesOfSuccessfulAnswersCount)
{
    const std::string text = "first line\nsecond line\n";
    const struct
    {
        std::string address;
        HttpFetch outcome;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"/a.txt", HttpFetch::Ok, "Hello caf\xe9\r\nworld\n", "the bytes as served"},
        {"/echo?x=1&y=two", HttpFetch::Ok, "/echo?x=1&y=two", "the query reaches the server"},
        {"/missing.txt", HttpFetch::NoAnswer, "", "404"},
        {"/status/500", HttpFetch::NoAnswer, "", "500"},
        {"/body/length", HttpFetch::Ok, text, "exactly its Content-Length"},
        {"/body/until-close", HttpFetch::Ok, text, "no length: up to a clean close"},
        {"/body/chunked", HttpFetch::Ok, text, "last chunk, connection left open"},
        {"/body/short-length", HttpFetch::CutShort, "", "closed before its length"},
        {"/body/stall-length", HttpFetch::CutShort, "", "stalls before its length"},
        {"/body/reset", HttpFetch::CutShort, "", "no length, connection reset"},
        {"/body/stall", HttpFetch::CutShort, "", "no length, stalls past the time-out"},
        {"/body/chunked-cut", HttpFetch::CutShort, "", "closed without the last chunk"},
        {"/body/chunked-stall", HttpFetch::CutShort, "", "stalls without the last chunk"},
        {"/body/bad-length", HttpFetch::CutShort, "", "a length that is no number"},
        {"/body/reset-at-once", HttpFetch::CutShort, "", "no length, reset with the headers"},
        {"/body/drip", HttpFetch::CutShort, "", "a byte at a time past the time limit"},
        {"/hostile/close-at-once", HttpFetch::NoAnswer, "", "closed without an answer"},
        {"/hostile/reset-at-once", HttpFetch::NoAnswer, "", "reset without an answer"},
        {"/hostile/endless-headers", HttpFetch::CutShort, "", "headers that never end"},
        {"/hostile/drip-headers", HttpFetch::CutShort, "", "one header byte at a time"},
    };
    for (const auto& c : cases)
    {
        std::string bytes = "stale";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(int(c.outcome), int(FetchHttpAddress(m_base + c.address, bytes, 1))) << c.why;
        EXPECT_LT(MsSince(start), 1800) << c.why;
        if (c.outcome == HttpFetch::Ok)
        {
            EXPECT_EQ(c.bytes, bytes) << c.why;
        }
    }
}

TEST_F(HttpFetchTest, AddressesThatAreNotFetched)
{
    const std::string addresses[] = {
        "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/a.txt", // nothing listens
        "ftp://" + m_server->Address() + "/a.txt",                      // another scheme
        "http://nosuchhost.invalid/a.txt",                               // no such host
        "not an address",
    };
    for (const std::string& address : addresses)
    {
        std::string bytes;
        EXPECT_EQ(int(HttpFetch::NoAnswer), int(FetchHttpAddress(address, bytes, 1))) << address;
    }
}

TEST_F(HttpFetchTest, ABodyOverTheLimitIsNotTheAnswer)
{
    std::string bytes;
    // The file is 18 bytes long.
    EXPECT_EQ(int(HttpFetch::CutShort), int(FetchHttpAddress(m_base + "/a.txt", bytes, 1, 17)));
    EXPECT_EQ(int(HttpFetch::Ok), int(FetchHttpAddress(m_base + "/a.txt", bytes, 1, 18)));
}

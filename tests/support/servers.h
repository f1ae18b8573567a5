// Real FTP and HTTP servers on 127.0.0.1 for the tests: the Python scripts
// of the fixtures folder, run as child processes on free ports.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fixture script run with /usr/bin/python3; it prints its port on stdout.
// The process is stopped when the object goes, and dies with the test run.
class TestServer
{
public:
    TestServer(const std::string& script, const std::vector<std::string>& args);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // 0 when the server did not start.
    int Port() const { return m_port; }
    // "127.0.0.1:" followed by the port.
    std::string Address() const;

private:
    int m_pid = -1;
    int m_port = 0;
};

// The FTP test server's one user.
extern const char* const kFtpUser;
extern const char* const kFtpPassword;
extern const char* const kFtpLoginDir;
// A file name in the login folder's "intl" folder that is not ASCII (UTF-8).
extern const std::string kGruesse;

// The FTP server over the test tree: fills `root` (its file system root)
// with the user's login folder kFtpLoginDir, holding files, folders and the
// names that make the server refuse, and serves it for kFtpUser with
// kFtpPassword. Every command it receives is appended to `log` when one is
// named.
class FtpTestServer : public TestServer
{
public:
    explicit FtpTestServer(const std::string& root, const std::string& log = "",
                           const std::vector<std::string>& options = {});
};

// The same server steering data connections: it refuses EPSV and its PASV
// answers name another address of this machine, 127.0.0.2, where a listener
// on the port they name writes "DECOY" to `log` for each connection it gets.
class SteeringFtpServer : public FtpTestServer
{
public:
    SteeringFtpServer(const std::string& root, const std::string& log)
        : FtpTestServer(root, log, {"--pasv-address", "127.0.0.2"})
    {
    }
};

// Debian's pure-ftpd, which lists with MLSD: one user kFtpUser with
// kFtpPassword, shut in `root` (its login folder, "/" to the client), whose
// files must be readable by all.
class PureFtpServer : public TestServer
{
public:
    explicit PureFtpServer(const std::string& root);
};

// An FTP server that accepts connections and never answers.
class StalledFtpServer : public TestServer
{
public:
    StalledFtpServer();
};

// The HTTP server, serving the files under `root`, plus "/status/<code>"
// and "/echo".
class HttpTestServer : public TestServer
{
public:
    explicit HttpTestServer(const std::string& root);
};

// The web servers the reference vendor service runs under: the standard
// library's, and gunicorn with two worker processes.
enum class VendorServer
{
    Embedded,
    Gunicorn
};

// The reference vendor web service of service/, with its options (such as
// "--update-answer", "<NOUPDATE>").
class VendorTestServer : public TestServer
{
public:
    explicit VendorTestServer(const std::vector<std::string>& args = {},
                              VendorServer server = VendorServer::Embedded);
};

// Both servers, for INSTANTIATE_TEST_SUITE_P over a suite whose parameter is
// a VendorServer, with VendorServerName: its cases are then named
// "Suite.Case/Gunicorn" and so on.
inline const auto kVendorServers = ::testing::Values(VendorServer::Embedded, VendorServer::Gunicorn);
void PrintTo(VendorServer server, std::ostream* out);
std::string VendorServerName(const ::testing::TestParamInfo<VendorServer>& info);

// A port on 127.0.0.1 that nothing listens on.
int UnusedPort();

// Real FTP and HTTP servers on 127.0.0.1, run as child processes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/servers.h"
#include "support/temp_dir.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace
{

// Runs Python scripts as child processes and learns from each the port to connect to. The derived
// constructors supply a script and its arguments; the TestServer constructor forks, starts the
// interpreter and waits for the child's first line of output, which it reads as the port. Nothing
// is thrown when a step fails: the port stays 0, so a test has to look at Port(). The destructor
// ends and reaps the child.
const char* const kPython = "/usr/bin/python3";
// Given to each poll in ReadFirstLine, so a line that comes in pieces gets the full time again
// after each piece.
const int kStartDeadlineMs = 30000;

// A script named by a full path is run from there.
std::string FixturePath(const std::string& script)
{
    if (!script.empty() && script[0] == '/')
        return script;
    return std::string(SX_TEST_FIXTURES) + "/" + script;
}

// Reads the first line the child prints, or gives up at the deadline.
std::string ReadFirstLine(int fd)
{
    std::string line;
    while (line.find('\n') == std::string::npos)
    {
        pollfd p{fd, POLLIN, 0};
        // Waiting here first keeps a child that hangs before printing from blocking read() for
        // ever. A time-out (0) or an error (negative) ends the loop with what has come so far.
        if (poll(&p, 1, kStartDeadlineMs) <= 0)
            break;
        char buffer[64];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    return line;
}

// Writes the FTP server's files under `root` and returns it.
std::string FillFtpTree(const std::string& root)
{
    const std::string home = root + "/home/alice";
    for (const char* dir : {"/docs/inner", "/locked", "/unlisted", "/intl/Ordner-\xc3\xbc"})
        std::filesystem::create_directories(home + dir);
    WriteFileBytes(root + "/top.txt", "top\n");
    WriteFileBytes(home + "/readme.txt", "first line\nsecond line\n");
    WriteFileBytes(home + "/latin1.txt", "caf\xe9 cr\xe8me\n");
    WriteFileBytes(home + "/secret.txt", "hidden\n");
    WriteFileBytes(home + "/stall.txt", "never sent\n");
    WriteFileBytes(home + "/readonly.txt", "read only\n");
    WriteFileBytes(home + "/full.txt", "old full\n");
    WriteFileBytes(home + "/cut.txt", "old cut\n");
    WriteFileBytes(home + "/docs/a.txt", "A text\n");
    WriteFileBytes(home + "/locked/x.txt", "x\n");
    WriteFileBytes(home + "/unlisted/y.txt", "y\n");
    // Names outside ASCII, and one no command can carry.
    WriteFileBytes(home + "/intl/Gr\xc3\xbc\xc3\x9f" "e.txt", "Gr\xc3\xbc\xc3\x9f" "e\n");
    WriteFileBytes(home + "/intl/two\nlines.txt", "two\n");
    WriteFileBytes(home + "/intl/zzz.txt", "last\n");
    return root;
}

} // namespace

TestServer::TestServer(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> words{kPython, FixturePath(script)};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so that vector must not grow or go away from
    // here until execv.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect, and then no signal would come; a
        // changed parent pid shows it.
        if (getppid() != parent)
            _exit(1);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(kPython, argv.data());
        // Reached when execv fails. The child's exit closes its end of the pipe, so the parent
        // reads end of file and its port becomes 0.
        _exit(127);
    }
    // If the parent kept this end open, a child that died early would give no end of file, and the
    // wait would last the whole deadline.
    close(pipeFds[1]);
    if (pid < 0)
    {
        close(pipeFds[0]);
        return;
    }
    m_pid = pid;
    // atoi stops at the line end and makes 0 of an empty line: "40123\n" gives 40123.
    m_port = std::atoi(ReadFirstLine(pipeFds[0]).c_str());
    close(pipeFds[0]);
}

TestServer::~TestServer()
{
    // m_pid is still -1 when pipe or fork failed, and kill(-1) would signal every process the user
    // may signal.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

std::string TestServer::Address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

const char* const kFtpUser = "alice";
const char* const kFtpPassword = "Wonder-Land-7431";
const char* const kFtpLoginDir = "/home/alice";
// The literal is split because a hex escape takes all hex digits that follow: unsplit, the "e"
// would join \x9f.
const std::string kGruesse = "Gr\xc3\xbc\xc3\x9f" "e.txt";

FtpTestServer::FtpTestServer(const std::string& root, const std::string& log,
                             const std::vector<std::string>& options)
    : TestServer("ftp_server.py", [&] {
          // This lambda runs before the base constructor, so the tree is on disk before the server
          // process starts.
          std::vector<std::string> args{"--root",     FillFtpTree(root), "--login-dir",
                                        kFtpLoginDir, "--user",          kFtpUser,
                                        "--password", kFtpPassword,      "--log",
                                        log};
          args.insert(args.end(), options.begin(), options.end());
          return args;
      }())
{
}

PureFtpServer::PureFtpServer(const std::string& root)
    : TestServer("pure_ftpd.py", {root, kFtpUser, kFtpPassword})
{
}

StalledFtpServer::StalledFtpServer() : TestServer("ftp_server.py", {"--stall"}) {}

HttpTestServer::HttpTestServer(const std::string& root)
    : TestServer("http_server.py", {"--root", root})
{
}

VendorTestServer::VendorTestServer(const std::vector<std::string>& args, VendorServer server)
    : TestServer(SX_VENDOR_SERVICE, [&] {
          std::vector<std::string> all{"--port", "0", "--quiet"};
          if (server == VendorServer::Gunicorn)
              all.insert(all.end(), {"--server", "gunicorn", "--workers", "2"});
          all.insert(all.end(), args.begin(), args.end());
          return all;
      }())
{
}

void PrintTo(VendorServer server, std::ostream* out)
{
    *out << (server == VendorServer::Embedded ? "Embedded" : "Gunicorn");
}

std::string VendorServerName(const ::testing::TestParamInfo<VendorServer>& info)
{
    return info.param == VendorServer::Embedded ? "Embedded" : "Gunicorn";
}

int UnusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one, which getsockname then reports.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    // Closed without listening: connections to it are refused.
    close(fd);
    return port;
}

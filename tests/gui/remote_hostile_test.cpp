// FTP through the main window against servers that try to misuse it: one
// whose passive answers name another host, and a server name that does not
// resolve while something listens on this machine's FTP port.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"
#include "gui/remote_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include <wx/aui/auibook.h>

namespace
{

class HostileFtpTest : public MainWindowFixture
{
protected:
    TempDir m_root;
    TempDir m_logs;
    std::string Log() const { return m_logs.File("commands.log"); }
    std::vector<std::string> Commands() const { return ReadFileLines(Log()); }
};

} // namespace

// Listing, download and upload each open a data connection; every one goes
// to the server the user named, none to the address the server's PASV
// answers name.
TEST_F(HostileFtpTest, DataConnectionsGoOnlyToTheServerTheUserNamed)
{
    SteeringFtpServer server(m_root.Path(), Log());
    ASSERT_NE(0, server.Port());
    CMainWindow* window = StartProgram();
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE),
                  ExpectOpenRemote::Ftp(server.Address(), kFtpUser, kFtpPassword),
                  ExpectBrowser({{CFTPBrowser::ID_DIRECTORIES, "docs"},
                                 {CFTPBrowser::ID_FILES, "a.txt"}}));
    ASSERT_EQ("a.txt", Label(0));
    EXPECT_EQ("A text\n", window->GetCurrentEditor()->GetValue());

    window->GetCurrentEditor()->SetValue("changed\n");
    Press('s', wxMOD_CONTROL);
    EXPECT_FALSE(window->GetCurrentEditor()->IsModified());
    EXPECT_EQ("changed\n", ReadFileBytes(m_root.Path() + "/home/alice/docs/a.txt"));

    const std::vector<std::string> sent = Commands();
    EXPECT_EQ(sent.end(), std::find(sent.begin(), sent.end(), "DECOY"));
    // EPSV asked first each time, PASV only once it was refused.
    EXPECT_EQ(4, std::count(sent.begin(), sent.end(), "PASV"));
    EXPECT_EQ(4, std::count(sent.begin(), sent.end(), "EPSV"));
}

namespace
{

// Set in the copy of the test program that runs in a network namespace of
// its own, where only loopback exists and the FTP port is free to take.
const char* const kInNamespace = "SX_TEST_OWN_NETWORK";

// Runs this test again in a new user and network namespace with loopback
// up; true when it passed there.
bool RunInOwnNetwork(const std::string& test)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return false;
    self[length] = '\0';
    setenv(kInNamespace, "1", 1);
    const std::string command = "unshare -rn sh -c 'ip link set lo up && exec \"$0\" \"$@\"' '" +
                                std::string(self) + "' --gtest_filter=" + test;
    const int status = std::system(command.c_str());
    unsetenv(kInNamespace);
    return status == 0;
}

} // namespace

// The name is looked up and refused before any connection: the user name
// and password never reach what listens on this machine's FTP port. (Had
// the failed look-up been taken for "this machine", they would.)
TEST_F(HostileFtpTest, ANameThatDoesNotResolveFailsWithoutConnectingAnywhere)
{
    if (!std::getenv(kInNamespace))
    {
        EXPECT_TRUE(RunInOwnNetwork(
            "HostileFtpTest.ANameThatDoesNotResolveFailsWithoutConnectingAnywhere"));
        return;
    }
    FtpTestServer local(m_root.Path(), Log(), {"--port", "21"});
    ASSERT_EQ(21, local.Port());
    CMainWindow* window = StartProgram();
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE),
                  ExpectOpenRemote::Ftp("nosuchhost.invalid", kFtpUser, kFtpPassword),
                  ExpectRemoteMessage(window, "There was an error accessing nosuchhost.invalid."
                                              "\n\nThe server is either busy or unavailable."));
    EXPECT_EQ(1u, PageCount());
    EXPECT_EQ(std::vector<std::string>{}, Commands());
}

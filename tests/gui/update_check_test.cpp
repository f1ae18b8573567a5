// The update check against the reference vendor service: the answers, silent
// and interactive checks, a server that is down or stalls, AutoUpdate, and
// an exit while a check runs.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <chrono>
#include <vector>


#include "support/servers.h"
#include "support/short_timeout.h"
#include "update/update_manager.h"
#include "background/background_work.h"
#include "vendorclient/browser.h"
#include "vendorclient/vendor_server.h"

namespace
{

const char* const kNoUpdates = "There are currently no updates for Scribbix.";
const char* const kUpdateQuestion =
    "There is an update available for Scribbix.\n\nWould you like to download it now?";

class UpdateCheckTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        SetBrowserLauncher([this](const wxString& address) {
            m_opened.push_back(address.utf8_string());
            return true;
        });
    }

    void TearDown() override
    {
        // No check may outlive its test: its answer would land in the next.
        EXPECT_TRUE(PumpUntil([] { return !IsBackgroundWorkPending(); }, 20000));
        MainWindowFixture::TearDown();
    }

    void UseServer(int port) { SetVendorServer("127.0.0.1", static_cast<unsigned short>(port)); }

    // The window over a store holding just these keys, as it comes up: the
    // start-up check may still be running.
    CMainWindow* StartWindow(std::initializer_list<std::pair<const char*, long>> settings)
    {
        InstallSettings(settings);
        return MakeWindow(wxString(), Wait::No);
    }

    void CheckForUpdates() { Command(ID_CHECK_UPDATES); }

    bool WaitForChecks(int timeoutMs = 5000)
    {
        return PumpUntil([] { return !IsBackgroundWorkPending(); }, timeoutMs);
    }

    std::vector<std::string> m_opened;
};

// The answers as each web server sends them.
class UpdateCheckServerTest : public UpdateCheckTest,
                              public ::testing::WithParamInterface<VendorServer>
{
};
INSTANTIATE_TEST_SUITE_P(, UpdateCheckServerTest, kVendorServers, VendorServerName);

} // namespace

TEST_P(UpdateCheckServerTest, InteractiveCheckAnswersEveryBody)
{
    const struct
    {
        const char* body;
        const char* opened; // null: no update
    } cases[] = {
        {"<NOUPDATE>", nullptr},
        {"<NOUPDATE>\n", nullptr},   // a line end makes it no address either
        {"", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/usr/share/applications/evil.desktop", nullptr},
        {"http://downloads.example/scribbix-1.3.exe", "http://downloads.example/scribbix-1.3.exe"},
        {"https://downloads.example/get?v=1.3&x=1\r\n", "https://downloads.example/get?v=1.3&x=1"},
    };
    StartWindow({{"AutoUpdate", 0}});
    for (const auto& c : cases)
    {
        VendorTestServer server({"--update-answer", c.body}, GetParam());
        UseServer(server.Port());
        m_opened.clear();
        int seen = 0;
        if (c.opened)
        {
            wxTEST_DIALOG(
                {
                    CheckForUpdates();
                    EXPECT_TRUE(PumpUntil([&] { return seen > 0; })) << c.body;
                },
                CountedMessageBox(kUpdateQuestion, "Update:", wxID_YES, &seen));
            EXPECT_EQ(std::vector<std::string>{c.opened}, m_opened) << c.body;
        }
        else
        {
            wxTEST_DIALOG(
                {
                    CheckForUpdates();
                    EXPECT_TRUE(PumpUntil([&] { return seen > 0; })) << c.body;
                },
                CountedMessageBox(kNoUpdates, "Message", wxID_OK, &seen));
            EXPECT_TRUE(m_opened.empty()) << c.body;
        }
        EXPECT_TRUE(WaitForChecks());
        EXPECT_TRUE(m_window->IsEnabled());
    }
}

TEST_P(UpdateCheckServerTest, StartUpCheckSpeaksOnlyOfAnUpdate)
{
    {
        VendorTestServer server({"--update-answer", "<NOUPDATE>"}, GetParam());
        UseServer(server.Port());
        StartWindow({}); // AutoUpdate absent: on
        EXPECT_TRUE(IsBackgroundWorkPending());
        EXPECT_TRUE(WaitForChecks());
        PumpEvents(100);
        m_window->Destroy();
        PumpEvents(20);
    }
    VendorTestServer server({"--update-answer", "http://downloads.example/new"}, GetParam());
    UseServer(server.Port());
    int seen = 0;
    wxTEST_DIALOG(
        {
            StartWindow({{"AutoUpdate", 1}});
            EXPECT_TRUE(PumpUntil([&] { return seen > 0; }));
        },
        CountedMessageBox(kUpdateQuestion, "Update:", wxID_NO, &seen));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateCheckTest, NoStartUpCheckWhenAutoUpdateIsOff)
{
    VendorTestServer server({"--update-answer", "http://downloads.example/new"});
    UseServer(server.Port());
    StartWindow({{"AutoUpdate", 0}});
    EXPECT_FALSE(IsBackgroundWorkPending());
    PumpEvents(200);
}

TEST_F(UpdateCheckTest, AServerThatIsDownMeansNoUpdate)
{
    UseServer(UnusedPort());
    StartWindow({}); // the silent check fails without a word
    EXPECT_TRUE(WaitForChecks());
    PumpEvents(50);
    int seen = 0;
    wxTEST_DIALOG(
        {
            CheckForUpdates();
            EXPECT_TRUE(PumpUntil([&] { return seen > 0; }));
        },
        CountedMessageBox(kNoUpdates, "Message", wxID_OK, &seen));
}

TEST_F(UpdateCheckTest, AStalledServerIsGivenUpWithinTheTimeOut)
{
    ShortTimeout timeout(1);
    StalledFtpServer stalled; // accepts and never answers
    ASSERT_NE(0, stalled.Port());
    UseServer(stalled.Port());
    StartWindow({{"AutoUpdate", 0}});
    int seen = 0;
    const auto start = std::chrono::steady_clock::now();
    wxTEST_DIALOG(
        {
            CheckForUpdates();
            // The editor waits under the busy notice.
            PumpEvents(100);
            EXPECT_FALSE(m_window->IsEnabled());
            EXPECT_TRUE(PumpUntil([&] { return seen > 0; }, (GetRemoteTimeout() + 10) * 1000));
        },
        CountedMessageBox(kNoUpdates, "Message", wxID_OK, &seen));
    EXPECT_LE(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                               start)
                  .count(),
              GetRemoteTimeout() + 5);
    EXPECT_TRUE(m_window->IsEnabled());
}

TEST_F(UpdateCheckTest, AWindowClosedDuringACheckHearsNothing)
{
    VendorTestServer server({"--update-answer", "http://downloads.example/new"});
    UseServer(server.Port());
    StartWindow({}); // the start-up check runs
    CheckForUpdates(); // and an interactive one, under the busy notice
    m_window->Destroy();
    // The answers arrive after the window has gone: no question, no crash.
    EXPECT_TRUE(WaitForChecks());
    PumpEvents(200);
    EXPECT_TRUE(m_opened.empty());
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_TRUE(w->IsEnabled());
}

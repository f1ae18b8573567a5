// The busy notice while the FTP browser downloads the file the user picked,
// seen on the display while the program itself is busy with the transfer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"
#include "gui/remote_test_support.h"

#include <atomic>
#include <set>
#include <thread>


#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// Watches the display from a connection of its own, on a thread of its own
// (the program's thread is held by the transfer), for top-level windows
// that are mapped and were not before it started, and whether anything was
// drawn in them.
class NewWindowWatch
{
public:
    NewWindowWatch() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_before = Viewable();
        m_thread = std::thread([this] {
            while (!m_stop)
            {
                for (Window w : Viewable())
                    if (!m_before.count(w))
                    {
                        m_seen = true;
                        if (IsDrawn(w))
                            m_drawn = true;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~NewWindowWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Seen() const { return m_seen; }
    bool Drawn() const { return m_drawn; }

private:
    // A window nothing has drawn shows the black of the screen behind it.
    bool IsDrawn(Window w)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, w, &attributes) || attributes.width < 2)
            return false;
        XImage* image = XGetImage(m_display, w, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        bool drawn = false;
        for (int y = 0; y < attributes.height && !drawn; y += 3)
            for (int x = 0; x < attributes.width && !drawn; x += 3)
                drawn = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        XDestroyImage(image);
        return drawn;
    }

    std::set<Window> Viewable()
    {
        std::set<Window> shown;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return shown;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                shown.insert(children[i]);
        }
        XFree(children);
        return shown;
    }

    Display* m_display;
    std::set<Window> m_before;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    std::atomic<bool> m_drawn{false};
};

class BrowserNoticeTest : public MainWindowFixture
{
protected:
    TempDir m_root;
};

} // namespace

// The browser's download that the server keeps waiting shows the notice,
// drawn, for as long as it waits, as a document's download does.
TEST_F(BrowserNoticeTest, TheNoticeIsOnTheDisplayWhileThePickedFileDownloads)
{
    FtpTestServer server(m_root.Path());
    ASSERT_NE(0, server.Port());
    ShortTimeout timeout(2);
    CMainWindow* window = StartProgram();
    // The dialogs are answered without being shown: the notice is the one
    // window that can come up.
    NewWindowWatch watch;
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE),
                  ExpectOpenRemote::Ftp(server.Address(), kFtpUser, kFtpPassword),
                  ExpectBrowser({{CFTPBrowser::ID_FILES, "stall.txt"}}),
                  ExpectRemoteMessage(window, "Error opening file."));
    EXPECT_TRUE(watch.Seen());
    EXPECT_TRUE(watch.Drawn()) << "the notice was up but never drawn";
}

// Entry point of the GUI tests: a wxApp on the (Xvfb) display, assertion
// failures turned into test failures, and unexpected modal dialogs refused.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_paths.h"
#include "background/background_work.h"
#include "gui/gui_test.h"
#include "platform/accessibility.h"
#include "storage/remote_messages.h"
#include "support/servers.h"
#include "support/temp_dir.h"
#include "support/wx_assert.h"
#include "vendorclient/browser.h"
#include "vendorclient/vendor_server.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

namespace
{

class TestApp : public wxApp
{
public:
    // Runs from CallOnInit in main, before the first test. It opens no window, so whatever a test
    // needs on screen it creates itself, and returning true lets main go on to run the tests.
    bool OnInit() override
    {
        SetAppName("Scribbix");
        // As the program ties its dialogs' lists to their labels.
        SetLabelTie(&Accessibility::SetLabelledBy);
        wxInitAllImageHandlers();
        // With the XDG layout the standard paths follow the XDG variables, which SetHome points
        // into a temporary folder.
        wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
        return true;
    }

protected:
    // The program's own folders, as the program finds them.
    wxAppTraits* CreateTraits() override { return CreateProgramTraits(); }
};

// A multiset, because two AllowModalDialog objects with the same title may be alive at once: each
// adds one entry and takes one away.
std::multiset<std::string> s_allowedModals;

// Any dialog no wxTEST_DIALOG expects ends the test's hope of passing instead
// of blocking the run.
class UnexpectedDialogHook : public wxModalDialogHook
{
protected:
    // Returning wxID_NONE lets the dialog appear. Another value becomes the result of ShowModal
    // without the dialog being shown, so unexpected code sees a Cancel. Hooks registered later are
    // asked first, which gives wxTEST_DIALOG its turn before this one.
    int Enter(wxDialog* dialog) override
    {
        if (s_allowedModals.count(dialog->GetTitle().utf8_string()))
            return wxID_NONE;
        ADD_FAILURE() << "Unexpected modal dialog: " << dialog->GetTitle().utf8_string()
                      << " (" << dialog->GetClassInfo()->GetClassName() << ")";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Replaced in each SetUp, so a test's home folder still exists during its TearDown.
std::unique_ptr<TempDir> s_home;

// The XDG variables are set as well as HOME, since a value inherited from the user's session would
// win over the default below HOME.
void SetHome(const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
}

} // namespace

// The condition is tested before the deadline, so one that already holds succeeds without handling
// any event. Each round empties the event queue and gives idle handlers one turn before looking
// again.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
    while (!condition())
    {
        if (wxGetLocalTimeMillis() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
    return true;
}

void PumpEvents(int ms)
{
    const wxLongLong deadline = wxGetLocalTimeMillis() + ms;
    // The clock is the condition, and the timeout is a second longer so that it does not end the
    // wait first: for 20 ms the limit is 1020 ms.
    PumpUntil([&] { return wxGetLocalTimeMillis() > deadline; }, ms + 1000);
}

// Unlike PumpUntil, runs a single iteration of the GLib main loop between two checks, so the
// condition can be caught in a state that emptying the whole queue would pass over.
bool StepUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const wxLongLong deadline = wxGetLocalTimeMillis() + timeoutMs;
    while (!condition())
    {
        if (wxGetLocalTimeMillis() > deadline)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            wxMilliSleep(2);
    }
    return true;
}

void ActivateWindow(wxWindow* window, decltype(&PumpUntil) wait)
{
    auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    // X refuses the focus to a window that is not viewable, so the window has to be on screen
    // first.
    wait([&] { return top->IsShownOnScreen(); }, 5000);
    GdkWindow* toplevel = gtk_widget_get_window(top->GetHandle());
    XSetInputFocus(GDK_WINDOW_XDISPLAY(toplevel), GDK_WINDOW_XID(toplevel), RevertToParent, CurrentTime);
    XSync(GDK_WINDOW_XDISPLAY(toplevel), False);
    wait([&] { return top->IsActive(); }, 5000);
    // With another wait function the extra pumping is left out, as it would run events the caller
    // wants to step through.
    if (wait == &PumpUntil)
        PumpEvents(20);
}

// Sends the message a window manager sends for its close button, so the window goes through its
// normal close handling and not straight to destruction.
void ClickCloseBox(wxWindow* window)
{
    GdkWindow* toplevel = gtk_widget_get_window(wxGetTopLevelParent(window)->GetHandle());
    Display* display = GDK_WINDOW_XDISPLAY(toplevel);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(toplevel);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, which is this process.
    XSendEvent(display, GDK_WINDOW_XID(toplevel), False, NoEventMask, &event);
    XFlush(display);
    PumpEvents(20);
}

void FocusForTyping(wxWindow* window)
{
    ActivateWindow(window);
    window->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == window; });
    PumpEvents(20);
}

class KeyUpCounter : public wxEventFilter
{
public:
    KeyUpCounter() { wxEvtHandler::AddFilter(this); }
    ~KeyUpCounter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        // Only the key itself counts, not the modifiers released after it.
        if (event.GetEventType() == wxEVT_KEY_UP)
        {
            const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
            if (code != WXK_CONTROL && code != WXK_SHIFT && code != WXK_ALT)
                ++m_keyUps;
        }
        return Event_Skip;
    }

    int m_keyUps = 0;
};

// Leaves the focus alone: the window to type into must already have it.
Keyboard::Keyboard() : m_counter(std::make_unique<KeyUpCounter>()) {}

Keyboard::Keyboard(wxWindow* window)
{
    FocusForTyping(window);
    m_counter = std::make_unique<KeyUpCounter>();
}

// Defined here, where KeyUpCounter is a complete type, as deleting it through the unique_ptr
// requires.
Keyboard::~Keyboard() = default;

void Keyboard::Key(int keycode, int modifiers)
{
    // Read before the key is sent, so that only a release that follows can satisfy the wait.
    const int before = m_counter->m_keyUps;
    wxUIActionSimulator().Char(keycode, modifiers);
    EXPECT_TRUE(PumpUntil([&] { return m_counter->m_keyUps > before; })) << "key " << keycode;
    PumpEvents(20);
}

void Keyboard::Type(const char* text)
{
    for (const char* c = text; *c; ++c)
        Key(*c);
}

// Waits a fixed time and not for the key's release, so it also suits a key that closes the window
// it goes to.
void PressKey(int keycode, int modifiers)
{
    wxUIActionSimulator().Char(keycode, modifiers);
    PumpEvents(50);
}

void DragMouse(const wxPoint& from, const wxPoint& to)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(from);
    PumpEvents(30);
    mouse.MouseDown();
    PumpEvents(30);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target: from x 10 to
        // 45 the first step is at 13 and the tenth at 45.
        mouse.MouseMove(wxPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        PumpEvents(30);
    }
    mouse.MouseUp();
    PumpEvents(50);
}

void ClickMouse(const wxPoint& at)
{
    // Two clicks in quick succession at about the same place would be one
    // double-click to GTK.
    static wxLongLong lastClick;
    static wxPoint lastPlace;
    if (std::abs(at.x - lastPlace.x) <= 8 && std::abs(at.y - lastPlace.y) <= 8)
        PumpUntil([] { return wxGetLocalTimeMillis() - lastClick > 600; });
    lastClick = wxGetLocalTimeMillis();
    lastPlace = at;
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    PumpEvents(30);
    mouse.MouseClick();
    PumpEvents(50);
}

void ClickOn(wxWindow* control)
{
    ClickMouse(control->GetScreenRect().GetPosition() + wxPoint(8, control->GetSize().y / 2));
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }));
}

void BringToFront(wxWindow* dialog)
{
    EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    PumpEvents(100);
    dialog->Raise();
    PumpEvents(20);
}

int PressReturnIn(wxDialog& dialog, const std::function<void()>& pick)
{
    const std::string title = dialog.GetTitle().utf8_string();
    // Needed before ShowModal: if the hook refused the dialog, ShowModal would return at once and
    // the queued steps would run later with references to things already gone.
    AllowModalDialog allow(title.c_str());
    // ShowModal blocks, so the steps are queued first and run inside the dialog's own event loop.
    wxTheApp->CallAfter([&] {
        BringToFront(&dialog);
        ActivateWindow(&dialog);
        pick();
        PressKey(WXK_RETURN);
        if (!PumpUntil([&] { return !dialog.IsModal(); }, 3000))
            dialog.EndModal(-2);
    });
    return dialog.ShowModal();
}

AllowModalDialog::AllowModalDialog(const char* title) : m_title(title)
{
    s_allowedModals.insert(title);
}

AllowModalDialog::~AllowModalDialog()
{
    // Erasing by iterator removes one entry; erasing by value would also drop those of other
    // objects with the same title.
    s_allowedModals.erase(s_allowedModals.find(m_title));
}

void GuiTest::SetUp()
{
    s_home = std::make_unique<TempDir>();
    m_home = s_home->Path();
    SetHome(m_home);
    // Set hands back the old configuration object, which is deleted so that the next one is
    // created from the new home folder.
    delete wxConfigBase::Set(nullptr);
    // Every main window checks for updates at start-up: not with a real
    // server, and never opening a real browser.
    SetVendorServer("127.0.0.1", static_cast<unsigned short>(UnusedPort()));
    SetBrowserLauncher([](const wxString& address) {
        ADD_FAILURE() << "Unexpected browser launch: " << address.utf8_string();
        return false;
    });
}

void GuiTest::TearDown()
{
    // Close every window the test left open so the next test starts clean.
    for (wxWindow* w : wxTopLevelWindows)
        w->Destroy();
    // Destroy only marks top-level windows for deletion, which happens in idle time, so events
    // must run before the test is over.
    PumpEvents(10);
    delete wxConfigBase::Set(nullptr);
}

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases before running them, with or without a display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Set before the toolkit starts, so that nothing done outside a test's SetUp touches the
    // user's real home.
    TempDir processHome;
    SetHome(processHome.Path());

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "The toolkit could not start (no display? DISPLAY=%s)\n",
                getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 1;
    }
    FailTestsOnWxAsserts();
    UnexpectedDialogHook hook;
    hook.Register();
    // Pending() and Dispatch() only work while an event loop is active.
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);

    const int rc = RUN_ALL_TESTS();

    hook.Unregister();
    // Comes before the toolkit is taken down, because work still running could use what
    // wxEntryCleanup frees.
    JoinBackgroundWork();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}

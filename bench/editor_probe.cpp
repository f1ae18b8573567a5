// The editor as users start it, reporting on stdout what the floor program
// reports ("loaded", "painted", "idle"), for the benchmark driver to time
// beside it. Built from the program's own application object; only the
// reports are added.
//
//   editor_probe [file]           start-up, with the file from the command line
//   editor_probe file --open      start empty, then File > Open of the file
//   editor_probe file --typing    keys and scrolling while the text is laid out
// (the program itself ignores arguments after the first).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include "app/main_app.h"
#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"

namespace
{

using Clock = std::chrono::steady_clock;

void Report(const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Answers the open dialog with the file, as a user picking it would.
class PickFile : public wxModalDialogHook
{
public:
    explicit PickFile(const wxString& path) : m_path(path) {}

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        {
            files->SetPath(m_path);
            return wxID_OK;
        }
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_path;
};

enum class Mode { Start, Open, Typing };

class ProbeApp : public CMainApp
{
public:
    bool OnInit() override
    {
        if (argc > 2)
        {
            m_mode = wxString(argv[2]) == "--open" ? Mode::Open : Mode::Typing;
            m_file = argv[1];
            // Opened later, through the menu.
            if (m_mode == Mode::Open)
                argc = 1;
        }
        if (!CMainApp::OnInit())
            return false;
        m_window = dynamic_cast<CMainWindow*>(GetTopWindow());
        if (!m_window)
            return false;
        if (m_mode != Mode::Open)
            Report("loaded");
        Watch();
        g_idle_add_full(G_PRIORITY_LOW, &ProbeApp::OnLowIdle, this, nullptr);
        return true;
    }

private:
    // Frames drawn and text changes, from the toolkit itself.
    void Watch()
    {
        GtkWidget* top = m_window->GetHandle();
        auto connect = [](GtkWidget* widget, gpointer self) {
            GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(widget));
            g_signal_connect(clock, "after-paint", G_CALLBACK(&ProbeApp::OnAfterPaint), self);
        };
        if (gtk_widget_get_realized(top))
            connect(top, this);
        else
            g_signal_connect(top, "realize", G_CALLBACK(+connect), this);
    }

    static void OnAfterPaint(GdkFrameClock*, gpointer data)
    {
        auto* self = static_cast<ProbeApp*>(data);
        if (!self->m_painted)
        {
            self->m_painted = true;
            if (self->m_mode != Mode::Open || self->m_openStarted)
                Report("painted");
            if (self->m_mode == Mode::Typing)
                self->StartTyping();
        }
        if (self->m_waitingForFrame && self->m_changed)
        {
            self->m_waitingForFrame = false;
            self->m_latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - self->m_keyTime).count());
        }
    }

    static void OnChanged(gpointer data) { static_cast<ProbeApp*>(data)->m_changed = true; }

    static gboolean OnLowIdle(gpointer data)
    {
        auto* self = static_cast<ProbeApp*>(data);
        if (!self->m_painted)
            return G_SOURCE_CONTINUE;
        if (self->m_mode == Mode::Open && !self->m_openStarted)
        {
            self->m_openStarted = true;
            self->m_painted = false;
            Report("openstart");
            PickFile pick(self->m_file);
            pick.Register();
            wxCommandEvent open(wxEVT_MENU, ID_OPEN);
            self->m_window->ProcessWindowEvent(open);
            pick.Unregister();
            return G_SOURCE_CONTINUE;
        }
        if (self->m_mode == Mode::Typing && !self->m_keysDone)
        {
            // The layout ended before the keys did; they go on regardless.
            self->m_idleSeen = true;
            return G_SOURCE_CONTINUE;
        }
        Report("idle");
        _exit(0);
    }

    // Keys typed while the text is still being laid out, each timed from the
    // key to the first frame drawn after the text changed; then scrolling to
    // the end and back, timed to the frame after the view moved.
    void StartTyping()
    {
        CCustomTextCtrl* editor = m_window->GetCurrentEditor();
        if (!editor)
            return;
        GdkWindow* toplevel = gtk_widget_get_window(m_window->GetHandle());
        XSetInputFocus(GDK_WINDOW_XDISPLAY(toplevel), GDK_WINDOW_XID(toplevel), RevertToParent,
                       CurrentTime);
        editor->SetFocus();
        GtkWidget* widget = editor->GetHandle();
        if (GTK_IS_SCROLLED_WINDOW(widget))
        {
            GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget));
            g_signal_connect_swapped(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "changed",
                                     G_CALLBACK(&ProbeApp::OnChanged), this);
            g_signal_connect_swapped(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)),
                                     "value-changed", G_CALLBACK(&ProbeApp::OnChanged), this);
        }
        // An ordinary source: it runs between the layout's steps.
        g_timeout_add(20, &ProbeApp::OnTypingTimer, this);
    }

    static gboolean OnTypingTimer(gpointer data)
    {
        return static_cast<ProbeApp*>(data)->TypeOne() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }

    // A real key press through the display, as the keyboard makes it. (The
    // toolkit's simulator waits for every pending event first, the layout's too.)
    void Press(KeySym key, bool control)
    {
        Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(m_window->GetHandle()));
        const KeyCode code = XKeysymToKeycode(display, key);
        const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
        if (control)
            XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
        XFlush(display);
    }

    bool TypeOne()
    {
        if (m_waitingForFrame)
        {
            // A key that never showed counts as two seconds.
            if (Clock::now() - m_keyTime < std::chrono::seconds(2))
                return true;
            m_waitingForFrame = false;
            m_latencies.push_back(2000);
        }
        const size_t keys = 200, scrolls = 10;
        const size_t done = m_latencies.size();
        if (done == keys + scrolls)
        {
            Summarise(keys);
            m_keysDone = true;
            return false;
        }
        m_changed = false;
        m_waitingForFrame = true;
        m_keyTime = Clock::now();
        if (done < keys)
            Press(XK_a + KeySym(done % 26), false);
        else
            Press((done - keys) % 2 == 0 ? XK_End : XK_Home, true);
        return true;
    }

    void Summarise(size_t keys)
    {
        std::vector<double> typed(m_latencies.begin(), m_latencies.begin() + long(keys));
        std::vector<double> scrolled(m_latencies.begin() + long(keys), m_latencies.end());
        std::sort(typed.begin(), typed.end());
        std::sort(scrolled.begin(), scrolled.end());
        std::printf("typing %.1f %.1f %.1f\n", typed[typed.size() / 2],
                    typed[typed.size() * 99 / 100], typed.back());
        std::printf("scrolling %.1f %.1f\n", scrolled[scrolled.size() / 2], scrolled.back());
        std::printf("laid-out-before-the-last-key %d\n", int(m_idleSeen));
        std::fflush(stdout);
    }

    Mode m_mode = Mode::Start;
    wxString m_file;
    CMainWindow* m_window = nullptr;
    bool m_painted = false;
    bool m_openStarted = false;
    bool m_waitingForFrame = false;
    bool m_keysDone = false;
    bool m_idleSeen = false;
    bool m_changed = false;
    Clock::time_point m_keyTime;
    std::vector<double> m_latencies;
};

} // namespace

// The program's own entry point, with the probe as its application object.
CMainApp& wxGetApp()
{
    return *static_cast<CMainApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv)
{
    wxApp::SetInstance(new ProbeApp);
    return wxEntry(argc, argv);
}

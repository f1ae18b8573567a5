// The editor as users start it, reporting on stdout what the floor program
// reports ("loaded", "painted", "idle"), for the benchmark driver to time
// beside it. Built from the program's own application object; only the
// reports are added.
//
//   editor_probe [file]           start-up, with the file from the command line
//   editor_probe file --open      start empty, then File > Open of the file
//   editor_probe file --typing    keys and scrolling while the text is laid out
//   editor_probe file --typing-after  the same once it is laid out, with rests
//   editor_probe file --script    start empty, then the first Scripts menu command
//                                 (the driver installs the script; the file is unused)
// (the program itself ignores arguments after the first).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include "app/main_app.h"
#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"
#include "bench/typing_probe.h"

namespace
{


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

enum class Mode { Start, Open, Typing, TypingAfter, Script };

class ProbeApp : public CMainApp
{
public:
    bool OnInit() override
    {
        if (argc > 2)
        {
            const wxString mode = argv[2];
            m_mode = mode == "--open"           ? Mode::Open
                   : mode == "--script"         ? Mode::Script
                   : mode == "--typing-after"   ? Mode::TypingAfter
                                                : Mode::Typing;
            m_file = argv[1];
            // Opened later, through the menu, or not at all.
            if (m_mode == Mode::Open || m_mode == Mode::Script)
                argc = 1;
        }
        if (!CMainApp::OnInit())
            return false;
        m_window = dynamic_cast<CMainWindow*>(GetTopWindow());
        if (!m_window)
            return false;
        if (m_mode != Mode::Open && m_mode != Mode::Script)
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
            if ((self->m_mode != Mode::Open && self->m_mode != Mode::Script) || self->m_openStarted)
                Report("painted");
            if (self->m_mode == Mode::Typing)
                self->StartTyping();
        }
    }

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
        if (self->m_mode == Mode::Script && !self->m_openStarted)
        {
            self->m_openStarted = true;
            self->m_painted = false;
            Report("openstart");
            wxCommandEvent command(wxEVT_MENU, ID_SCRIPT_MENU_FIRST);
            self->m_window->ProcessWindowEvent(command);
            return G_SOURCE_CONTINUE;
        }
        if (self->m_mode == Mode::TypingAfter && !self->m_keysStarted)
        {
            self->m_keysStarted = true;
            self->m_probe.pauseEvery = TYPING_PAUSE_EVERY;
            self->m_probe.pauseMs = TYPING_PAUSE_MS;
            self->StartTyping();
            return G_SOURCE_CONTINUE;
        }
        if ((self->m_mode == Mode::Typing || self->m_mode == Mode::TypingAfter) &&
            !self->m_keysDone)
        {
            // The layout ended before the keys did; they go on regardless.
            self->m_idleSeen = true;
            return G_SOURCE_CONTINUE;
        }
        Report("idle");
        _exit(0);
    }

    // Keys typed while the text is still being laid out, measured as the
    // floor measures them.
    void StartTyping()
    {
        CCustomTextCtrl* editor = m_window->GetCurrentEditor();
        if (!editor)
            return;
        editor->SetFocus();
        GtkWidget* widget = editor->GetHandle();
        if (GTK_IS_SCROLLED_WINDOW(widget))
            widget = gtk_bin_get_child(GTK_BIN(widget));
        TypingProbeStart(&m_probe, widget, &ProbeApp::OnKeysDone, this);
    }

    static void OnKeysDone(void* data)
    {
        auto* self = static_cast<ProbeApp*>(data);
        std::printf("laid-out-before-the-last-key %d\n", int(self->m_idleSeen));
        std::fflush(stdout);
        self->m_keysDone = true;
    }

    Mode m_mode = Mode::Start;
    wxString m_file;
    CMainWindow* m_window = nullptr;
    bool m_painted = false;
    bool m_openStarted = false;
    bool m_keysDone = false;
    bool m_keysStarted = false;
    bool m_idleSeen = false;
    TypingProbe m_probe{};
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

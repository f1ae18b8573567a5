// Start-up of a plain wxWidgets frame holding one multi-line wxTextCtrl, the
// other floor of the editor's start-up; reports as floor.c does.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace
{

// Set by the paint handler and read by the idle one; both run on the main loop's thread, so a
// plain bool will do.
bool s_painted = false;

void Report(const char* what)
{
    std::printf("%s\n", what);
    // _exit does not flush stdio, so each line has to be out before it.
    std::fflush(stdout);
}

class FloorApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "floor", wxPoint(50, 50), wxSize(550, 400));
        new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxTE_MULTILINE | wxTE_RICH2);
        frame->Show();
        Report("loaded");
        // The GDK window exists only once the frame is realized, hence after Show.
        GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
        g_signal_connect(gdk_window_get_frame_clock(window), "after-paint",
                         G_CALLBACK(+[](GdkFrameClock*, gpointer) {
                             // The signal comes with every frame; only the first is reported.
                             if (!s_painted)
                                 Report("painted");
                             s_painted = true;
                         }),
                         nullptr);
        // Low priority lets pending layout and drawing go first. Staying installed until s_painted
        // is set keeps "idle" after "painted".
        g_idle_add_full(G_PRIORITY_LOW, [](gpointer) -> gboolean {
            if (!s_painted)
                return G_SOURCE_CONTINUE;
            Report("idle");
            // Ends the process at once, with no window teardown.
            _exit(0);
        }, nullptr, nullptr);
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(FloorApp);

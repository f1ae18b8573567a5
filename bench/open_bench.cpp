// Opening a 1,000,000-line file (about 40 MB) with line numbering on, timed
// beside a bare text control taking the same text in the same run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"
#include "storage/text_format.h"

namespace
{

constexpr int kLines = 1000000;
// The most that opening may take, as a multiple of the bare control's time to the painted window.
constexpr double kTarget = 1.5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Sets up the library only and makes no window: main builds the windows to be timed one after
// another and pumps their events through Settle.
class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetAppName("Scribbix");
        wxInitAllImageHandlers();
        wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
        return true;
    }
};

// Lines of about 40 bytes, CR LF between them, none after the last.
std::string MakeDocument()
{
    std::string bytes;
    bytes.reserve(size_t(kLines) * 42);
    char line[64];
    for (int k = 1; k <= kLines; ++k)
    {
        // Seven digits and 34 characters make 41 bytes, 43 with CR LF, so a line fits the buffer
        // and the document comes to 42,999,998 bytes.
        const int n = std::snprintf(line, sizeof line, "%07d the quick brown fox jumps over it%s", k,
                                    k < kLines ? "\r\n" : "");
        bytes.append(line, size_t(n));
    }
    return bytes;
}

// Until the window has been painted with what it now holds.
void Paint(wxWindow* window)
{
    // Refresh only marks the window as needing a repaint; Update asks for it now, so the painting
    // falls inside the caller's timing.
    window->Refresh();
    window->Update();
}

// Until the toolkit has nothing left to do, the text's whole layout included.
void Settle()
{
    // Checked once a pass, after the queue has been drained; once it has passed, Settle returns
    // just as if the toolkit were idle.
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(5);
    for (;;)
    {
        wxTheApp->ProcessPendingEvents();
        bool busy = false;
        while (wxTheApp->Pending())
        {
            wxTheApp->Dispatch();
            busy = true;
        }
        // Idle handlers may ask for more idle time forever; only the
        // toolkit's own queue (layout, drawing) decides.
        wxTheApp->ProcessIdle();
        // A pass that dispatched anything is followed by another even if the queue is now empty,
        // since the idle handling just run may have led to more work.
        if ((!busy && !wxTheApp->Pending()) || Clock::now() > deadline)
            return;
    }
}

void WaitShown(wxWindow* window)
{
    while (!window->IsShownOnScreen())
    {
        // Dispatch waits for an event when there is none, so this does not spin.
        wxTheApp->Dispatch();
    }
    Settle();
}

struct Timing
{
    // Both times count from the same start, so settled includes shown.
    double shown;   // the call returned and the window was painted
    double settled; // the toolkit went idle
};

Timing TimeBare(const wxString& text, bool append = false)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxPoint(50, 50), wxSize(550, 400));
    auto* control = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_NOHIDESEL | wxTE_RICH2 |
                                       wxALWAYS_SHOW_SB | wxHSCROLL | wxVSCROLL);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(control, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    WaitShown(frame);

    // Started only once the empty window has settled, which keeps its creation out of the figures.
    const Clock::time_point start = Clock::now();
    if (append)
        control->AppendText(text);
    else
        control->ChangeValue(text);
    Paint(frame);
    Timing timing{Seconds(start), 0};
    Settle();
    timing.settled = Seconds(start);

    // Not an exact match, because the column's text ends in a newline and so gives 1,000,001 lines
    // where the document gives 1,000,000.
    if (control->GetNumberOfLines() < kLines)
        std::fprintf(stderr, "bare control holds %d lines\n", control->GetNumberOfLines());
    // Destroy only schedules the deletion; the idle handling in Settle carries it out, so this
    // window does not burden the next measurement.
    frame->Destroy();
    Settle();
    return timing;
}

Timing TimeScribbix(const wxString& path, bool lineNumbering)
{
    wxMemoryInputStream empty("", 0);
    // Read from an empty stream, so no settings on disk influence the run.
    auto* config = new wxFileConfig(empty);
    config->Write("LineNumbering", lineNumbering ? 1L : 0L);
    config->Write("file1", path);
    // Set hands back the previous config, now ours to delete. On the second call that is the first
    // call's, whose window is already destroyed.
    delete wxConfigBase::Set(config);

    static wchar_t arg0[] = L"scribbix";
    // Static, so the pointers given to the window stay valid after this function returns.
    static wchar_t* argv[] = {arg0, nullptr};
    auto* window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), 1, argv);
    window->Show();
    WaitShown(window);

    // Opening from the recent-file list: no dialog, the same load as Open.
    const Clock::time_point start = Clock::now();
    wxCommandEvent open(wxEVT_MENU, ID_RECENT_FIRST);
    // Handled before the call returns, so what the handler does itself counts towards shown.
    window->ProcessWindowEvent(open);
    Paint(window);
    Timing timing{Seconds(start), 0};
    Settle();
    timing.settled = Seconds(start);

    const CDocumentTab* doc = window->GetCurrentDocument();
    // The column has one line more than the text, the empty one after its last newline.
    if (doc->m_editor->GetNumberOfLines() != kLines || doc->m_shownLines != kLines ||
        doc->m_lineNumbers->GetNumberOfLines() != kLines + 1)
        std::fprintf(stderr, "editor holds %d lines, column %d numbers\n",
                     doc->m_editor->GetNumberOfLines(), doc->m_shownLines);
    window->Destroy();
    Settle();
    return timing;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // Must come before wxEntryStart, which uses an application object that already exists.
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    {
        wxGUIEventLoop loop;
        // The loop is never run, but Pending and Dispatch work on the active loop; without one
        // Settle would find nothing to do.
        wxEventLoopActivator activate(&loop);

        const wxString dir = wxFileName::CreateTempFileName("scribbix-bench");
        // The call above created a file to claim a unique name; it has to go before a folder can
        // take that name.
        wxRemoveFile(dir);
        wxMkdir(dir);
        const wxString path = dir + "/million.txt";
        const std::string bytes = MakeDocument();
        {
            wxFile file(path, wxFile::write);
            file.Write(bytes.data(), bytes.size());
        }
        std::string utf8;
        const Clock::time_point readStart = Clock::now();
        LoadTextFileUtf8(path, utf8);
        const double read = Seconds(readStart);
        wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
        // Frees the decoded copy, so it does not take up memory during the timings.
        utf8.clear();
        utf8.shrink_to_fit();
        // What the column holds, taken by a bare control the same way.
        std::string numbers;
        for (int k = 1; k <= kLines; ++k)
            numbers += std::to_string(k) + " \n";
        const Timing column = TimeBare(wxString::FromAscii(numbers.data(), numbers.size()), true);

        std::printf("open_bench: %d lines, %.1f MB, line numbering on\n", kLines, bytes.size() / 1e6);
        const Timing bare = TimeBare(text);
        text.clear();
        // With the column hidden (it is still filled), for where the time goes.
        const Timing plain = TimeScribbix(path, false);
        const Timing ours = TimeScribbix(path, true);
        std::printf("  %-38s %10s %10s\n", "", "shown (s)", "idle (s)");
        std::printf("  %-38s %10.2f %10.2f\n", "bare text control, text in memory", bare.shown, bare.settled);
        std::printf("  %-38s %10.2f\n", "reading and decoding the file", read);
        std::printf("  %-38s %10.2f %10.2f\n", "bare text control, the column's text", column.shown,
                    column.settled);
        std::printf("  %-38s %10.2f %10.2f\n", "open, line numbering off", plain.shown, plain.settled);
        std::printf("  %-38s %10.2f %10.2f\n", "open, line numbering on", ours.shown, ours.settled);
        // Our time includes reading the file, the bare control's does not: 2.8 s against 2.0 s
        // gives 1.40, met; 3.2 s gives 1.60, missed. The idle ratio is printed but not judged.
        const double ratio = ours.shown / bare.shown;
        std::printf("  ratio %.2f (shown), %.2f (idle); target at most %.1f: %s\n", ratio,
                    ours.settled / bare.settled, kTarget, ratio <= kTarget ? "met" : "MISSED");

        wxRemoveFile(path);
        wxRmdir(dir);
    }
    // Called by hand because wxEntry, which would normally do it, is not used here.
    wxTheApp->OnExit();
    wxEntryCleanup();
    // A missed target shows only in the printed text, not in the exit status.
    return 0;
}

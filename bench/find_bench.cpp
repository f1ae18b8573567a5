// Speed of Find Next in a 50 MB document, of Replace All of 100,000 matches
// in a 10 MB one with the line-number column on, and of saving 50 MB. Run
// under Xvfb.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <glib.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/fdrepdlg.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "bench/bench_app.h"
#include "editor/custom_text_ctrl.h"
#include "mainwindow/main_window.h"
#include "platform/text_view.h"
#include "settings/settings_keys.h"
#include "storage/document_choosers.h"
#include "storage/file_stream.h"

namespace
{


// Times searching, replacing and saving in a real main window, driven by the same events the find
// dialog sends. Each benchmark builds its own window, fills the editor with generated text, runs
// each targeted operation three times and adds the fastest run to s_results, which main prints as
// a table at the end. The settings store has to be in place before a window is built, and events
// are pumped between steps so that leftover window work does not fall into the next measurement.
double CpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2500. The
    // clock adds up all threads of the process, so this figure can exceed the wall time.
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// Wall-clock time; the processor time of this process goes to `cpu`, a
// steadier figure on a machine shared with other work.
double Milliseconds(const std::function<void()>& work, double* cpu = nullptr)
{
    const double cpuStart = CpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (cpu)
        *cpu = CpuMilliseconds() - cpuStart;
    return wall;
}

// One figure with an absolute target, for the table printed at the end.
struct Result
{
    std::string name;
    double wall, cpu, target;
    // Beside a row without a target: what it is for.
    const char* note = "the floor of any search";
};
std::vector<Result> s_results;

void PrintResults()
{
    std::printf("\nfind_bench: best of 3 runs, milliseconds (processor time beside the wall "
                "clock: the steadier figure on a shared machine)\n");
    std::printf("%-52s | %8s %8s | %8s | %s\n", "", "wall", "cpu", "target", "");
    for (const Result& r : s_results)
    {
        if (r.target <= 0)
        {
            std::printf("%-52s | %8.0f %8.0f | %8s | %s\n", r.name.c_str(), r.wall, r.cpu, "-",
                        r.note);
            continue;
        }
        std::printf("%-52s | %8.0f %8.0f | %8.0f | %s\n", r.name.c_str(), r.wall, r.cpu, r.target,
                    r.wall < r.target ? "met" : r.cpu < r.target ? "met in cpu time" : "MISSED");
    }
}

// Handling one kind of event can queue the other, so posted events and toolkit events are drained
// in turn. The fixed 20 rounds make it end even if handlers keep posting.
void Pump()
{
    for (int i = 0; i < 20; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
    }
}

// Runs the program's loop until nothing has been waiting for 300 ms, as the
// toolkit's frames and its layout from idle time come on their own clock;
// the time until the last thing ran, in milliseconds, and the processor
// time to then in `cpu`.
double PumpToIdle(double* cpu)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    Clock::time_point busy = start;
    std::clock_t cpuBusy = cpuStart;
    while (Clock::now() - busy < std::chrono::milliseconds(300))
    {
        wxTheApp->ProcessPendingEvents();
        if (g_main_context_iteration(nullptr, FALSE))
        {
            busy = Clock::now();
            cpuBusy = std::clock();
        }
        else
            wxMilliSleep(1);
    }
    *cpu = double(cpuBusy - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    return std::chrono::duration<double, std::milli>(busy - start).count();
}

void Send(CMainWindow* window, wxEventType type, const wxString& find, int flags,
          const wxString& replace = "")
{
    wxFindDialogEvent event(type, wxID_ANY);
    event.SetFlags(flags);
    event.SetFindString(find);
    event.SetReplaceString(replace);
    // Handled before the call returns, so timing Send covers the window's whole response.
    window->ProcessWindowEvent(event);
}

// Lines of 100 characters, each holding `word` once.
wxString MakeDocument(long lines, const wxString& word)
{
    const wxString filler = "The quick brown fox jumps over the lazy dog while ";
    wxString line = filler + word + " ";
    // The filler is 50 characters, so "word" and its space make 55, 44 x's bring it to 99 and the
    // line feed to 100. A word longer than 48 characters would make the unsigned subtraction wrap
    // round.
    line += wxString('x', 99 - line.length()) + "\n";
    wxString text;
    text.reserve(size_t(lines) * line.length());
    for (long i = 0; i < lines; ++i)
        text += line;
    return text;
}

CMainWindow* MakeWindow()
{
    auto* window = NewBenchWindow();
    window->Show();
    Pump();
    return window;
}

void BenchFindNext(CAnswerDialogs& dialogs)
{
    CMainWindow* window = MakeWindow();
    CCustomTextCtrl* editor = window->GetCurrentEditor();
    wxString text = MakeDocument(500000, "word"); // 50 MB
    const long length = long(text.length());
    text += "target\n";
    const double load = Milliseconds([&] { editor->ChangeValue(text); });
    Pump();
    std::printf("find: %ld characters loaded in %.0f ms\n", editor->GetLastPosition(), load);

    editor->SetSelection(length - 1000, length - 1000);
    double cpu = 0;
    double ms = Milliseconds([&] { Send(window, wxEVT_FIND_NEXT, "target", wxFR_DOWN); }, &cpu);
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    std::printf("Find Next, match 1 KB after the caret near the end: %.1f ms, cpu %.1f ms "
                "(found at %ld)\n", ms, cpu, from);
    Pump();

    editor->SetSelection(length - 100000, length - 100000);
    dialogs.m_shown = 0;
    ms = Milliseconds([&] { Send(window, wxEVT_FIND_NEXT, "absent", wxFR_DOWN); }, &cpu);
    std::printf("Find Next, no match in the last 100 KB: %.1f ms, cpu %.1f ms (%d message)\n",
                ms, cpu, dialogs.m_shown);

    editor->SetSelection(length - 1000, length - 1000);
    ms = Milliseconds([&] { Send(window, wxEVT_FIND_NEXT, "WORD", 0); }, &cpu);
    std::printf("Find Next backwards, ignoring case, match just before: %.1f ms, cpu %.1f ms\n",
                ms, cpu);
    Pump();

    // Only reading the whole text out of the widget, in the pieces a search
    // reads: no search can cost less.
    double best = 1e9, bestCpu = 0;
    for (int i = 0; i < 3; ++i)
    {
        size_t bytes = 0;
        ms = Milliseconds(
            [&] {
                TextView::ReadUtf8(editor, 0, 64 * 1024, [&](long, const char*, size_t size) {
                    bytes += size;
                    return true;
                });
            },
            &cpu);
        if (ms < best)
            best = ms, bestCpu = cpu;
    }
    s_results.push_back({"reading the 50 MB out of the widget, no search", best, bestCpu, 0});

    // The best of three: the figure the machine allows, with other work beside it.
    best = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        editor->SetSelection(0, 0);
        ms = Milliseconds(
            [&] { Send(window, wxEVT_FIND_NEXT, "target", wxFR_DOWN | wxFR_MATCHCASE); }, &cpu);
        if (ms < best)
            best = ms, bestCpu = cpu;
    }
    editor->GetSelection(&from, &to);
    std::printf("Find Next over the whole 50 MB to a match at the end, matching case: %.0f ms, "
                "cpu %.0f ms (found at %ld); target 50 ms: %s\n",
                best, bestCpu, from, best < 50 ? "met" : "MISSED");
    s_results.push_back({"Find Next over 50 MB to the end, matching case", best, bestCpu, 50});
    best = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        editor->SetSelection(0, 0);
        ms = Milliseconds([&] { Send(window, wxEVT_FIND_NEXT, "TARGET", wxFR_DOWN); }, &cpu);
        if (ms < best)
            best = ms, bestCpu = cpu;
    }
    std::printf("the same, ignoring case: %.0f ms, cpu %.0f ms; target 100 ms: %s\n", best,
                bestCpu, best < 100 ? "met" : "MISSED");
    s_results.push_back({"Find Next over 50 MB to the end, ignoring case", best, bestCpu, 100});
    Pump();

    // Letters beyond ASCII are lower-cased one by one, not eight bytes at once.
    wxString line = L"\u00dcber \u00c4pfel, \u00e9cole, \u03a9mega und \u00c4rger: ";
    while (line.length() < 99)
        line += line;
    line = line.Left(99) + "\n";
    wxString letters;
    letters.reserve(line.length() * 500000 + 7);
    for (long i = 0; i < 500000; ++i)
        letters += line;
    letters += "target\n";
    editor->ChangeValue(letters);
    Pump();
    best = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        editor->SetSelection(0, 0);
        ms = Milliseconds([&] { Send(window, wxEVT_FIND_NEXT, "TARGET", wxFR_DOWN); }, &cpu);
        if (ms < best)
            best = ms, bestCpu = cpu;
    }
    editor->GetSelection(&from, &to);
    std::printf("the same over letters beyond ASCII: %.0f ms, cpu %.0f ms (found at %ld)\n", best,
                bestCpu, from);
    s_results.push_back({"  the same over letters beyond ASCII", best, bestCpu, 0, "beside the row above"});
    Pump();

    // Saving it: encoding and writing the whole file, flushed to disk.
    const wxString path = wxFileName::CreateTempFileName("scribbix-save");
    CFileStream stream(path);
    editor->ChangeValue(text);
    best = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        ms = Milliseconds(
            [&] { stream.Save(DialogStreamUser(), CMainWindow::TextToSave(editor)); }, &cpu);
        if (ms < best)
            best = ms, bestCpu = cpu;
    }
    std::printf("Save of %.0f MB: %.0f ms, cpu %.0f ms; target 500 ms: %s\n",
                double(wxFileName::GetSize(path).ToDouble()) / 1e6, best, bestCpu,
                best < 500 ? "met" : "MISSED");
    s_results.push_back({"Save of 50 MB", best, bestCpu, 500});
    wxRemoveFile(path);
    window->Destroy();
    Pump();
}

void BenchReplaceAll(CAnswerDialogs& dialogs)
{
    WriteSwitch(*wxConfigBase::Get(), kLineNumberingKey, true);
    CMainWindow* window = MakeWindow();
    CCustomTextCtrl* editor = window->GetCurrentEditor();
    editor->ChangeValue(MakeDocument(100000, "needle")); // 10 MB, 100,000 matches
    window->UpdateLineNumbers();
    double loadCpu = 0;
    const double load = PumpToIdle(&loadCpu);
    std::printf("replace: laid out in %.0f ms, cpu %.0f ms\n", load, loadCpu);
    std::printf("replace: %ld characters, %d lines, line numbers %s\n", editor->GetLastPosition(),
                editor->GetNumberOfLines(), window->IsLineNumbering() ? "on" : "off");

    // Replaced and undone three times, the best kept.
    double best = 1e9, bestCpu = 0, bestIdle = 1e9, bestIdleCpu = 0;
    for (int i = 0; i < 3; ++i)
    {
        editor->SetSelection(0, 0);
        dialogs.m_shown = 0;
        double cpu = 0;
        const double ms = Milliseconds(
            [&] { Send(window, wxEVT_FIND_REPLACE_ALL, "needle", wxFR_DOWN, "pin"); }, &cpu);
        // The toolkit lays the changed lines out again once the program is
        // idle: until then the user waits as well.
        double layoutCpu = 0;
        const double layout = PumpToIdle(&layoutCpu);
        std::printf("Replace All of 100,000 matches: %.0f ms, cpu %.0f ms, then %.0f ms (cpu %.0f "
                    "ms) to idle (%d message, %ld characters after)\n",
                    ms, cpu, layout, layoutCpu, dialogs.m_shown, editor->GetLastPosition());
        if (ms < best)
            best = ms, bestCpu = cpu;
        if (ms + layout < bestIdle)
            bestIdle = ms + layout, bestIdleCpu = cpu + layoutCpu;
        const double undo = Milliseconds([&] { editor->Undo(); }, &cpu);
        const double undoLayout = PumpToIdle(&layoutCpu);
        std::printf("its undo: %.0f ms, cpu %.0f ms, then %.0f ms (cpu %.0f ms) to idle (%ld "
                    "characters after)\n", undo, cpu, undoLayout, layoutCpu,
                    editor->GetLastPosition());
    }
    s_results.push_back({"Replace All of 100,000 matches in 10 MB, line numbers", best, bestCpu,
                         500});
    s_results.push_back({"the same, until idle after the new layout", bestIdle, bestIdleCpu, 0,
                         "replace_bench times it from outside beside mousepad"});
    Pump();
    window->Destroy();
    Pump();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!StartBenchToolkit(argc, argv))
        return 1;
    UseEmptySettings();
    CAnswerDialogs& dialogs = static_cast<BenchApp*>(wxTheApp)->m_dialogs;

    // "find" or "replace" runs only that part (for a profiler).
    const std::string only = argc > 1 ? argv[1] : "";
    // Find goes first because the replace benchmark leaves line numbering switched on in the
    // settings store they share. Any other word runs neither and prints an empty table.
    if (only.empty() || only == "find")
        BenchFindNext(dialogs);
    if (only.empty() || only == "replace")
        BenchReplaceAll(dialogs);
    PrintResults();

    // Set() hands back the store it replaces, and the caller has to delete it.
    delete wxConfigBase::Set(nullptr);
    // The toolkit was started by hand rather than through wxEntry, so its closing steps are called
    // by hand too; OnExit takes the dialog hook off while the application object still exists.
    wxTheApp->OnExit();
    wxEntryCleanup();
    // A missed target shows only in the table and does not change the exit code.
    return 0;
}

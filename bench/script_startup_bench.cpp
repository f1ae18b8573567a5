// Start-up with 0 and with 20 installed scripts: the whole main window's
// construction, and the script engine's own share (starting the interpreter
// and importing the scripts) with its finalisation at exit.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include "bench/bench_app.h"
#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"
#include "scripting/script_engine.h"

namespace
{

// An odd count, so Median picks a true middle value: with 15 sorted times it is values[7], with
// seven on each side.
constexpr int kRounds = 15;
// Compared in main with the sum of two medians of processor time, engine start plus finalisation.
// The main window's time is printed but not judged.
constexpr double kTargetMs = 100;

using Clock = std::chrono::steady_clock;

// Wall-clock time, so it also counts time spent waiting or while other programs hold the
// processor.
double Milliseconds(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The process's processor time: what the start-up costs whatever else the
// machine is doing at the time.
double CpuMilliseconds(std::clock_t from)
{
    return double(std::clock() - from) * 1000.0 / CLOCKS_PER_SEC;
}


// Needs an active event loop, which main provides, because Pending and Dispatch go through it. The
// idle pass at the end is also where wxWidgets deletes top-level windows on which Destroy was
// called.
void Settle()
{
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

// A typical small script: a few functions, a menu item, a standard module.
void WriteScripts(const wxString& scriptsFolder, int count)
{
    // Clearing the folder first makes the number of scripts exactly count, whatever an earlier
    // call left; a count of 0 leaves it empty.
    wxFileName::Rmdir(scriptsFolder, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(scriptsFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (int k = 1; k <= count; ++k)
    {
        // For k = 3 this gives Script03, and the script becomes Script03/sx_Script03.py.
        const wxString name = wxString::Format("Script%02d", k);
        wxMkdir(scriptsFolder + "/" + name);
        wxFFile file(scriptsFolder + "/" + name + "/sx_" + name + ".py", "w");
        // The text is a format string: its two %s take the name for GetName and for the menu item,
        // so any other percent sign added to the script must be doubled.
        file.Write(wxString::Format("import re\n"
                                    "import scribbix\n"
                                    "def run():\n"
                                    "    scribbix.SetSelectionText(re.sub(r'\\s+', ' ', scribbix.GetSelectionText()))\n"
                                    "def GetName():\n    return '%s'\n"
                                    "def GetAuthor():\n    return 'Bench'\n"
                                    "def GetDescription():\n    return 'Squeezes spaces'\n"
                                    "def Init():\n"
                                    "    scribbix.AddMenuItem('Bench/%s', run)\n"
                                    "    return 1\n",
                                    name, name));
    }
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; with an even
// count the upper of the two middle values is returned.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each field is a median over kRounds, in milliseconds. TimeStartUp fills them by position, so the
// field order must match its return statement.
struct Timing
{
    double window;    // constructing the main window, scripts included
    double engine;    // the engine alone: interpreter start and the imports
    double engineCpu; // the same in processor time
    double finalise;  // the engine's destruction at exit
    double finaliseCpu;
};

// Expects WriteScripts to have put the same number of scripts in place; the argument is used only
// to check what was loaded.
Timing TimeStartUp(int scripts)
{
    std::vector<double> window, engine, engineCpu, finalise, finaliseCpu;
    for (int round = 0; round < kRounds; ++round)
    {
        UseEmptySettings();
        Clock::time_point start = Clock::now();
        auto* frame = NewBenchWindow();
        window.push_back(Milliseconds(start));
        // A missing engine, or one of another type, gives null here and counts as no scripts.
        const auto* loaded = dynamic_cast<const CScriptEngine*>(frame->GetScriptEngine());
        const size_t count = loaded ? loaded->m_scripts.size() : 0;
        // A mismatch is only reported: the round's times are kept and the exit code does not
        // change.
        if (count != size_t(scripts))
            std::fprintf(stderr, "%zu scripts loaded, not %d\n", count, scripts);
        // Destroy only schedules the deletion; Settle carries it out here, so that it falls
        // outside the engine's measured spans.
        frame->Destroy();
        Settle();

        start = Clock::now();
        const std::clock_t cpu = std::clock();
        // Built without a window, so that the spans below hold the engine's work alone.
        auto* alone = new CScriptEngine(nullptr);
        alone->LoadScripts();
        engine.push_back(Milliseconds(start));
        engineCpu.push_back(CpuMilliseconds(cpu));
        start = Clock::now();
        const std::clock_t finaliseStart = std::clock();
        delete alone;
        finalise.push_back(Milliseconds(start));
        finaliseCpu.push_back(CpuMilliseconds(finaliseStart));
    }
    return {Median(window), Median(engine), Median(engineCpu), Median(finalise), Median(finaliseCpu)};
}

// A script replacing the document with 50 MB, against putting the same
// bytes into the editor as a file's load does; best of 3 each.
void TimeLargeSetDocumentText(const wxString& scriptsFolder)
{
    // Leaves no other script, so Big's menu item is the one that ID_SCRIPT_MENU_FIRST reaches
    // below.
    WriteScripts(scriptsFolder, 0);
    wxMkdir(scriptsFolder + "/Big");
    const wxString out = scriptsFolder + "/Big/seconds.txt";
    wxFFile file(scriptsFolder + "/Big/sx_Big.py", "w");
    // TEXT is built at import, outside the timed span. Cutting the nine characters of sx_Big.py
    // from __file__ leaves the script's folder, and append mode keeps one line for each run.
    file.Write("import time\n"
               "import scribbix\n"
               "TEXT = ''.join('%07d ' % i + 'x' * 44 + '\\n' for i in range(1000000))\n"
               "def run():\n"
               "    start = time.perf_counter()\n"
               "    scribbix.SetDocumentText(TEXT)\n"
               "    with open(__file__[:-9] + 'seconds.txt', 'a') as f:\n"
               "        f.write('%f\\n' % (time.perf_counter() - start))\n"
               "def Init():\n"
               "    scribbix.AddMenuItem('Big', run)\n"
               "    return 1\n");
    // Flushes the script to disk before the window that loads it is created.
    file.Close();
    std::string text;
    // Must match the script's TEXT byte for byte, or the two times do not compare; i = 12 gives
    // 0000012, a space and 44 x.
    for (int i = 0; i < 1000000; ++i)
        text += wxString::Format("%07d ", i).utf8_string() + std::string(44, 'x') + "\n";

    UseEmptySettings();
    auto* frame = NewBenchWindow();
    frame->Show();
    Settle();
    std::vector<double> set, load;
    for (int round = 0; round < 3; ++round)
    {
        wxCommandEvent command(wxEVT_MENU, ID_SCRIPT_MENU_FIRST);
        // Runs the handler before returning; the script times itself and writes the result to
        // seconds.txt.
        frame->ProcessWindowEvent(command);
        Settle();
        const Clock::time_point start = Clock::now();
        LoadTextInto(frame->GetCurrentEditor(), text);
        load.push_back(Milliseconds(start));
        Settle();
    }
    wxFFile seconds(out, "r");
    wxString written;
    seconds.ReadAll(&written);
    for (const wxString& line : wxSplit(written, '\n'))
    {
        // Reads a decimal point whatever the locale, as Python writes it. Pieces that are not
        // numbers, such as an empty one, are skipped; 0.25 s becomes 250 ms.
        double value = 0;
        if (line.ToCDouble(&value))
            set.push_back(value * 1000);
    }
    frame->Destroy();
    Settle();
    if (set.empty())
    {
        std::printf("  SetDocumentText of 52 MB: the script did not run\n");
        return;
    }
    const double best = *std::min_element(set.begin(), set.end());
    const double floor = *std::min_element(load.begin(), load.end());
    std::printf("  SetDocumentText of 52 MB: %.0f ms; the same bytes put in as a load: %.0f ms "
                "(%.2fx)\n",
                best, floor, best / floor);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    // The call creates a file to reserve the name; it is removed so that a folder can take its
    // place.
    const wxString home = wxFileName::CreateTempFileName("scribbix-bench");
    wxRemoveFile(home);
    wxMkdir(home);
    // Set before the toolkit and any window start, so that they see the temporary folder under
    // which the scripts are written.
    setenv("XDG_DATA_HOME", home.utf8_str(), 1);

    if (!StartBenchToolkit(argc, argv))
        return 1;
    // One miss, with 0 or with 20 scripts, is enough to fail. The comparison is strict: 70 + 20 ms
    // passes, 80 + 20 ms does not.
    bool met = true;
    {
        // The inner block ends the loop and its activation before wxEntryCleanup takes the toolkit
        // down.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        const wxString scriptsFolder = home + "/Scribbix/scripts";

        std::printf("script_startup_bench: median of %d starts (ms)\n", kRounds);
        std::printf("  %-12s %12s %16s %12s %12s %12s\n", "", "main window", "engine start-up", "(processor)",
                    "finalising", "(processor)");
        for (int scripts : {0, 20})
        {
            WriteScripts(scriptsFolder, scripts);
            const Timing t = TimeStartUp(scripts);
            std::printf("  %2d scripts   %12.1f %16.1f %12.1f %12.1f %12.1f\n", scripts, t.window, t.engine,
                        t.engineCpu, t.finalise, t.finaliseCpu);
            // Processor time: on a busy machine the clock on the wall
            // measures the other programs too.
            met = met && t.engineCpu + t.finaliseCpu < kTargetMs;
        }
        std::printf("  target: the interpreter adds under %.0f ms of processor time to start and exit: %s\n",
                    kTargetMs, met ? "met" : "MISSED");
        // Printed for information only; it has no say in the exit code.
        TimeLargeSetDocumentText(scriptsFolder);
    }
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return met ? 0 : 1;
}

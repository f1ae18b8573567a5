// Reading a 1 MB document aloud: from the Speak Text command to the first
// sound, and from Stop Speaking Text to silence, through the main window and
// the speech library beside the program. The audio is taken at a sound
// card's pace through the library's test output (no sound device needed).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include "bench/bench_app.h"
#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"
#include "speech/speech32.h"

namespace
{

// In seconds, and held against the slowest round rather than the median.
constexpr double kStartTarget = 0.300;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}


// Write runs on whichever thread the library calls it from while the main thread polls the two
// fields, so both are atomic.
struct Receiver
{
    std::atomic<long long> samples{0};
    std::atomic<long long> firstAt{0}; // steady-clock ticks of the first sample, 0 before

    static void Write(const short*, int count, int rate, void* context)
    {
        auto* self = static_cast<Receiver*>(context);
        if (count <= 0)
            return;
        long long none = 0;
        // The exchange succeeds only while firstAt is still 0, so later blocks leave the time of
        // the first one alone.
        self->firstAt.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        self->samples += count;
        // Sleeping for the block's playing time holds the caller to real time: 800 samples at 8000
        // Hz take 100000 microseconds. The LL matters, since a 32-bit product would overflow from
        // 2148 samples on.
        std::this_thread::sleep_for(std::chrono::microseconds(1000000LL * count / rate));
    }

    // Must come before each start time is taken; a firstAt left from the previous round would end
    // WaitFirst at once with a time before `start`.
    void Reset()
    {
        samples = 0;
        firstAt = 0;
    }

    // Seconds from `start` to the first sample, or -1 after 5 s without one.
    double WaitFirst(Clock::time_point start)
    {
        // Polling only decides when to look. The result comes from the tick Write stored, so the
        // 200 microsecond sleep adds nothing to the measured time.
        while (firstAt == 0)
        {
            if (Clock::now() - start > std::chrono::seconds(5))
                return -1;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return Seconds(start, Clock::time_point(Clock::duration(firstAt.load())));
    }
};

// About 1 MB of prose: sentences of ordinary words, lines and paragraphs.
wxString MakeDocument()
{
    const char* sentences[] = {
        "The editor reads the current document aloud from its first line. ",
        "Numbers such as 1,024 and dates like 15 December are spoken as words. ",
        "Short lines, long lines, and lines with punctuation; all of them count! ",
        "Would a reader stop here, or go on to the next paragraph? ",
    };
    std::string text;
    text.reserve(1 << 20);
    for (int i = 0; text.size() < 1000000; ++i)
    {
        text += sentences[i % 4];
        // A line holds three sentences. Every i with i % 12 == 11 also has i % 3 == 2, so i = 11
        // adds both breaks and leaves a blank line between paragraphs.
        if (i % 3 == 2)
            text += "\n";
        if (i % 12 == 11)
            text += "\n";
    }
    return wxString::FromUTF8(text.data(), text.size());
}

// The event is handled before this returns, so a clock read on either side of the call times the
// whole handler.
void Command(CMainWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    window->ProcessWindowEvent(event);
}

// Runs posted events, then native ones, then idle handlers. The fixed number of passes keeps an
// idle handler that always asks for more time from holding the benchmark here.
void Settle()
{
    for (int i = 0; i < 50; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

// Takes a copy, so the caller's rounds keep their order. Needs at least one value; five rounds
// give index 2, the middle one.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!StartBenchToolkit(argc, argv))
        return 1;
    int rc = 0;
    {
        // Settle dispatches through the active loop, so one is made current here. The enclosing
        // block ends it before the toolkit is shut down below.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);

        // The window loads the same file from the program's folder.
        wxFileName path(wxStandardPaths::Get().GetExecutablePath());
        path.SetFullName(wxDynamicLibrary::CanonicalizeName("speech32"));
        // Opening a file that is already loaded yields the same instance, so the output set
        // through this handle also receives what the window's own commands speak.
        void* library = dlopen(path.GetFullPath().utf8_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
        {
            std::fprintf(stderr, "speech_bench: %s\n", dlerror());
            return 1;
        }
        auto setOutput = reinterpret_cast<void (*)(SpeechTestWrite, void*)>(
            dlsym(library, "SetTextToSpeechTestOutput"));
        auto speak = reinterpret_cast<void (*)(void*, const char16_t*)>(dlsym(library, "TextToSpeech"));
        auto stop = reinterpret_cast<void (*)(void*)>(dlsym(library, "StopTextToSpeech"));
        Receiver receiver;
        setOutput(&Receiver::Write, &receiver);

        UseEmptySettings();
        auto* window = NewBenchWindow();
        window->Show();
        const wxString text = MakeDocument();
        // Puts the whole text in at once and sends no text event, so no loading falls into the
        // timed rounds.
        window->GetCurrentEditor()->ChangeValue(text);
        Settle();

        std::vector<double> command, first, stopped, libraryFirst;
        bool silent = true;
        for (int round = 0; round < kRounds; ++round)
        {
            receiver.Reset();
            const Clock::time_point start = Clock::now();
            Command(window, ID_SPEAK);
            command.push_back(Seconds(start, Clock::now()));
            first.push_back(receiver.WaitFirst(start));
            // Lets the reading get well under way, so that Stop has to interrupt speech.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));

            const Clock::time_point stopStart = Clock::now();
            Command(window, ID_STOP_SPEAKING);
            stopped.push_back(Seconds(stopStart, Clock::now()));
            // Write counts a block before sleeping through it, so a block already playing is in
            // this figure. A single sample more within the next 200 ms makes `silent` false for
            // the whole run.
            const long long atStop = receiver.samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            silent = silent && receiver.samples == atStop;
        }

        // The library alone, the text already in UTF-16.
        std::u16string utf16;
        // The document is plain ASCII, so each character fits one UTF-16 unit. Converting here
        // keeps that cost out of the library's figures.
        for (wxUniChar c : text)
            utf16 += static_cast<char16_t>(c.GetValue());
        for (int round = 0; round < kRounds; ++round)
        {
            receiver.Reset();
            const Clock::time_point start = Clock::now();
            speak(window->GetHandle(), utf16.c_str());
            libraryFirst.push_back(receiver.WaitFirst(start));
            stop(window->GetHandle());
        }

        // Destroy puts off deleting a top-level window until idle time, which Settle provides; the
        // window is thus gone before the library is let go.
        window->Destroy();
        Settle();
        // The library holds a bare pointer to `receiver`, which must be withdrawn before that
        // local goes out of scope.
        setOutput(nullptr, nullptr);

        const double worstFirst = *std::max_element(first.begin(), first.end());
        std::printf("speech_bench: %.2f MB document, %d rounds (median, worst)\n",
                    text.utf8_str().length() / 1e6, kRounds);
        std::printf("  %-44s %8.1f ms %8.1f ms\n", "Speak Text command returns",
                    Median(command) * 1e3, *std::max_element(command.begin(), command.end()) * 1e3);
        std::printf("  %-44s %8.1f ms %8.1f ms\n", "library alone: call to first sound",
                    Median(libraryFirst) * 1e3,
                    *std::max_element(libraryFirst.begin(), libraryFirst.end()) * 1e3);
        std::printf("  %-44s %8.1f ms %8.1f ms\n", "Speak Text command to first sound",
                    Median(first) * 1e3, worstFirst * 1e3);
        std::printf("  %-44s %8.1f ms %8.1f ms\n", "Stop Speaking Text returns (silent after)",
                    Median(stopped) * 1e3, *std::max_element(stopped.begin(), stopped.end()) * 1e3);
        // Only the start times and the silence decide the exit code; the other figures are just
        // printed. One round at 350 ms misses the target even if the median is 200 ms.
        const bool met = worstFirst >= 0 && worstFirst <= kStartTarget && silent;
        std::printf("  start target at most %.0f ms, no sound after Stop: %s\n", kStartTarget * 1e3,
                    met ? "met" : "MISSED");
        rc = met ? 0 : 1;
        dlclose(library);
    }
    // No wxEntry runs here, so main does the closing steps itself.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}

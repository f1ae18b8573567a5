// The program, the floor and two peer editors timed from outside, all in the
// same way: no probe inside any of them, only what the display and the kernel
// show. Each run starts a program afresh with fresh home folders and closes
// it with SIGTERM; the programs take turns within each run; the median of
// the runs is shown. Run under X with no window manager (make bench uses
// Xvfb).
//
//   peer_bench [runs] [lines] [word]   (3 runs of 1,000,000 lines, about
//                                       50 MB, when not given; any word for
//                                       the rows whose name holds it)
//
// Per run, from the moment before the process is started:
//   window shown: the display reports its top-level window mapped (a map on
//     the root window of a window whose _NET_WM_PID is the process);
//   text drawn:   a band across the window's middle first shows at least half
//     the light/dark edges it shows once idle, that is, lines of text
//     (sampled every 10 ms for 5 s after the window is shown, then every
//     100 ms; rows with a file only);
//   idle:         the last time the process's processor time (the scheduler's
//     count over all its threads, polled every 10 ms) moved before 300 ms
//     without any, once the window is shown; the caret does not blink, so
//     that its redraws do not count;
//   peak memory:  ru_maxrss of the process, from wait4 after SIGTERM.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_common.h"

namespace
{

using Clock = std::chrono::steady_clock;

enum class Numbers
{
    Default,
    Off,
    On
};

struct Row
{
    std::string name;
    std::string file; // empty: start-up with no file
    Numbers numbers;
    // Which of the targets the row judges.
    bool firstScreen, noLaterThanFastest;
};

struct Program
{
    std::string name;
    std::string path; // empty: not installed
    std::string version;
    // The command line for a row, after writing what the row's settings
    // need into the fresh home folder.
    std::vector<std::string> (*prepare)(const Program&, const Row&, const std::string& home);
};

// What one run showed, in seconds from the start; negative when not seen.
struct Run
{
    bool ok = false;
    double shown = -1, drawn = -1, idle = -1, cpu = 0, peakMiB = 0;
    std::string size; // of the window, once idle
};

std::string s_bin;
std::string s_work;
Display* s_display = nullptr;
Atom s_wmPid = None;
int s_runCount = 0;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The first line a command prints, or "" when it cannot be run.
std::string FirstLine(const std::string& command)
{
    FILE* out = popen((command + " 2>/dev/null").c_str(), "r");
    if (!out)
        return "";
    char line[256] = "";
    if (!std::fgets(line, sizeof line, out))
        line[0] = 0;
    pclose(out);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The program's full path when PATH has it.
std::string Which(const std::string& name)
{
    return FirstLine("command -v " + name);
}

std::vector<std::string> PrepareFloor(const Program& program, const Row& row, const std::string&)
{
    std::vector<std::string> args = {program.path, "--stay"};
    if (row.numbers == Numbers::On)
        args.push_back("--line-numbers");
    if (!row.file.empty())
        args.push_back(row.file);
    return args;
}

std::vector<std::string> PrepareScribbix(const Program& program, const Row& row,
                                         const std::string& home)
{
    Write(home + "/scribbix.conf", std::string("AutoUpdate=0\r\n") +
                                       (row.numbers == Numbers::On ? "LineNumbering=1\r\n" : ""));
    std::vector<std::string> args = {program.path};
    if (!row.file.empty())
        args.push_back(row.file);
    return args;
}

// Its own server is off, so every run is a process of its own; its settings
// come from the key file of the fresh home folder.
std::vector<std::string> PrepareMousepad(const Program& program, const Row& row,
                                         const std::string& home)
{
    if (row.numbers == Numbers::On)
        Write(home + "/.config/glib-2.0/settings/keyfile",
              "[org/xfce/mousepad/preferences/view]\nshow-line-numbers=true\n");
    std::vector<std::string> args = {program.path, "--disable-server"};
    if (!row.file.empty())
        args.push_back(row.file);
    return args;
}

// A new instance with a configuration folder of its own. Its line-number
// margin is on by default, so only the rows that turn numbers off say so.
std::vector<std::string> PrepareGeany(const Program& program, const Row& row,
                                      const std::string& home)
{
    const std::string config = home + "/geany";
    mkdir(config.c_str(), 0700);
    if (row.numbers == Numbers::Off)
        Write(config + "/geany.conf", "[geany]\nshow_linenumber_margin=false\n");
    std::vector<std::string> args = {program.path, "-c", config, "-i"};
    if (!row.file.empty())
        args.push_back(row.file);
    return args;
}

std::string FreshHome()
{
    const std::string home = s_work + "/home" + std::to_string(++s_runCount);
    for (const char* dir : {"", "/.config", "/.config/glib-2.0", "/.config/glib-2.0/settings",
                            "/.config/gtk-3.0", "/.local", "/.local/share", "/.cache"})
        mkdir((home + dir).c_str(), 0700);
    // A blinking caret, and scroll bars fading out a while after the window
    // shows, are work long after the load: they would hide the moment a
    // program comes to rest. Every program here reads these settings (the
    // program turns animations off itself).
    Write(home + "/.config/gtk-3.0/settings.ini",
          "[Settings]\ngtk-cursor-blink=false\ngtk-enable-animations=false\n");
    return home;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    // Windows come and go while they are looked at; a failed look is retried.
    return 0;
}

// Processor time of all the process's threads, in nanoseconds: the
// scheduler's own count, finer than the clock ticks of /proc/PID/stat, so
// that a frame of a few milliseconds shows.
long long ProcessorTime(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    long long sum = 0;
    while (const dirent* task = readdir(dir))
    {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + task->d_name + "/schedstat");
        long long onProcessor = 0;
        if (in >> onProcessor)
            sum += onProcessor;
    }
    closedir(dir);
    return sum;
}

pid_t WindowPid(Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(s_display, window, s_wmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data)
    {
        if (format == 32 && count == 1)
            pid = pid_t(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Light/dark edges along the rows of a band across the window's middle: a
// blank or unpainted text area has none, lines of text have many.
long TextEdges(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(s_display, window, &attributes) ||
        attributes.map_state != IsViewable || attributes.width < 8 || attributes.height < 8)
        return -1;
    const int top = attributes.height * 2 / 5;
    const int rows = std::min(32, attributes.height - top);
    XImage* image = XGetImage(s_display, window, 0, top, unsigned(attributes.width), unsigned(rows),
                              AllPlanes, ZPixmap);
    if (!image)
        return -1;
    auto light = [image](int x, int y) {
        const unsigned long pixel = XGetPixel(image, x, y);
        const unsigned long r = (pixel & image->red_mask) >> 16,
                            g = (pixel & image->green_mask) >> 8, b = pixel & image->blue_mask;
        return int((r * 3 + g * 6 + b) / 10);
    };
    long edges = 0;
    for (int y = 0; y < rows; ++y)
    {
        int previous = light(0, y);
        for (int x = 1; x < attributes.width; ++x)
        {
            const int now = light(x, y);
            if (std::abs(now - previous) > 96)
                ++edges;
            previous = now;
        }
    }
    XDestroyImage(image);
    return edges;
}

// Fewer edges than this in the band once idle: no text to time.
constexpr long kTextEdges = 400;

Run Measure(const std::vector<std::string>& args, const std::string& home, bool withFile)
{
    Run run;
    XSync(s_display, True); // what earlier runs left in the queue
    const std::string log = home + "/output.log";
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        UseHomeFolder(home);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        Exec(args);
    }

    Window window = None;
    long long busy = 0;
    double lastAdvance = 0;
    long lastEdges = -1;
    double nextSample = 0;
    std::vector<std::pair<double, long>> samples;
    int status = 0;
    rusage usage{};
    bool exited = false;
    while (true)
    {
        pollfd x{ConnectionNumber(s_display), POLLIN, 0};
        poll(&x, 1, 10);
        const double now = Since(start);
        while (XPending(s_display))
        {
            XEvent event;
            XNextEvent(s_display, &event);
            if (event.type == MapNotify && window == None && !event.xmap.override_redirect &&
                WindowPid(event.xmap.window) == pid)
            {
                window = event.xmap.window;
                run.shown = now;
                nextSample = now;
            }
        }
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
        {
            exited = true;
            std::fprintf(stderr, "  %s ended by itself (status %d); see %s\n", args[0].c_str(),
                         status, log.c_str());
            break;
        }
        // A thread that ends takes its time with it: any change is work.
        const long long nowBusy = ProcessorTime(pid);
        if (nowBusy != busy)
        {
            busy = nowBusy;
            lastAdvance = now;
        }
        if (window != None && now >= nextSample)
        {
            lastEdges = TextEdges(window);
            if (withFile)
                samples.emplace_back(now, lastEdges);
            nextSample = now + (now - run.shown < 5 ? 0.01 : 0.1);
        }
        // Quiet for 300 ms with the window up, and text in it when there is a
        // file; a program that never shows text counts as idle after 3 s of quiet.
        const double quiet = now - lastAdvance;
        if (window != None && quiet >= 0.3 && (!withFile || lastEdges >= kTextEdges || quiet >= 3))
        {
            run.idle = std::max(lastAdvance, run.shown);
            run.cpu = double(busy) / 1e9;
            run.ok = true;
            break;
        }
        if (now > 300)
        {
            std::fprintf(stderr, "  %s: not idle after 300 s\n", args[0].c_str());
            break;
        }
    }

    long final = -1;
    if (run.ok)
    {
        // Also with no file: the edges of the window's own furniture show
        // how far below a screen of text they stay.
        final = TextEdges(window);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(s_display, window, &attributes))
            run.size = std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
    }
    if (run.ok && withFile)
    {
        if (final >= kTextEdges)
            for (const auto& sample : samples)
                if (sample.second * 2 >= final)
                {
                    run.drawn = sample.first;
                    break;
                }
    }
    if (!exited)
    {
        kill(pid, SIGTERM);
        const Clock::time_point asked = Clock::now();
        while (wait4(pid, &status, WNOHANG, &usage) != pid)
        {
            if (Since(asked) > 10)
            {
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                break;
            }
            usleep(10000);
        }
    }
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    std::fprintf(stderr,
                 "  shown %.2f, drawn %.2f, idle %.2f s, processor %.2f s, %.1f MiB; window %s, "
                 "%ld edges in its band\n",
                 run.shown, run.drawn, run.idle, run.cpu, run.peakMiB, run.size.c_str(), final);
    return run;
}

std::string Seconds(double value)
{
    char text[32];
    if (value < 0)
        return "-";
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Figures
{
    std::vector<double> shown, drawn, idle, cpu, mem;
    int failed = 0;
    std::string size;
    double Shown() const { return Median(shown); }
    double Idle() const { return Median(idle); }
    double Mem() const { return Median(mem); }
    // Text drawn when every run saw it; otherwise not measured.
    double Drawn() const
    {
        return drawn.size() == shown.size() && !drawn.empty() ? Median(drawn) : -1;
    }
};

void Add(Figures& figures, const Run& run)
{
    if (!run.ok)
    {
        ++figures.failed;
        return;
    }
    figures.shown.push_back(run.shown);
    if (run.drawn >= 0)
        figures.drawn.push_back(run.drawn);
    figures.idle.push_back(run.idle);
    figures.cpu.push_back(run.cpu);
    figures.mem.push_back(run.peakMiB);
    figures.size = run.size;
}

std::string Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const long lines = argc > 2 ? std::max(1L, std::atol(argv[2])) : 1000000;
    const std::string only = argc > 3 ? argv[3] : "";
    const std::string self = argv[0];
    s_bin = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));

    s_display = XOpenDisplay(nullptr);
    if (!s_display)
    {
        std::fprintf(stderr, "peer_bench: no display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    fcntl(ConnectionNumber(s_display), F_SETFD, FD_CLOEXEC);
    s_wmPid = XInternAtom(s_display, "_NET_WM_PID", False);
    XSelectInput(s_display, DefaultRootWindow(s_display), SubstructureNotifyMask);

    char dir[] = "/tmp/scribbix-peer-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    s_work = dir;
    const std::string big = s_work + "/big.txt";
    const std::string small = s_work + "/100kb.txt";
    MakeWords(big, lines, 50, false);
    MakeWords(small, 2000, 50, false);
    const std::string size = std::to_string(lines * 52 / 1000000) + " MB";

    std::vector<Program> programs = {
        {"floor (GtkTextView)", s_bin + "/floor", "", PrepareFloor},
        {"Scribbix", s_bin + "/scribbix", "", PrepareScribbix},
        {"mousepad (GtkTextView)", Which("mousepad"), "", PrepareMousepad},
        {"geany (Scintilla)", Which("geany"), "", PrepareGeany},
    };
    for (Program& program : programs)
    {
        if (program.prepare == PrepareMousepad || program.prepare == PrepareGeany)
        {
            if (!program.path.empty())
                program.version = FirstLine(program.path + " --version");
        }
        else if (access(program.path.c_str(), X_OK) != 0)
            program.path.clear();
    }

    const std::vector<Row> allRows = {
        {size + ", line numbers off", big, Numbers::Off, true, false},
        {size + ", line numbers on", big, Numbers::On, true, false},
        {"100 KB", small, Numbers::Default, false, true},
        {"start-up, no file", "", Numbers::Default, false, true},
    };
    std::vector<Row> rows;
    for (const Row& row : allRows)
        if (row.name.find(only) != std::string::npos)
            rows.push_back(row);

    // This driver's own connection keeps the display from resetting between
    // programs, as a desktop session's clients do. The first toolkit program
    // on a display still probes the GL drivers for its visuals (some 55 MiB
    // and tens of milliseconds) and leaves the answer on the root window; a
    // start of each program that is not counted pays that, and reads their
    // files into the cache, before the runs that are.
    for (const Program& program : programs)
        if (!program.path.empty())
        {
            std::fprintf(stderr, "warming up: %s (not counted)\n", program.name.c_str());
            const std::string home = FreshHome();
            Measure(program.prepare(program, Row{"", "", Numbers::Default, false, false}, home),
                    home, false);
        }

    const std::string loadBefore = LoadAverage();
    std::vector<std::vector<Figures>> figures(rows.size(), std::vector<Figures>(programs.size()));
    for (int r = 0; r < runs; ++r)
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < programs.size(); ++k)
            {
                // Each run starts with a different program, so none always
                // finds the machine's caches the way another left them.
                const size_t p = (k + size_t(r)) % programs.size();
                if (programs[p].path.empty())
                    continue;
                std::fprintf(stderr, "run %d/%d: %s, %s\n", r + 1, runs, rows[i].name.c_str(),
                             programs[p].name.c_str());
                const std::string home = FreshHome();
                const std::vector<std::string> args = programs[p].prepare(programs[p], rows[i],
                                                                          home);
                Add(figures[i][p], Measure(args, home, !rows[i].file.empty()));
            }
    const std::string loadAfter = LoadAverage();

    std::printf("\npeer_bench: every program timed from outside (window mapped, text drawn in the "
                "window's pixels, processor time at rest, ru_maxrss); medians of %d interleaved "
                "runs, fresh home folders; %ld lines in the big file\n",
                runs, lines);
    std::printf("load average: %s before, %s after (%ld processors)\n", loadBefore.c_str(),
                loadAfter.c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    for (const Program& program : programs)
    {
        if (program.path.empty())
            std::printf("%s: not installed, skipped\n", program.name.c_str());
        else if (!program.version.empty())
            std::printf("%s: %s\n", program.name.c_str(), program.version.c_str());
    }
    std::printf("geany shows line numbers by default: its margin is off only in the \"line numbers "
                "off\" row; the other programs show none unless the row turns them on\n");
    std::printf("each program's own window size, at idle:");
    for (size_t p = 0; p < programs.size(); ++p)
        for (const std::vector<Figures>& row : figures)
            if (!row[p].size.empty())
            {
                std::printf(" %s %s;", programs[p].name.c_str(), row[p].size.c_str());
                break;
            }
    std::printf("\n\n");
    std::printf("%-28s | %8s %8s %8s %8s | %8s | %s\n", "", "window", "text", "idle", "peak",
                "cpu to", "idle, each run");
    std::printf("%-28s | %8s %8s %8s %8s | %8s |\n", "", "shown s", "drawn s", "s", "MiB",
                "idle s");
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        std::printf("%s\n", row.name.c_str());
        for (size_t p = 0; p < programs.size(); ++p)
        {
            if (programs[p].path.empty())
            {
                std::printf("  %-26s | not installed, skipped\n", programs[p].name.c_str());
                continue;
            }
            const Figures& f = figures[i][p];
            std::string each;
            for (double idle : f.idle)
                each += Seconds(idle) + " ";
            if (f.failed)
                each += "(" + std::to_string(f.failed) + " run(s) failed)";
            std::printf("  %-26s | %8s %8s %8s %8.1f | %8.2f | %s\n", programs[p].name.c_str(),
                        Seconds(f.Shown()).c_str(), Seconds(f.Drawn()).c_str(),
                        Seconds(f.Idle()).c_str(), f.Mem(), Median(f.cpu), each.c_str());
        }

        const Figures& floor = figures[i][0];
        const Figures& editor = figures[i][1];
        const Figures& geany = figures[i][3];
        if (editor.shown.empty())
        {
            std::printf("  targets: Scribbix did not run\n");
            continue;
        }
        if (!floor.idle.empty())
            std::printf("  Scribbix x floor: window %.2f, idle %.2f, memory %.2f\n",
                        editor.Shown() / floor.Shown(), editor.Idle() / floor.Idle(),
                        editor.Mem() / floor.Mem());
        if (row.firstScreen)
        {
            // The first screen is text on it; the window alone where no
            // text could be told apart.
            const double first = editor.Drawn() >= 0 ? editor.Drawn() : editor.Shown();
            std::printf("  target: first screen %.2f s (%s) within 0.3 s of the start: %s\n", first,
                        editor.Drawn() >= 0 ? "text drawn" : "window shown",
                        Verdict(first <= 0.3).c_str());
            if (geany.shown.empty())
                std::printf("  target: first screen at most 0.3x geany's window: not judged, geany "
                            "not measured\n");
            else
                std::printf("  target: first screen at most 0.3x geany's window (%.2f s): x %.2f, "
                            "%s\n",
                            geany.Shown(), first / geany.Shown(),
                            Verdict(first <= 0.3 * geany.Shown()).c_str());
        }
        if (row.noLaterThanFastest)
        {
            double shown = 1e9, idle = 1e9, leaner = 1e9;
            std::string fastestShown, fastestIdle, leanerName;
            for (size_t p : {size_t(0), size_t(2), size_t(3)})
            {
                const Figures& f = figures[i][p];
                if (f.shown.empty())
                    continue;
                if (f.Shown() < shown)
                    shown = f.Shown(), fastestShown = programs[p].name;
                if (f.Idle() < idle)
                    idle = f.Idle(), fastestIdle = programs[p].name;
                if (p != 0 && f.Mem() < leaner)
                    leaner = f.Mem(), leanerName = programs[p].name;
            }
            std::printf("  target: window shown no later than the fastest (%s, %.2f s): %.2f s, "
                        "%s\n",
                        fastestShown.c_str(), shown, editor.Shown(),
                        Verdict(editor.Shown() <= shown).c_str());
            std::printf("  target: idle no later than the fastest (%s, %.2f s): %.2f s, %s\n",
                        fastestIdle.c_str(), idle, editor.Idle(),
                        Verdict(editor.Idle() <= idle).c_str());
            // Against the peers alone: the bare toolkit is no editor to be ahead of.
            double peerShown = 1e9, peerIdle = 1e9;
            for (size_t p : {size_t(2), size_t(3)})
                if (!figures[i][p].shown.empty())
                {
                    peerShown = std::min(peerShown, figures[i][p].Shown());
                    peerIdle = std::min(peerIdle, figures[i][p].Idle());
                }
            if (!leanerName.empty())
                std::printf("  target: window and idle ahead of both peers (%.2f s / %.2f s): "
                            "%.2f s / %.2f s, %s\n",
                            peerShown, peerIdle, editor.Shown(), editor.Idle(),
                            Verdict(editor.Shown() < peerShown && editor.Idle() < peerIdle).c_str());
            if (leanerName.empty())
                std::printf("  target: peak memory at most the leaner peer's: not judged, no peer "
                            "measured\n");
            else
                std::printf("  target: peak memory at most the leaner peer's (%s, %.1f MiB): %.1f "
                            "MiB, %s\n",
                            leanerName.c_str(), leaner, editor.Mem(),
                            Verdict(editor.Mem() <= leaner).c_str());
        }
    }

    XCloseDisplay(s_display);
    const std::string cleanup = "rm -rf '" + s_work + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}

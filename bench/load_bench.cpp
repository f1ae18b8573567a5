// Loading, first paint, peak memory, start-up and typing of the editor
// against the floor (floor.c: the toolkit's own text view holding the same
// file), each program started afresh, the two kinds of run interleaved, the
// median of the runs compared. Run under X (make bench uses Xvfb).
//
//   load_bench [runs] [lines] [typing|word]   (3 runs of 1,000,000 lines,
//                               about 50 MB, when not given; fewer lines for a
//                               quicker look; "typing" for the typing rows
//                               alone; any other word for the rows whose name
//                               holds it, without typing, e.g. "Open")
// SPDX-License-Identifier: GPL-3.0-or-later
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_common.h"

namespace
{

using Clock = std::chrono::steady_clock;

std::string s_bin;  // folder of the programs
std::string s_work; // scratch folder

// What one run of a program showed: seconds from its start to each report,
// and its peak resident memory.
struct Run
{
    std::map<std::string, double> at;
    std::vector<std::string> lines;
    double peakMiB = 0;
    // Processor time, user and system, from start to exit (just after idle).
    double cpuSeconds = 0;
    bool ok = false;
};

Run Start(const std::vector<std::string>& args, const std::string& home)
{
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (!home.empty())
            UseHomeFolder(home);
        setenv("NO_AT_BRIDGE", "1", 1);
        Exec(args);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, in))
    {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        run.lines.push_back(text);
        const std::string word = text.substr(0, text.find(' '));
        // After "openstart", the first frame after it counts (the empty
        // window was painted before).
        const bool paintAfterOpen = word == "painted" && run.at.count("openstart") &&
                                    run.at["painted"] < run.at["openstart"];
        if (!run.at.count(word) || paintAfterOpen)
            run.at[word] = t;
    }
    std::fclose(in);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.at.count("idle");
    if (!run.ok)
        std::fprintf(stderr, "  %s did not finish (status %d)\n", args[0].c_str(), status);
    return run;
}

// A fresh home folder with a settings file holding these lines.
std::string FreshHome(const std::string& settings)
{
    static int count = 0;
    const std::string home = s_work + "/home" + std::to_string(++count);
    mkdir(home.c_str(), 0700);
    std::ofstream(home + "/scribbix.conf") << settings;
    return home;
}

struct Row
{
    std::string name;
    std::vector<std::string> floorArgs;
    std::vector<std::string> editorArgs;
    std::string settings;
    // The mark the times count from: the process start, or "openstart".
    std::string from;
    // The figures compared and their targets (0: shown, not judged).
    double idleTarget, paintTarget, memoryTarget;
};

struct Figures
{
    std::vector<double> paint, idle, mem, cpu;
};

void Add(Figures& f, const Run& run, const std::string& from)
{
    if (!run.ok)
        return;
    const double zero = from.empty() ? 0 : run.at.at(from);
    f.paint.push_back(run.at.count("painted") ? run.at.at("painted") - zero : 0);
    f.idle.push_back(run.at.at("idle") - zero);
    f.mem.push_back(run.peakMiB);
    f.cpu.push_back(run.cpuSeconds);
}

// Each run's figure, in the order they ran.
std::string Runs(const std::vector<double>& values)
{
    std::string text;
    for (double value : values)
    {
        char one[32];
        std::snprintf(one, sizeof one, "%s%.2f", text.empty() ? "" : " ", value);
        text += one;
    }
    return text.empty() ? "-" : text + " s";
}

// The median of each run's editor/floor ratio: the two ran one after the
// other, so a slow spell of the machine weighs on both sides of a pair.
double MedianOfPairs(const std::vector<double>& floor, const std::vector<double>& editor)
{
    if (floor.size() != editor.size())
        return 0;
    std::vector<double> ratios;
    for (size_t k = 0; k < floor.size(); ++k)
        if (floor[k] > 0)
            ratios.push_back(editor[k] / floor[k]);
    return Median(ratios);
}

// The target's own measure decides; when it misses, the median of the
// runs' own ratios says whether a slow spell of the machine did it.
std::string Verdict(double ratio, double target, double pairs = 0)
{
    if (target <= 0)
        return "";
    if (ratio <= target)
        return "met";
    return pairs > 0 && pairs <= target ? "MISSED (the runs' own ratios: met)" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const long lines = argc > 2 ? std::max(1L, std::atol(argv[2])) : 1000000;
    const std::string size = std::to_string(lines * 52 / 1000000) + " MB";
    const std::string self = argv[0];
    s_bin = self.substr(0, self.rfind('/'));
    char dir[] = "/tmp/scribbix-load-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    s_work = dir;

    const std::string big = s_work + "/big.txt";
    const std::string oneLine = s_work + "/5mb-one-line.txt";
    const std::string small = s_work + "/100kb.txt";
    MakeWords(big, lines, 50, false);
    MakeWords(small, 2000, 50, false);
    MakeWords(oneLine, 1, 5 * 1000 * 1000, true);
    const std::string floor = s_bin + "/floor";
    const std::string wxFloor = s_bin + "/wx_floor";
    const std::string probe = s_bin + "/editor_probe";

    // A display with no client left resets, and the next toolkit program on
    // it probes the GL drivers again (some 55 MiB and tens of milliseconds
    // that a desktop session pays once). A connection of our own keeps it
    // from resetting, and a start that is not counted pays the probe.
    Display* display = XOpenDisplay(nullptr);
    if (display)
        fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    Start({floor}, "");
    const std::string off = "AutoUpdate=0\r\n";
    const std::string on = "AutoUpdate=0\r\nLineNumbering=1\r\n";

    const std::vector<Row> rows = {
        {size + ", command line", {floor, big}, {probe, big}, off, "", 1.1, 1.1, 1.15},
        {size + ", command line, LineNumbering=1", {floor, "--line-numbers", big}, {probe, big}, on, "",
         1.1, 1.1, 1.15},
        {size + ", File > Open", {floor, "--open", big}, {probe, big, "--open"}, off, "openstart", 1.1,
         1.1, 1.15},
        {size + ", File > Open, LineNumbering=1", {floor, "--line-numbers", "--open", big},
         {probe, big, "--open"}, on, "openstart", 1.1, 1.1, 1.15},
        {"5 MB on one line", {floor, oneLine}, {probe, oneLine}, off, "", 1.0, 1.0, 1.0},
        {"100 KB, command line", {floor, small}, {probe, small}, off, "", 1.0, 1.0, 1.15},
        {"start-up, no file", {floor}, {probe}, off, "", 1.1, 1.1, 0},
        {"start-up, no file (wxWidgets frame)", {wxFloor}, {probe}, off, "", 1.1, 1.1, 0},
    };

    const std::string only = argc > 3 ? argv[3] : "";
    const bool typingOnly = only == "typing";
    const bool typingToo = only.empty() || typingOnly;
    auto chosen = [&](size_t i) {
        return !typingOnly && rows[i].name.find(only) != std::string::npos;
    };
    std::vector<Figures> floors(rows.size()), editors(rows.size());
    for (int r = 0; r < runs && !typingOnly; ++r)
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (!chosen(i))
                continue;
            std::fprintf(stderr, "run %d/%d: %s\n", r + 1, runs, rows[i].name.c_str());
            // Alternating which goes first, so neither always runs on a warmer machine.
            if (r % 2 == 0)
            {
                Add(floors[i], Start(rows[i].floorArgs, ""), rows[i].from);
                Add(editors[i], Start(rows[i].editorArgs, FreshHome(rows[i].settings)), rows[i].from);
            }
            else
            {
                Add(editors[i], Start(rows[i].editorArgs, FreshHome(rows[i].settings)), rows[i].from);
                Add(floors[i], Start(rows[i].floorArgs, ""), rows[i].from);
            }
        }
    }

    // A script's menu command putting 50 MB of one line into the document,
    // against File > Open of a file of the same bytes: time from the
    // command to idle, and the process's peak memory.
    Figures opened, scripted;
    const bool scriptToo = only.empty() || std::string("SetDocumentText").find(only) != std::string::npos;
    const std::string xs = s_work + "/50mib-of-x.txt";
    if (scriptToo)
        std::ofstream(xs, std::ios::binary) << std::string(50u << 20, 'x');
    auto scriptHome = [&] {
        const std::string home = FreshHome(off);
        std::string folder = home + "/.local";
        for (const char* part : {"/share", "/Scribbix", "/scripts", "/Big"})
        {
            mkdir(folder.c_str(), 0700);
            folder += part;
        }
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/sx_Big.py") << "import scribbix\n"
                                                "def Init():\n"
                                                "    scribbix.AddMenuItem('Big', lambda: "
                                                "scribbix.SetDocumentText('x' * 50 * 2**20))\n"
                                                "    return 1\n";
        return home;
    };
    for (int r = 0; r < runs && scriptToo && !typingOnly; ++r)
    {
        std::fprintf(stderr, "run %d/%d: SetDocumentText of 50 MiB\n", r + 1, runs);
        const Run open = Start({probe, xs, "--open"}, FreshHome(off));
        const Run script = Start({probe, xs, "--script"}, scriptHome());
        Add(opened, open, "openstart");
        Add(scripted, script, "openstart");
    }
    if (scriptToo)
        unlink(xs.c_str());

    // Typing while the big file is laid out, the floor doing the same.
    std::vector<double> floorKeys, floorScroll, editorKeys, editorScroll, numberedKeys,
        numberedScroll;
    std::vector<std::string> floorLaidOut, editorLaidOut, numberedLaidOut;
    auto typed = [](const Run& run, std::vector<double>& keys, std::vector<double>& scroll,
                    std::vector<std::string>& laidOut) {
        for (const std::string& line : run.lines)
        {
            double median = 0, p99 = 0, max = 0;
            if (std::sscanf(line.c_str(), "typing %lf %lf %lf", &median, &p99, &max) == 3)
                keys.push_back(p99);
            else if (std::sscanf(line.c_str(), "scrolling %lf %lf", &median, &max) == 2)
                scroll.push_back(max);
            else if (line.rfind("laid-out", 0) == 0)
                laidOut.push_back(line.substr(line.size() - 1));
        }
    };
    // The keys are sent as the display's own key events (typing_probe.h),
    // which the toolkit takes only from its plain, not its extended, input.
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    for (int r = 0; r < runs && typingToo; ++r)
    {
        std::fprintf(stderr, "run %d/%d: typing during layout\n", r + 1, runs);
        const Run floorRun = Start({floor, "--typing", big}, "");
        const Run editorRun = Start({probe, big, "--typing"}, FreshHome(off));
        // The same with the line-number column, which must cost the keys nothing.
        const Run numberedRun = Start({probe, big, "--typing"}, FreshHome(on));
        typed(floorRun, floorKeys, floorScroll, floorLaidOut);
        typed(editorRun, editorKeys, editorScroll, editorLaidOut);
        typed(numberedRun, numberedKeys, numberedScroll, numberedLaidOut);
    }
    // Typing once the big file is laid out, resting now and then: the work a
    // program does while the keys rest must not delay the next key.
    std::vector<double> floorAfterKeys, floorAfterScroll, editorAfterKeys, editorAfterScroll;
    std::vector<std::string> unused;
    for (int r = 0; r < runs && typingToo; ++r)
    {
        std::fprintf(stderr, "run %d/%d: typing after the load\n", r + 1, runs);
        typed(Start({floor, "--typing-after", big}, ""), floorAfterKeys, floorAfterScroll, unused);
        typed(Start({probe, big, "--typing-after"}, FreshHome(off)), editorAfterKeys,
              editorAfterScroll, unused);
    }

    std::printf("\nload_bench: medians of %d interleaved runs, %ld lines; floor = GtkTextView "
                "holding the same file (with a line-number view for LineNumbering=1)\n\n",
                runs, lines);
    std::printf("%-38s | %9s %9s %9s | %7s %7s %7s | %s\n", "", "floor", "floor", "floor", "paint",
                "idle", "memory", "targets");
    std::printf("%-38s | %9s %9s %9s | %7s %7s %7s | %s\n", "", "paint s", "idle s", "MiB", "x floor",
                "x floor", "x floor", "");
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (!chosen(i))
            continue;
        const Row& row = rows[i];
        const double fp = Median(floors[i].paint), fi = Median(floors[i].idle),
                     fm = Median(floors[i].mem);
        const double ep = Median(editors[i].paint), ei = Median(editors[i].idle),
                     em = Median(editors[i].mem);
        const double rp = fp > 0 ? ep / fp : 0, ri = fi > 0 ? ei / fi : 0, rm = fm > 0 ? em / fm : 0;
        std::printf("%-38s | %9.2f %9.2f %9.0f | %7.2f %7.2f %7.2f | paint %s, idle %s, memory %s\n",
                    row.name.c_str(), fp, fi, fm, rp, ri, rm,
                    Verdict(rp, row.paintTarget, MedianOfPairs(floors[i].paint, editors[i].paint))
                        .c_str(),
                    Verdict(ri, row.idleTarget, MedianOfPairs(floors[i].idle, editors[i].idle))
                        .c_str(),
                    row.memoryTarget > 0 ? Verdict(rm, row.memoryTarget).c_str() : "-");
        std::printf("%-38s | %9s %9s %9s | editor: paint %.2f s, idle %.2f s, %.0f MiB\n", "", "", "",
                    "", ep, ei, em);
        // The first screen, text drawn and keys taken, counts from the
        // process start whatever the floor does.
        if (row.from.empty())
            std::printf("%-38s | %9s %9s %9s | first screen %.2f s after the start: %s (0.3 s)\n", "",
                        "", "", "", ep, ep <= 0.3 ? "met" : "MISSED");
        // The spread of the runs beside the medians: on a shared machine it
        // says how far a ratio can be trusted.
        std::printf("%-38s | %9s %9s %9s | idle runs: floor %s, editor %s; pairs' median x %.2f\n",
                    "", "", "", "", Runs(floors[i].idle).c_str(), Runs(editors[i].idle).c_str(),
                    MedianOfPairs(floors[i].idle, editors[i].idle));
        // The work done, whatever else the machine runs: processor time to
        // idle (from the process start, also for the rows timed from the open).
        const double fc = Median(floors[i].cpu), ec = Median(editors[i].cpu);
        std::printf("%-38s | %9s %9s %9s | processor time: floor %.2f s, editor %.2f s, x %.2f\n",
                    "", "", "", "", fc, ec, fc > 0 ? ec / fc : 0);
    }
    if (scriptToo && !typingOnly)
    {
        const double oi = Median(opened.idle), si = Median(scripted.idle);
        const double om = Median(opened.mem), sm = Median(scripted.mem);
        std::printf("\na script's SetDocumentText('x' * 50 * 2**20) from its menu command, against "
                    "File > Open of a file of the same bytes (medians of %d runs)\n", runs);
        std::printf("%-38s | %9s %9s | %9s %9s | %s\n", "", "open", "script", "x open", "target", "");
        std::printf("%-38s | %9.2f %9.2f | %9.2f %9s | %s\n", "command to idle, s", oi, si,
                    oi > 0 ? si / oi : 0, "x 1.5", Verdict(oi > 0 ? si / oi : 0, 1.5).c_str());
        std::printf("%-38s | %9.0f %9.0f | %9.2f %9s | %s\n", "peak memory of the process, MiB", om,
                    sm, om > 0 ? sm / om : 0, "x 1.5", Verdict(om > 0 ? sm / om : 0, 1.5).c_str());
        std::printf("%-38s | idle runs: open %s, script %s\n", "", Runs(opened.idle).c_str(),
                    Runs(scripted.idle).c_str());
    }
    if (typingToo)
    {
        std::printf("\ntyping while the %s file is laid out (ms, median of the runs' figures)\n",
                    size.c_str());
        std::printf("%-38s | %9s %9s | %9s %9s | %s\n", "", "floor", "editor", "x floor", "target",
                    "");
        const double fk = Median(floorKeys), ek = Median(editorKeys);
        const double fs = Median(floorScroll), es = Median(editorScroll);
        std::printf("%-38s | %9.1f %9.1f | %9.2f %9s | %s\n", "key to frame, p99 of 200 keys", fk,
                    ek, fk > 0 ? ek / fk : 0, "x 1.0", ek <= fk ? "met" : "MISSED");
        std::printf("%-38s | %9.1f %9.1f | %9.2f %9s | %s\n", "Ctrl+End / Ctrl+Home to frame, max",
                    fs, es, fs > 0 ? es / fs : 0, "50 ms", es <= 50 ? "met" : "MISSED");
        // Against the editor without numbers (its column in the "floor" one).
        const double nk = Median(numberedKeys), ns = Median(numberedScroll);
        std::printf("%-38s | %9.1f %9.1f | %9.2f %9s | %s\n",
                    "LineNumbering=1: key p99 (x numbers off)", ek, nk, ek > 0 ? nk / ek : 0, "x 1.05",
                    ek > 0 && nk / ek <= 1.05 ? "met" : "MISSED");
        std::printf("%-38s | %9.1f %9.1f | %9.2f %9s | %s\n",
                    "LineNumbering=1: Ctrl+End/Home max", es, ns, es > 0 ? ns / es : 0, "50 ms",
                    ns <= 50 ? "met" : "MISSED");
        auto joined = [](const std::vector<std::string>& v) {
            std::string out;
            for (const std::string& s : v)
                out += s;
            return out;
        };
        std::printf("  (laid out before the last key, per run: floor %s, editor %s, with numbers %s)\n",
                    joined(floorLaidOut).c_str(), joined(editorLaidOut).c_str(),
                    joined(numberedLaidOut).c_str());
        const double fa = Median(floorAfterKeys), ea = Median(editorAfterKeys);
        std::printf("\ntyping once the %s file is laid out, resting now and then (typing_probe.h)\n",
                    size.c_str());
        std::printf("%-38s | %9.1f %9.1f | %9.2f %9s | %s\n", "key to frame, p99 of 200 keys", fa,
                    ea, fa > 0 ? ea / fa : 0, "x 1.0", ea <= fa ? "met" : "MISSED");
    }

    // The peer editors have no probe inside: peer_bench times them, the floor
    // and the program itself from outside, all in the same way.
    std::printf("\npeer editors (geany, mousepad): see peer_bench, which times every program "
                "from outside\n");

    if (display)
        XCloseDisplay(display);
    std::string cleanup = "rm -rf '" + s_work + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}

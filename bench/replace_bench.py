"""Replace All from outside: the program and mousepad each open the same
10 MB file (100,000 lines, one match each), the user fills in the replace
dialog with the keyboard and clicks its Replace All button (in mousepad:
ticks "Replace all in" and clicks Replace), and the time runs from the click
until the process's processor time has not moved for 300 ms, the toolkit's
new layout of the changed lines included. Medians of interleaved runs, each
program started afresh with its own home folder. Run under X with no window
manager (make bench uses Xvfb); xdotool sends the keys and clicks.

    replace_bench [runs] [program folder]   (3 runs; the build's bin/)
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LINES = 100000
TICK = os.sysconf("SC_CLK_TCK")


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True,
                          timeout=30).stdout.split()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def wait_idle(pid, quiet=0.3, limit=120.0):
    """Seconds from now until the process's processor time last moved, once
    it has not moved for `quiet` seconds, and the processor time meanwhile."""
    start = time.monotonic()
    first = last_cpu = cpu_seconds(pid)
    last_move = start
    while time.monotonic() - last_move < quiet and time.monotonic() - start < limit:
        time.sleep(0.01)
        now = cpu_seconds(pid)
        if now != last_cpu:
            last_cpu, last_move = now, time.monotonic()
    return last_move - start, last_cpu - first


def wait_window(pid, name, limit=60.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        found = xdotool("search", "--onlyvisible", "--pid", pid, "--name", name)
        if found:
            return found[-1]
        time.sleep(0.05)
    raise RuntimeError("no window named %r" % name)


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                         text=True, timeout=10).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def scribbix(bin_dir, home, path):
    with open(home + "/scribbix.conf", "w") as f:
        f.write("AutoUpdate=0\r\n")
    process = subprocess.Popen([bin_dir + "/scribbix", path], env=env(home),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def click():
        # The toolkit's own find dialog: Replace all is the last button of
        # its column, at the dialog's right.
        dialog = wait_window(process.pid, "^Replace text:$")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("type", "--delay", 20, "needle")
        xdotool("key", "Tab")
        xdotool("type", "--delay", 20, "pin")
        x, y, width, height = geometry(dialog)
        xdotool("mousemove", x + width - 62, y + height - 26)
        time.sleep(0.3)
        return lambda: xdotool("click", 1)

    return process, "Scribbix", click


def mousepad(_, home, path):
    # Its dialog in "replace all in the document" mode from the start, as
    # its settings keep it once chosen.
    os.makedirs(home + "/.config/glib-2.0/settings")
    with open(home + "/.config/glib-2.0/settings/keyfile", "w") as f:
        f.write("[org/xfce/mousepad/state/search]\nreplace-all=true\nreplace-all-location=1\n")
    process = subprocess.Popen(["mousepad", "--disable-server", path], env=env(home),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def click():
        dialog = wait_window(process.pid, "^Find and Replace$")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("type", "--delay", 20, "needle")
        xdotool("key", "Tab")
        xdotool("type", "--delay", 20, "pin")
        # It counts the matches as the search text is typed.
        wait_idle(process.pid, 0.5)
        x, y, _, _ = geometry(dialog)
        xdotool("mousemove", x + 298, y + 255)
        time.sleep(0.3)
        return lambda: xdotool("click", 1)

    return process, "mousepad", click


def env(home):
    e = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config",
             XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache")
    e["NO_AT_BRIDGE"] = "1"
    e["GSETTINGS_BACKEND"] = "keyfile"
    return e


def measure(start, bin_dir, path):
    home = tempfile.mkdtemp(prefix="replace-bench-")
    process, name, prepare = start(bin_dir, home, path)
    try:
        main = wait_window(process.pid, ".")
        wait_idle(process.pid, 0.5)
        xdotool("windowfocus", "--sync", main)
        xdotool("key", "ctrl+r")
        click = prepare()
        wait_idle(process.pid, 0.3)
        before = cpu_seconds(process.pid)
        click()
        idle, _ = wait_idle(process.pid)
        # A picture of the end, to see that the replacing was done.
        if os.environ.get("REPLACE_BENCH_SHOTS"):
            subprocess.run(["import", "-window", "root",
                            "%s/%s.png" % (os.environ["REPLACE_BENCH_SHOTS"], name)], timeout=30)
        return name, idle, cpu_seconds(process.pid) - before
    finally:
        process.terminate()
        process.wait(10)
        shutil.rmtree(home, ignore_errors=True)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    bin_dir = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("SCRIBBIX_BENCH_BIN", "bin")
    work = tempfile.mkdtemp(prefix="replace-bench-")
    path = work + "/ten.txt"
    line = "The quick brown fox jumps over the lazy dog while needle "
    line += "x" * (99 - len(line)) + "\n"
    with open(path, "w") as f:
        f.write(line * LINES)
    programs = [scribbix]
    if shutil.which("mousepad"):
        programs.append(mousepad)
    with open("/proc/loadavg") as f:
        load_before = " ".join(f.read().split()[:3])
    figures = {}
    for r in range(runs):
        for k in range(len(programs)):
            start = programs[(k + r) % len(programs)]
            name, idle, cpu = measure(start, bin_dir, path)
            print("run %d/%d: %s: click to idle %.2f s, processor %.2f s" % (r + 1, runs, name, idle,
                                                                            cpu), file=sys.stderr)
            figures.setdefault(name, []).append((idle, cpu))
    with open("/proc/loadavg") as f:
        load_after = " ".join(f.read().split()[:3])
    shutil.rmtree(work, ignore_errors=True)

    print("\nreplace_bench: Replace All of 100,000 matches in 10 MB, click to idle, from outside; "
          "medians of %d interleaved runs" % runs)
    print("load average: %s before, %s after (%d processors)" % (load_before, load_after,
                                                                 os.cpu_count()))
    medians = {}
    for name, values in figures.items():
        idle = statistics.median(v[0] for v in values)
        cpu = statistics.median(v[1] for v in values)
        medians[name] = idle
        print("  %-10s | idle %6.2f s | processor %6.2f s | runs %s" % (
            name, idle, cpu, " ".join("%.2f" % v[0] for v in values)))
    if "mousepad" in medians:
        ratio = medians["Scribbix"] / medians["mousepad"]
        print("  target: no slower than mousepad: x %.2f, %s" % (ratio,
                                                                "met" if ratio <= 1.0 else "MISSED"))
    else:
        print("  mousepad: not installed, skipped")
    # A run that replaced nothing would be quick for the wrong reason.
    if any(v[1] < 0.2 for values in figures.values() for v in values):
        print("  WARNING: a run spent almost no processor time: its click may have missed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

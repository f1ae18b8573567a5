"""Load on the reference vendor service: requests per second and 99th
percentile latency of the update answer, the repository's home page and a
script archive, under the embedded server and under gunicorn with 2 and 4
workers, measured one after the other with wrk on this machine. Each figure
is the median of three runs: other work on a shared machine shows mostly in
the latency's tail.

    vendor_bench [seconds per run] [connections] [runs]
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
import urllib.request

SERVICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "service",
                       "vendor_service.py")
PYTHON = "/usr/bin/python3"
TARGET_RATE = 2000      # requests per second, gunicorn, update answer
TARGET_P99_MS = 50.0

SERVERS = [("embedded", ["--server", "embedded"]),
           ("gunicorn 2", ["--server", "gunicorn", "--workers", "2"]),
           ("gunicorn 4", ["--server", "gunicorn", "--workers", "4"])]
REQUESTS = [("update answer", "/software/scribbix/update.php?os=windows&bc=32&cv=1.2.0.0"),
            ("home page", "/software/scribbix/script_api.php?os=windows&bc=32&sxv=1.2.0.0"
                          "&action=home"),
            ("archive", "/software/scribbix/script_api.php?os=windows&bc=32&sxv=1.2.0.0"
                        "&action=download&id=1")]


def start(args):
    process = subprocess.Popen([PYTHON, SERVICE, "--port", "0", "--quiet"] + args,
                               stdout=subprocess.PIPE)
    port = int(process.stdout.readline() or 0)
    if not port:
        process.kill()
        sys.exit("vendor_bench: the service did not start: %s" % " ".join(args))
    # Up once every worker can answer.
    for _ in range(100):
        try:
            urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, REQUESTS[0][1]), timeout=5)
            break
        except OSError:
            time.sleep(0.05)
    return process, port


def milliseconds(text):
    value, unit = re.fullmatch(r"([\d.]+)(us|ms|s)", text).groups()
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]


def load(url, seconds, connections):
    """Requests per second, p99 in milliseconds and the failed requests."""
    out = subprocess.run(["wrk", "-t", "2", "-c", str(connections), "-d", "%ds" % seconds,
                          "--latency", url], capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = milliseconds(re.search(r"^\s+99%\s+(\S+)", out, re.M).group(1))
    failed = 0
    for pattern in (r"Non-2xx or 3xx responses: (\d+)",
                    r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)"):
        match = re.search(pattern, out)
        if match:
            failed += sum(int(n) for n in match.groups())
    return rate, p99, failed


def main():
    seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    connections = int(sys.argv[2]) if len(sys.argv) > 2 else 16
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    if not shutil.which("wrk"):
        sys.exit("vendor_bench: needs wrk (make bench installs it)")
    results = {}
    load_before = os.getloadavg()[0]
    for server, args in SERVERS:
        process, port = start(args)
        try:
            for name, path in REQUESTS:
                url = "http://127.0.0.1:%d%s" % (port, path)
                load(url, 1, connections)  # warm-up
                measured = [load(url, seconds, connections) for _ in range(runs)]
                results[server, name] = tuple(statistics.median(figures)
                                              for figures in zip(*measured))
        finally:
            process.terminate()
            process.wait()

    print("\nvendor_bench: median of %d runs of %d s of wrk, %d connections, one server at a "
          "time; requests/s and p99 latency in ms (load average %.1f before, %.1f after, "
          "on %d cores)" % (runs, seconds, connections, load_before, os.getloadavg()[0],
                            os.cpu_count()))
    print("%-14s" % "" + "".join(" | %-19s" % server for server, _ in SERVERS))
    print("%-14s" % "" + " | %9s %9s" % ("req/s", "p99") * len(SERVERS))
    for name, _ in REQUESTS:
        row = "%-14s" % name
        for server, _ in SERVERS:
            rate, p99, failed = results[server, name]
            row += " | %9.0f %9.1f" % (rate, p99)
            if failed:
                row += " (%.0f failed)" % failed
        print(row)
    for server, _ in SERVERS[1:]:
        rate, p99, failed = results[server, "update answer"]
        met = rate >= TARGET_RATE and p99 < TARGET_P99_MS and not failed
        print("%s, update answer: %.0f req/s, p99 %.1f ms; target >= %d req/s, p99 < %.0f ms: %s"
              % (server, rate, p99, TARGET_RATE, TARGET_P99_MS, "met" if met else "MISSED"))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Runs ctest with the arguments given and shows one short line per test:
CTest pads every name to the longest one and announces each start on a line
of its own. A failed test's output, the summary and anything else ctest
writes pass through unchanged; the exit status is ctest's.

Run as: one_line_per_test.py ctest [ARGS...]
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import re
import subprocess
import sys

# "  7/382 Test   #7: Name .........   Passed    0.25 sec"
RESULT = re.compile(r"^\s*(\d+)/(\d+) Test\s+#\d+: (.*?) \.+(.*?)\s+([\d.]+) sec$")
START = re.compile(r"^\s+Start\s+\d+: ")


def shorten(line):
    """The line as it is shown: None to leave it out."""
    if START.match(line):
        return None
    result = RESULT.match(line)
    if not result:
        return line
    done, total, name, status, seconds = result.groups()
    status = status.strip().lstrip("*") or "Passed"
    return "%*s/%s %-9s %7s s  %s" % (len(total), done, total, status, seconds, name)


def main(command):
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               errors="replace", text=True, bufsize=1)
    for line in process.stdout:
        shown = shorten(line.rstrip("\n"))
        if shown is not None:
            print(shown, flush=True)
    return process.wait()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))

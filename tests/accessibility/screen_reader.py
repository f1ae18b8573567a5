"""A screen reader of the test's own: Debian's Orca on the test's session
and accessibility buses, speaking through a speech-dispatcher of its own
(the dummy output module: nothing is heard), with Orca's debug output kept
as the transcript of what it said.

Everything runs under a home and XDG folders of the test's own; everything
started is stopped by its process id (and its process group) when the test
ends. Every wait has a time limit.

Use it from a test case of accessibility_test.py's kind:

    class SomethingTest(ScreenReaderTest):
        def test_...(self):
            self.start()                  # the program, with Orca watching
            mark = self.orca.mark()
            self.keys("ctrl+n")
            self.orca.wait_for_speech("[Untitled]", since=mark)
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import re
import shutil
import signal
import socket
import subprocess
import time

# The speech service's output modules as Debian installs them.
MODULES = "/usr/lib/speech-dispatcher-modules"
ORCA = "/usr/bin/orca"

# "HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'" and, after the text, the voice.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?(?: ?(?:\{.*\}|ACSS.*|None))?\s*$")

# A client's line as speech-dispatcher logs it at level 5, and its name.
_SERVICE_DATA = re.compile(r"speechd:\s+(\d+):DATA:\|(.*)$")
_DATA_END = re.compile(r"^\| \(\d+\)$")
_CLIENT_NAME = re.compile(r'SET SELF CLIENT_NAME "?[^:"]*:([^:"]*):', re.IGNORECASE)

# Orca runs from a small launcher: Orca refuses to start beside another Orca
# of the same user (it looks for processes named "orca"), which on a machine
# running several test sessions at once would be another test's. The
# launcher leaves the process name alone and skips that look, and writes
# the debug output a line at a time (Orca's own --debug-file holds it back
# in a buffer); nothing else of Orca changes.
_LAUNCHER = r"""
import importlib.machinery, sys, types
orca = types.ModuleType("orca_launcher")
orca.__file__ = sys.argv[1]
importlib.machinery.SourceFileLoader("orca_launcher", sys.argv[1]).exec_module(orca)
orca.otherOrcas = lambda: []
orca.setProcessName = lambda name: False
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w", buffering=1)
sys.argv = ["orca"] + sys.argv[3:]
sys.exit(orca.main())
"""


def stop_process(process, seconds=10):
    """Ends a process started in a group of its own, and its children."""
    if process is None or process.poll() is not None:
        if process is not None:
            process.wait()
        return
    for sig, wait in ((signal.SIGTERM, seconds), (signal.SIGKILL, seconds)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=wait)
            break
        except subprocess.TimeoutExpired:
            continue
    # Children left in the group (an output module) go with it.
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _deadline_wait(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def private_environment(home, base=None):
    """The environment of a program started for a test: its own home and
    XDG folders, so nothing of the user's is read or written."""
    env = dict(os.environ if base is None else base)
    folders = {
        "HOME": home,
        "XDG_CONFIG_HOME": home + "/.config",
        "XDG_DATA_HOME": home + "/.local/share",
        "XDG_CACHE_HOME": home + "/.cache",
        "XDG_STATE_HOME": home + "/.local/state",
        "XDG_RUNTIME_DIR": home + "/.run",
    }
    for path in folders.values():
        os.makedirs(path, exist_ok=True)
    os.chmod(folders["XDG_RUNTIME_DIR"], 0o700)
    env.update(folders)
    # Settings of the toolkit stay in memory; no dconf of the user's.
    env["GSETTINGS_BACKEND"] = "memory"
    env.pop("NO_AT_BRIDGE", None)
    return env


class SpeechService:
    """speech-dispatcher on a socket of its own with the dummy output module:
    screen readers and programs speak to it, nothing is heard."""

    def __init__(self, folder, env):
        self.folder = folder
        os.makedirs(folder + "/conf", exist_ok=True)
        os.makedirs(folder + "/log", exist_ok=True)
        self.socket = folder + "/speechd.sock"
        with open(folder + "/conf/speechd.conf", "w") as f:
            # Level 5 logs what each client sends: who said what, in order.
            f.write('LogLevel 5\n'
                    'LogDir "%s/log"\n'
                    'AddModule "dummy" "sd_dummy" ""\n'
                    'DefaultModule dummy\n'
                    # libao's null driver (chosen in the service's own
                    # home): the samples go nowhere.
                    'AudioOutputMethod "libao"\n' % folder)
        home = folder + "/home"
        os.makedirs(home, exist_ok=True)
        with open(home + "/.libao", "w") as f:
            f.write("default_driver=null\n")
        env = dict(env, HOME=home)
        self.address = "unix_socket:" + self.socket
        errors = open(folder + "/stderr.txt", "w")
        self.process = subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", folder + "/conf",
             "--module-dir", MODULES, "--communication-method", "unix_socket", "--socket-path", self.socket,
             "--pid-file", folder + "/speechd.pid", "--log-dir", folder + "/log"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=errors, start_new_session=True)
        errors.close()
        try:
            _deadline_wait(self._answers, 20, "speech-dispatcher on its socket")
        except AssertionError:
            self.close()
            raise

    def _answers(self):
        if self.process.poll() is not None:
            raise AssertionError("speech-dispatcher ended with %d: %s" % (
                self.process.returncode, open(self.folder + "/stderr.txt").read()))
        if not os.path.exists(self.socket):
            return False
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        probe.settimeout(2)
        try:
            probe.connect(self.socket)
            return True
        except OSError:
            return False
        finally:
            probe.close()

    def environment(self, env):
        """`env` speaking to this service; nothing may start another one."""
        env = dict(env)
        env["SPEECHD_ADDRESS"] = self.address
        env["SPEECHD_CMD"] = "/bin/false"
        return env

    def log(self):
        """What the service wrote about its clients and their messages."""
        try:
            with open(self.folder + "/log/speech-dispatcher.log", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def requests(self):
        """What the clients asked of the service, in the order it got them:
        (client name, "SPEAK", text) for a text to read, (client name,
        command, "") for any other command (CANCEL SELF, SET SELF ...)."""
        # "fd:DATA:|what it sent\r\n" and "| (length)" on the line after
        # its last: the data's own lines come in between.
        chunks = []
        open_chunk = None
        for line in self.log().split("\n"):
            if open_chunk is not None:
                if _DATA_END.match(line):
                    chunks.append((open_chunk[0], "\n".join(open_chunk[1]).replace("\r", "").rstrip("\n")))
                    open_chunk = None
                else:
                    open_chunk[1].append(line)
                continue
            found = _SERVICE_DATA.search(line)
            if found:
                open_chunk = (found.group(1), [found.group(2)])
        names = {}
        reading = {}
        asked = []
        for fd, data in chunks:
            if fd in reading:
                lines = data.split("\n")
                end = lines[-1] == "."
                reading[fd] += lines[:-1] if end else lines
                if end:
                    asked.append((names.get(fd), "SPEAK", "\n".join(reading.pop(fd))))
                continue
            client = _CLIENT_NAME.match(data)
            if client:
                names[fd] = client.group(1)
            if data.strip().upper() == "SPEAK":
                reading[fd] = []
            else:
                asked.append((names.get(fd), data.strip().upper(), ""))
        return asked

    def spoken_by(self, client):
        """The texts `client` (the middle part of its name: "scribbix",
        "Orca") gave the service to read."""
        return [text for name, command, text in self.requests() if name == client and command == "SPEAK"]

    def close(self):
        stop_process(self.process)


class Orca:
    """Orca 43 with preferences of its own (the defaults), its debug output
    written to a transcript file."""

    def __init__(self, folder, env):
        self.folder = folder
        os.makedirs(folder + "/prefs", exist_ok=True)
        self.transcript = folder + "/orca-debug.txt"
        output = open(folder + "/orca-stdout.txt", "w")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-c", _LAUNCHER, ORCA, self.transcript, "--user-prefs", folder + "/prefs",
             # No braille display to look for.
             "--disable", "braille", "--disable", "braille-monitor"],
            env=env, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
            start_new_session=True)
        output.close()
        try:
            # Orca says so once it listens to the accessibility bus.
            self.wait_for_speech("Screen reader on", seconds=40)
        except AssertionError:
            self.close()
            raise

    def lines(self):
        try:
            with open(self.transcript, errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def mark(self):
        """A place in the transcript: what is said after it."""
        return len(self.lines())

    def spoken(self, since=0):
        """What Orca has said since `since`, one utterance a string."""
        said = []
        for line in self.lines()[since:]:
            found = _SPOKEN.search(line)
            if found:
                said.append(found.group(1))
        return said

    def wait_for_speech(self, text, since=0, seconds=20):
        """Waits until an utterance said since `since` contains `text` (a
        string, or a compiled pattern searched for); returns everything said
        since then up to that point."""
        def heard():
            if self.process.poll() is not None:
                raise AssertionError("Orca ended with %d: %s" % (
                    self.process.returncode, open(self.folder + "/orca-stdout.txt").read()[-2000:]))
            said = self.spoken(since)
            for i, utterance in enumerate(said):
                if (text.search(utterance) if hasattr(text, "search") else text in utterance):
                    return said[:i + 1]
            return None
        try:
            return _deadline_wait(heard, seconds, "Orca to say %r" % (getattr(text, "pattern", text),))
        except AssertionError as error:
            raise AssertionError("%s; it said: %r" % (error, self.spoken(since))) from None

    def settle(self, since=None, quiet=1.0, seconds=20):
        """Waits until Orca has said nothing new for `quiet` seconds; returns
        what it said since `since` (default: from the call on)."""
        start = self.mark() if since is None else since
        last = self.mark()
        calm_from = time.monotonic()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != last:
                last = now
                calm_from = time.monotonic()
            elif time.monotonic() - calm_from >= quiet:
                break
        return self.spoken(start)

    def close(self):
        stop_process(self.process)
        # Kept for a look after the test when asked for.
        keep = os.environ.get("SCRIBBIX_KEEP_TRANSCRIPTS")
        if keep and os.path.exists(self.transcript):
            os.makedirs(keep, exist_ok=True)
            shutil.copy(self.transcript, os.path.join(keep, "orca-%d.txt" % self.process.pid))
            shutil.copy(self.folder + "/orca-stdout.txt", os.path.join(keep, "orca-%d-output.txt" % self.process.pid))

#!/usr/bin/python3
"""The installed program: what `make install` (cmake --install) lays out, the
desktop files passing their validators, the installed and moved program
running under X, and the Debian package `make package` builds.

Run as: install_test.py BUILD_DIR TestClass.test_name
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import email.utils
import gzip
import io
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import urllib.parse
import zlib
import xml.etree.ElementTree as ET

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def run(args, env=None, **kwargs):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=120, **kwargs)


def install(root, prefix):
    """What `make install PREFIX=prefix DESTDIR=root` does after the build.
    Naming the (only) component keeps the build's install_manifest.txt, which
    `make uninstall` reads, as the user's last install left it."""
    env = dict(os.environ, DESTDIR=root)
    result = run(["cmake", "--install", BUILD, "--prefix", prefix, "--component", "Unspecified"], env=env)
    if result.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
    return root + prefix


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def png_alpha(path):
    """The alpha of every pixel of an 8-bit RGBA PNG (as rsvg-convert writes them)."""
    with open(path, "rb") as f:
        data = f.read()
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    assert (depth, colour) == (8, 6), (path, depth, colour)
    chunks, at = b"", 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            chunks += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(chunks), 4 * width, [], bytearray(4 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return [row[i] for row in rows for i in range(3, stride, 4)]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def keep_display(test):
    """Keeps a client of the test's own on the test display until `test`
    ends: with no client left between two runs of the program, the display
    would reset and refuse the next one meanwhile."""
    test.assertIn("DISPLAY", os.environ, "runs on the test display (make test)")
    keeper = subprocess.Popen(["xdotool", "sleep", "600"])
    test.addCleanup(keeper.wait)
    test.addCleanup(keeper.kill)


def cache_entry(name):
    with open(BUILD + "/CMakeCache.txt", encoding="utf-8") as f:
        return re.search(r"(?m)^%s:\w+=(.*)$" % name, f.read()).group(1)


APP_ID = cache_entry("SCRIBBIX_APP_ID")


def homepage():
    """The vendor's page for the program on the host the build names."""
    host, port = cache_entry("SCRIBBIX_VENDOR_HOST"), cache_entry("SCRIBBIX_VENDOR_PORT")
    return "http://%s%s/software/scribbix/" % (host, "" if port == "80" else ":" + port)


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="scribbix-install-")
        cls.prefix = install(cls.tmp.name + "/root", "/usr/local")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_layout(self):
        p = self.prefix
        self.assertTrue(os.access(p + "/bin/scribbix", os.X_OK))
        for path in ("/share/applications/%s.desktop" % APP_ID,
                     "/share/metainfo/%s.metainfo.xml" % APP_ID,
                     "/share/man/man1/scribbix.1.gz",
                     "/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID):
            self.assertTrue(os.path.isfile(p + path), path)
        for size in ICON_SIZES:
            png = "%s/share/icons/hicolor/%dx%d/apps/%s.png" % (p, size, size, APP_ID)
            self.assertEqual((size, size), png_size(png))
        # The small sizes are drawn on whole pixels: scaled down from the large
        # drawing, every edge would be a blur of half-covered pixels.
        for size in (16, 24):
            alpha = png_alpha("%s/share/icons/hicolor/%dx%d/apps/%s.png" % (p, size, size, APP_ID))
            drawn = [a for a in alpha if a > 0]
            blurred = [a for a in drawn if a < 255]
            self.assertLessEqual(len(blurred), len(drawn) // 20, "%d px: %d of %d pixels half covered"
                                 % (size, len(blurred), len(drawn)))
        # Nothing outside the prefix, nothing in the prefix's own lib/ but the
        # program's folder.
        self.assertEqual(["usr"], os.listdir(self.tmp.name + "/root"))
        self.assertEqual(["local"], os.listdir(self.tmp.name + "/root/usr"))
        if os.path.isdir(p + "/lib"):
            self.assertEqual(["scribbix"], os.listdir(p + "/lib"))

    def test_data_and_speech_library_installed_when_built(self):
        # The manual and the speech library come from other parts of the
        # build; whatever the build tree holds is installed in its place.
        built = BUILD + "/share/scribbix"
        for folder, _, files in os.walk(built):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), built)
                self.assertTrue(os.path.isfile(self.prefix + "/share/scribbix/" + relative), relative)
        if os.path.isfile(BUILD + "/bin/libspeech32.so"):
            self.assertTrue(os.path.isfile(self.prefix + "/lib/scribbix/libspeech32.so"))
        # The print job and the scripts' engine, which the program loads at
        # the first Print and the first script.
        for library in ("libscribbix_print.so", "libscribbix_scripting.so"):
            self.assertTrue(os.path.isfile(self.prefix + "/lib/scribbix/" + library), library)

    def test_prefix_is_honoured(self):
        with tempfile.TemporaryDirectory() as root:
            prefix = install(root, "/opt/scribbix")
            self.assertTrue(os.path.isfile(prefix + "/bin/scribbix"))
            self.assertTrue(os.path.isfile(prefix + "/share/man/man1/scribbix.1.gz"))
            self.assertEqual(["opt"], os.listdir(root))

    def test_validators(self):
        p = self.prefix
        desktop = "%s/share/applications/%s.desktop" % (p, APP_ID)
        result = run(["desktop-file-validate", desktop])
        self.assertEqual((0, ""), (result.returncode, result.stdout + result.stderr))

        # Pedantic: no error or warning, and no hint but those the reference
        # build's placeholders earn (an id under no real domain, with capitals;
        # the local vendor service's plain http address).
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic",
                      "%s/share/metainfo/%s.metainfo.xml" % (p, APP_ID)])
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:")
        hints = set(re.findall(r"(?m)^[IP]: \S+ (\S+)", result.stdout))
        self.assertLessEqual(hints, {"cid-maybe-not-rdns", "cid-contains-uppercase-letter",
                                     "url-not-secure"}, result.stdout)

        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        result = run(["man", "--warnings", "-l", p + "/share/man/man1/scribbix.1.gz"], env=env)
        self.assertEqual((0, ""), (result.returncode, result.stderr))
        for section in ("NAME", "SYNOPSIS", "OPTIONS", "FILES", "VENDOR SERVICE", "EXIT STATUS"):
            self.assertRegex(result.stdout, r"(?m)^" + section + "$")
        for text in ("scribbix.conf", "Scribbix/scripts", "/share/scribbix/doc", "update.php"):
            self.assertIn(text, result.stdout)

    def test_desktop_entry_names_what_is_installed(self):
        entry = desktop_entry("%s/share/applications/%s.desktop" % (self.prefix, APP_ID))
        self.assertEqual("scribbix %f", entry["Exec"])
        self.assertEqual("Text Editor", entry["GenericName"])
        self.assertEqual("false", entry["Terminal"])
        self.assertEqual(["Utility", "TextEditor"], entry["Categories"].strip(";").split(";"))
        # Plain text and what is plain text by nature, never program sources
        # or scripts: every save writes CR LF line ends, which a shell script
        # or a Makefile cannot take.
        self.assertEqual(["text/plain", "text/x-log", "text/csv", "text/tab-separated-values"],
                         entry["MimeType"].strip(";").split(";"))
        self.assertTrue(os.path.isfile(
            "%s/share/icons/hicolor/scalable/apps/%s.svg" % (self.prefix, entry["Icon"])))
        self.assertEqual("Scribbix", entry["StartupWMClass"])

    def test_licence_changelog_and_release(self):
        doc = self.prefix + "/share/doc/scribbix"
        paragraphs = [dict(re.findall(r"(?m)^([\w-]+):[ ]?(.*)$", block))
                      for block in read(doc + "/copyright").split("\n\n")]
        self.assertTrue(paragraphs[0]["Format"].startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"))
        files = [p for p in paragraphs if "Files" in p]
        self.assertEqual(("*", "GPL-3+"), (files[0]["Files"], files[0]["License"]))
        # Every licence the files name has its text; ours points at Debian's copy.
        texts = {p["License"]: block for p, block in zip(paragraphs, read(doc + "/copyright").split("\n\n"))
                 if "License" in p and "Files" not in p}
        self.assertEqual({p["License"] for p in files}, set(texts))
        self.assertIn("/usr/share/common-licenses/GPL-3", texts["GPL-3+"])

        with gzip.open(doc + "/changelog.gz", "rt", encoding="utf-8") as f:
            changelog = f.read()
        head = re.match(r"scribbix \(([^)]+)\) unstable; urgency=\w+\n", changelog)
        self.assertIsNotNone(head, changelog)
        self.assertEqual("1.2.0.0", head.group(1))
        signed = re.search(r"(?m)^ -- (.+ <.+>)  (\w{3}, \d\d \w{3} \d{4} [\d:]{8} [+-]\d{4})$", changelog)
        self.assertIsNotNone(signed, changelog)

        # The AppStream release, licences and home page: the changelog's date,
        # the vendor host this build was configured with.
        metainfo = ET.parse("%s/share/metainfo/%s.metainfo.xml" % (self.prefix, APP_ID)).getroot()
        release = metainfo.find("releases/release")
        self.assertEqual("1.2.0.0", release.get("version"))
        self.assertEqual(email.utils.parsedate_to_datetime(signed.group(2)).date().isoformat(),
                         release.get("date"))
        self.assertEqual("GPL-3.0-or-later", metainfo.findtext("project_license"))
        self.assertEqual("CC0-1.0", metainfo.findtext("metadata_license"))
        self.assertEqual(homepage(), metainfo.findtext("url[@type='homepage']"))

    def test_help_and_version_need_no_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        program = self.prefix + "/bin/scribbix"
        version = run([program, "--version"], env=env)
        self.assertEqual((0, "Scribbix 1.2.0.0\n", ""), (version.returncode, version.stdout, version.stderr))
        help_ = run([program, "--help"], env=env)
        self.assertEqual(0, help_.returncode)
        self.assertTrue(help_.stdout.startswith("Usage: scribbix"))
        # The same words after "--" are file names: the editor would start,
        # and without a display it cannot.
        self.assertNotEqual(0, run([program, "--", "--help"], env=env).returncode)


def tree(top):
    """Every folder and file under top, with each file's bytes."""
    found = {}
    for folder, folders, files in os.walk(top):
        for name in folders:
            found[os.path.relpath(os.path.join(folder, name), top) + "/"] = None
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                found[os.path.relpath(os.path.join(folder, name), top)] = f.read()
    return found


class UninstallTest(unittest.TestCase):
    """make uninstall after make install leaves the prefix as it found it:
    the folders the install made are gone, those it found stay, and the
    desktop's caches forget the program."""

    SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

    def other_program(self, prefix):
        """A program installed before, with the caches its install made."""
        applications = prefix + "/share/applications"
        os.makedirs(applications)
        with open(applications + "/other.desktop", "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                    "MimeType=text/plain;\n")
        self.assertEqual(0, run(["update-desktop-database", "-q", applications]).returncode)
        theme = prefix + "/share/icons/hicolor"
        os.makedirs(theme + "/48x48/apps")
        shutil.copy("/usr/share/icons/hicolor/index.theme", theme)
        shutil.copy(BUILD + "/share/icons/hicolor/48x48/apps/%s.png" % APP_ID, theme + "/48x48/apps/other.png")
        self.assertEqual(0, run(["gtk-update-icon-cache", "-q", "-t", "-f", theme]).returncode)
        # An empty folder of the user's, where the install puts files.
        os.makedirs(prefix + "/share/man/man1")

    def test_uninstall_takes_away_what_the_install_made_and_nothing_else(self):
        cases = (
            # (what the prefix holds before, installed into it directly or
            # staged under DESTDIR, installs one after the other)
            ("an empty prefix with a folder of the user's", None, False, 2),
            ("another program and its caches", self.other_program, False, 1),
            ("a staging folder", None, True, 1),
        )
        for what, before, staged, installs in cases:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="scribbix-uninstall-") as tmp:
                root = tmp + "/root" if staged else ""
                prefix = tmp + "/home/.local"
                os.makedirs(root + prefix + "/share/keep")
                if before:
                    before(root + prefix)
                found = tree(tmp)
                for _ in range(installs):
                    install(root, prefix)
                cache = root + prefix + "/share/applications/mimeinfo.cache"
                if not staged:
                    # Installed live, the program is a handler of plain text.
                    self.assertRegex(read(cache), r"(?m)^text/plain=.*%s\.desktop" % re.escape(APP_ID))

                result = run(["make", "-s", "-C", self.SOURCE, "uninstall", "BUILD_DIR=" + BUILD,
                              "INSTALL_RECORD=%s/install_record_Unspecified.txt" % BUILD],
                             env=dict(os.environ, DESTDIR=root))
                self.assertEqual(0, result.returncode, result.stdout + result.stderr)
                left = tree(tmp)
                self.assertEqual(sorted(found), sorted(left))
                for path, data in found.items():
                    self.assertEqual(data, left[path], path)
                # A second uninstall finds nothing left to remove.
                again = run(["make", "-s", "-C", self.SOURCE, "uninstall", "BUILD_DIR=" + BUILD,
                             "INSTALL_RECORD=%s/install_record_Unspecified.txt" % BUILD],
                            env=dict(os.environ, DESTDIR=root))
                self.assertNotEqual(0, again.returncode)
                self.assertIn("Nothing installed", again.stdout + again.stderr)


class MovedInstallTest(unittest.TestCase):
    """The installed tree moved to another prefix, run on the test display."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="scribbix-moved-")
        self.addCleanup(self.tmp.cleanup)
        installed = install(self.tmp.name + "/root", "/usr/local")
        self.prefix = self.tmp.name + "/elsewhere"
        shutil.move(installed, self.prefix)
        shutil.rmtree(self.tmp.name + "/root")

        self.home = self.tmp.name + "/home"
        os.mkdir(self.home)
        # The help pages go to the desktop's browser: through the desktop's
        # default handler for web pages, or xdg-open when there is none. Both
        # are stand-ins here that write down what they were asked to open.
        self.opened = self.tmp.name + "/opened"
        tools = self.tmp.name + "/tools"
        os.mkdir(tools)
        browser = tools + "/browser"
        with open(browser, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened)
        os.chmod(browser, 0o755)
        os.symlink(browser, tools + "/xdg-open")
        config, data = self.home + "/.config", self.home + "/.local/share"
        os.makedirs(data + "/applications")
        with open(data + "/applications/test-browser.desktop", "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\n"
                    "MimeType=text/html;x-scheme-handler/file;\n" % browser)
        os.makedirs(config)
        with open(config + "/mimeapps.list", "w") as f:
            f.write("[Default Applications]\ntext/html=test-browser.desktop\n")
        self.env = dict(os.environ, HOME=self.home, PATH=tools + ":" + os.environ["PATH"],
                        XDG_CONFIG_HOME=config, XDG_DATA_HOME=data, NO_AT_BRIDGE="1")

    def xdotool(self, *args):
        return run(["xdotool"] + list(args), env=self.env)

    def window(self, process):
        """The program's main window, found as the desktop finds it: by class."""
        def find():
            if process.poll() is not None:
                raise AssertionError("the program ended with %d" % process.returncode)
            found = self.xdotool("search", "--onlyvisible", "--pid", str(process.pid),
                                 "--classname", "^%s$" % re.escape(APP_ID)).stdout.split()
            return found[-1] if found else None
        window = wait_for(find, 30, "the main window")
        classes = self.xdotool("search", "--onlyvisible", "--class", "^Scribbix$").stdout.split()
        self.assertIn(window, classes)
        return window

    def test_moved_install_opens_a_file_and_its_manual(self):
        self.assertIn("DISPLAY", os.environ, "runs on the test display (make test)")
        document = self.tmp.name + "/-notes.txt"
        with open(document, "w") as f:
            f.write("hello")
        process = subprocess.Popen([self.prefix + "/bin/scribbix", "--", document], env=self.env,
                                   cwd=self.tmp.name, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            window = self.window(process)
            # Click into the text, as a user would, to type there: the middle
            # of the window is inside the editor.
            self.assertEqual(0, self.xdotool("windowfocus", "--sync", window).returncode)
            self.xdotool("mousemove", "--window", window, "275", "250", "click", "1")
            # The file given on the command line is in the tab and bound to it:
            # typing and saving changes that file.
            self.xdotool("key", "ctrl+Home")
            self.xdotool("type", "X")
            self.xdotool("key", "ctrl+s")
            wait_for(lambda: read(document) == "Xhello", 10, "the file to be saved")

            self.xdotool("key", "F1")
            manual = self.prefix + "/share/scribbix/doc/contents.html"
            if os.path.isfile(BUILD + "/share/scribbix/doc/contents.html"):
                wait_for(lambda: os.path.exists(self.opened), 10, "the browser to be started")
                opened = urllib.parse.unquote(read(self.opened).strip())
                self.assertIn(opened, (manual, "file://" + manual))
                self.assertTrue(os.path.isfile(manual))

            self.xdotool("key", "alt+F4")
            self.assertEqual(0, process.wait(timeout=20), process.stdout.read().decode())
        finally:
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
                process.wait()
            process.stdout.close()


class WindowManager:
    """openbox on the test display while the block runs, stopped after it."""

    def __enter__(self):
        self.process = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        # Managing the screen once it names its desktops.
        wait_for(lambda: self.process.poll() is not None or run(["xdotool", "get_num_desktops"]).returncode == 0,
                 20, "the window manager")
        if self.process.poll() is not None:
            raise AssertionError("openbox ended with %d" % self.process.returncode)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        # Gone, it leaves its check window's id on the root, which tells the
        # next test a window manager is still there.
        run(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"])


class StartupTest(unittest.TestCase):
    """The program as built, started as a user starts it and closed again."""

    def test_no_toolkit_warnings_at_start_up(self):
        keep_display(self)
        with tempfile.TemporaryDirectory(prefix="scribbix-start-") as home:
            document = home + "/notes.txt"
            with open(document, "w") as f:
                f.write("hello\n")
            for scale in ("1", "2"):
                for arguments in ([], [document]):
                    with self.subTest(scale=scale, document=bool(arguments)):
                        self.assertEqual("", self.start(home, scale, arguments)[0])
            # A window manager shows the windows later, once it has said how
            # large their frames are: some warnings come only then. The
            # Script Manager is opened from its menu and closed, too.
            with WindowManager():
                for scale in ("1", "2"):
                    for arguments in ([], [document]):
                        with self.subTest("under a window manager", scale=scale, document=bool(arguments)):
                            self.assertEqual("", self.start(home, scale, arguments,
                                                            open_script_manager=True)[0])

    def test_libraries_the_first_window_does_not_need_wait_until_used(self):
        keep_display(self)
        with tempfile.TemporaryDirectory(prefix="scribbix-start-") as home:
            # No update check, which would fetch at once.
            with open(home + "/scribbix.conf", "w") as f:
                f.write("AutoUpdate=0\n")
            document = home + "/notes.txt"
            with open(document, "w") as f:
                f.write("hello\n")
            written, libraries = self.start(home, "1", [document])
            self.assertEqual("", written)
            def loaded(soname):
                return any(name.startswith(soname) for name in libraries)
            self.assertTrue(loaded("libgtk-3.so.0"))
            interpreter = ("libscribbix_scripting.so", "libpython3", "libwx_gtk3u_html-3.2.so.0")
            for deferred in ("libcurl.so.4", "libwx_gtk3u_richtext-3.2.so.0") + interpreter:
                self.assertFalse(loaded(deferred), deferred)

            # The Script Manager brings the scripts' engine (closed with
            # Alt+F4, which takes a window manager).
            with WindowManager():
                written, libraries = self.start(home, "1", [], open_script_manager=True)
            self.assertEqual("", written)
            for library in interpreter:
                self.assertTrue(loaded(library), library)

            # So does an installed script, at start-up; the interpreter's
            # extension modules, loaded after it, find its functions.
            probe = home + "/.local/share/Scribbix/scripts/Probe"
            os.makedirs(probe)
            with open(probe + "/sx_Probe.py", "w") as f:
                f.write("import _ctypes, _json, _queue\n"
                        "def GetName():\n    return 'Probe'\n"
                        "def Init():\n"
                        "    with open(%r, 'w') as f:\n"
                        "        f.write('started')\n"
                        "    return 1\n" % (home + "/probe.txt"))
            written, libraries = self.start(home, "1", [])
            self.assertEqual("", written)
            for library in interpreter:
                self.assertTrue(loaded(library), library)
            with open(home + "/probe.txt") as f:
                self.assertEqual("started", f.read())

    def test_window_gives_the_desktop_its_icon_at_every_size_the_theme_has(self):
        # Read from the icon theme's PNG files by the program's own picture
        # handlers; without them the desktop would get the small built-in one.
        keep_display(self)
        sizes = []
        def look(window):
            icons = run(["xprop", "-id", window, "_NET_WM_ICON"]).stdout
            sizes.extend(int(size) for size in re.findall(r"Icon \((\d+) x \1\)", icons))
        with tempfile.TemporaryDirectory(prefix="scribbix-start-") as home:
            with open(home + "/scribbix.conf", "w") as f:
                f.write("AutoUpdate=0\n")
            self.assertEqual("", self.start(home, "1", [], look=look)[0])
        self.assertEqual([16, 24, 32, 48, 64, 128], sizes)

    def start(self, home, scale, arguments, open_script_manager=False, look=None):
        """What the program wrote to standard error until its window was up
        (and, with open_script_manager, until the Script Manager had been
        opened and closed again), and the names of the shared libraries it
        had loaded by then. `look` is given the window's id once it is up."""
        env = dict(os.environ, HOME=home, GDK_SCALE=scale, XDG_CONFIG_HOME=home + "/.config",
                   XDG_DATA_HOME=home + "/.local/share")
        with tempfile.TemporaryFile("w+") as errors:
            process = subprocess.Popen([BUILD + "/bin/scribbix"] + arguments, env=env, cwd=home,
                                       stdout=subprocess.DEVNULL, stderr=errors)
            try:
                def find():
                    if process.poll() is not None:
                        errors.seek(0)
                        raise AssertionError("the program ended with %d:\n%s"
                                             % (process.returncode, errors.read()))
                    found = run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                 "--classname", "^%s$" % re.escape(APP_ID)]).stdout.split()
                    return found[-1] if found else None
                window = wait_for(find, 30, "the main window")
                # Laid out and shown by now: what came so far came at start-up.
                self.assertEqual(0, run(["xdotool", "windowfocus", "--sync", window]).returncode)
                if look:
                    look(window)
                if open_script_manager:
                    run(["xdotool", "key", "alt+s", "Return"])
                    def manager():
                        return run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid),
                                    "--name", "^Script Manager:$"]).stdout.split()
                    dialog = wait_for(manager, 20, "the Script Manager")[-1]
                    # Closed as the window manager closes the active window.
                    self.assertEqual(0, run(["xdotool", "windowactivate", "--sync", dialog]).returncode)
                    run(["xdotool", "key", "alt+F4"])
                    wait_for(lambda: not manager(), 20, "the Script Manager to close")
                errors.seek(0)
                written = errors.read()
                with open("/proc/%d/maps" % process.pid) as maps:
                    libraries = {os.path.basename(line.split()[-1]) for line in maps
                                 if ".so" in line}
                run(["xdotool", "key", "alt+F4"])
                self.assertEqual(0, process.wait(timeout=20))
                return written, libraries
            finally:
                if process.poll() is None:
                    process.send_signal(signal.SIGKILL)
                    process.wait()


def web_browsers():
    """The packages Debian's archive knows as web browsers, as far as this
    machine's package lists tell."""
    result = run(["apt-cache", "showpkg", "www-browser"])
    provides = result.stdout.partition("Reverse Provides:")[2]
    return {line.split()[0] for line in provides.splitlines() if line.strip()}


# What make package says of a build that names the default vendor host.
DEFAULT_VENDOR_NOTICE = re.compile(r"built with the default vendor host, localhost: its home\s+page"
                                   r"\s+and\s+the\s+About\s+box\s+name\s+http://localhost:")


class RecentFilesTest(unittest.TestCase):
    """Files opened and saved reach the desktop's recent files, which the
    file chooser and the desktop show, in the user's own data folder."""

    NAMESPACES = {"mime": "http://www.freedesktop.org/standards/shared-mime-info",
                  "bookmark": "http://www.freedesktop.org/standards/desktop-bookmarks"}

    def xdotool(self, *args):
        return run(["xdotool"] + list(args))

    def focus(self, *search):
        found = wait_for(lambda: self.xdotool("search", "--onlyvisible", *search).stdout.split(),
                         30, "the window " + search[-1])
        self.assertEqual(0, self.xdotool("windowfocus", "--sync", found[-1]).returncode)
        return found[-1]

    def registrations(self, recent, path):
        """How often this program registered the file in the desktop's recent
        files (0 while it is not there), after checking how it did."""
        try:
            root = ET.parse(recent).getroot()
        except (OSError, ET.ParseError):  # not written yet, or being written
            return 0
        for bookmark in root.iter("bookmark"):
            if urllib.parse.unquote(bookmark.get("href")) != "file://" + path:
                continue
            self.assertEqual("text/plain", bookmark.find(".//mime:mime-type", self.NAMESPACES).get("type"))
            for application in bookmark.iterfind(".//bookmark:application", self.NAMESPACES):
                if application.get("name") == "Scribbix":
                    return int(application.get("count"))
        return 0

    def test_opened_and_saved_files_are_in_the_desktops_recent_files(self):
        keep_display(self)
        with tempfile.TemporaryDirectory(prefix="scribbix-recent-") as home:
            data = home + "/.local/share"
            os.makedirs(data)
            recent = data + "/recently-used.xbel"
            given, chosen = home + "/given notes.txt", home + "/chosen.txt"
            for path in (given, chosen):
                with open(path, "w") as f:
                    f.write("hello\n")
            with open(home + "/scribbix.conf", "w") as f:
                f.write("AutoUpdate=0\n")
            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=data,
                       NO_AT_BRIDGE="1")
            process = subprocess.Popen([BUILD + "/bin/scribbix", given], env=env, cwd=home,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                window = self.focus("--pid", str(process.pid), "--classname", "^%s$" % re.escape(APP_ID))
                # Opened from the command line, then saved: registered each time.
                wait_for(lambda: self.registrations(recent, given) == 1, 20, "the opened file")
                self.xdotool("mousemove", "--window", window, "275", "250", "click", "1")
                self.xdotool("type", "X")
                self.xdotool("key", "ctrl+s")
                wait_for(lambda: self.registrations(recent, given) == 2, 20, "the saved file")
                bookmark = ET.parse(recent).getroot().find(".//bookmark:application[@name='Scribbix']",
                                                           self.NAMESPACES)
                # The desktop opens it again with this program, not with the
                # desktop id the toolkit would name.
                self.assertEqual("'%s/bin/scribbix' %%u" % BUILD, shlex.split(bookmark.get("exec"))[0])

                # Opened through the file chooser: a typed path opens its
                # location field.
                self.xdotool("key", "ctrl+o")
                self.focus("--name", "^Select a file to open\\.\\.\\.$")
                self.xdotool("type", "--delay", "20", chosen)
                self.xdotool("key", "Return")
                wait_for(lambda: self.registrations(recent, chosen) >= 1, 20, "the file chosen")

                self.focus("--pid", str(process.pid), "--classname", "^%s$" % re.escape(APP_ID))
                self.xdotool("key", "alt+F4")
                self.assertEqual(0, process.wait(timeout=20))
            finally:
                if process.poll() is None:
                    process.send_signal(signal.SIGKILL)
                    process.wait()


class PackageTest(unittest.TestCase):
    def package(self, out, *settings):
        """cpack as make package runs it: the result, with its output."""
        result = run(["cpack", "-G", "DEB", "--config", BUILD + "/CPackConfig.cmake", "-B", out]
                     + [arg for setting in settings for arg in ("-D", setting)])
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        return result

    def test_default_vendor_host_is_named_when_packaging(self):
        with tempfile.TemporaryDirectory(prefix="scribbix-package-") as out:
            if cache_entry("SCRIBBIX_VENDOR_HOST") == "localhost":
                result = self.package(out)
                self.assertRegex(result.stdout + result.stderr, DEFAULT_VENDOR_NOTICE)
            # A vendor's own host gets no such notice.
            result = self.package(out, "CPACK_SCRIBBIX_VENDOR_HOST=vendor.example.com")
            self.assertNotIn("default vendor host", result.stdout + result.stderr)

    def test_debian_package(self):
        with tempfile.TemporaryDirectory(prefix="scribbix-package-") as out:
            self.package(out)
            debs = [name for name in os.listdir(out) if name.endswith(".deb")]
            self.assertEqual(1, len(debs), os.listdir(out))
            deb = out + "/" + debs[0]
            self.assertRegex(debs[0], r"^scribbix_1\.2\.0\.0_[a-z0-9]+\.deb$")

            info = run(["dpkg-deb", "--info", deb]).stdout
            fields = dict(re.findall(r"(?m)^ (\w[\w-]*): (.*)$", info))
            self.assertEqual("scribbix", fields["Package"])
            self.assertEqual("1.2.0.0", fields["Version"])
            self.assertEqual("editors", fields["Section"])
            depends = fields["Depends"]
            # Found by dpkg-shlibdeps from the program's libraries.
            for library in ("libc6", "libwxgtk3.2-1", "libgtk-3-0"):
                self.assertIn(library, depends)
            # The interpreter, through the scripts' engine that the program loads.
            self.assertIn("libpython3.11", depends)
            # Loaded at the first web request, so named by hand.
            self.assertIn("libcurl4 (>= 7.85.0)", depends)
            # The manual is HTML: a web browser is recommended, nothing that
            # brings a terminal emulator along on a minimal system.
            recommends = [choice.strip() for choice in fields["Recommends"].split("|")]
            self.assertNotIn("xdg-utils", fields["Recommends"])
            browsers = web_browsers()
            if browsers:
                self.assertLessEqual(set(recommends) - {"www-browser"}, browsers, recommends)
            self.assertIn(recommends[0], ("firefox-esr", "chromium", "epiphany-browser"))
            self.assertRegex(info, r"Description: plain-text editor")
            self.assertEqual(homepage(), fields["Homepage"])
            # No maintainer scripts: the speech library's folder is the
            # program's own, not one the system's loader searches.
            control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], capture_output=True,
                                     check=True, timeout=60).stdout
            with tarfile.open(fileobj=io.BytesIO(control)) as tar:
                self.assertEqual({"./control", "./md5sums"},
                                 {m.name for m in tar.getmembers() if m.isfile()})
            self.assertRegex(info, r"(?m)^  Scribbix is a desktop editor")

            contents = run(["dpkg-deb", "--contents", deb]).stdout
            files = [line.split()[-1] for line in contents.splitlines()]
            for path in ("./usr/bin/scribbix",
                         "./usr/share/applications/%s.desktop" % APP_ID,
                         "./usr/share/metainfo/%s.metainfo.xml" % APP_ID,
                         "./usr/share/man/man1/scribbix.1.gz",
                         "./usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
                         "./usr/share/icons/hicolor/48x48/apps/%s.png" % APP_ID):
                self.assertIn(path, files)
            self.assertFalse([f for f in files if "/usr/local" in f])
            if os.path.isfile(BUILD + "/share/scribbix/doc/contents.html"):
                self.assertIn("./usr/share/scribbix/doc/contents.html", files)
            for path in ("./usr/share/doc/scribbix/copyright", "./usr/share/doc/scribbix/changelog.gz"):
                self.assertIn(path, files)
            if os.path.isfile(BUILD + "/bin/libspeech32.so"):
                self.assertIn("./usr/lib/scribbix/libspeech32.so", files)
                # Loaded at the first text read aloud, so named by hand too.
                for library in ("libespeak-ng1", "libpulse0"):
                    self.assertIn(library, depends, "the speech library's own dependencies")
            self.assertIn("./usr/lib/scribbix/libscribbix_print.so", files)
            self.assertIn("./usr/lib/scribbix/libscribbix_scripting.so", files)

            # What a distribution's archive would say of it: nothing, down to
            # warnings. Tags of information or experiments are left to the reader.
            result = run(["lintian", "--no-cfg", "--display-level", ">=warning", deb])
            self.assertEqual("", result.stdout, result.stderr)
            self.assertEqual(0, result.returncode, result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/python3
"""The program as a screen reader finds it: the accessibility tree read
through AT-SPI on the running program, with an accessibility bus of the
test's own, and keys typed on the test display as a user types them.

Run as: accessibility_test.py BUILD_DIR TestClass.test_name
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import screen_reader

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
# With a window manager on the display, which decides where the keys go when
# a window opens or closes.
WINDOW_MANAGER = "--window-manager" in sys.argv
if WINDOW_MANAGER:
    sys.argv.remove("--window-manager")
PROGRAM = BUILD + "/bin/scribbix"
TOOLS = ["New", "Open", "Open Remote", "Save", "Save All", "Print", "Cut", "Copy", "Paste", "Undo",
         "Redo", "Find", "Indent", "Unindent", "Speak", "Stop Speaking"]

pyatspi = None  # imported once the test's own buses are up


def run(args, env=None):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=30)


def wait_for(condition, seconds, what):
    """Polls `condition`, letting AT-SPI events in between, until it gives a
    true value or the time is up."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        pump(0.05)
    raise AssertionError("timed out waiting for " + what)


def pump(seconds):
    """Lets the events the program sends reach the listeners."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


class Buses:
    """A session bus of the test's own and the accessibility bus it starts on
    request, as a desktop session has. Both end with the test."""

    def __init__(self, runtime):
        # Without a display the bus launcher writes no address on it, where
        # later programs on the shared display would find a dead bus.
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        # The accessibility bus's socket goes in the runtime folder (the home's
        # cache without one): one of the test's own, not one another test
        # running meanwhile removes.
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
        ready, _, _ = select.select([self.daemon.stdout], [], [], 20)
        if not ready:
            self.close()
            raise AssertionError("the session bus did not start")
        self.session = self.daemon.stdout.readline().strip()
        answer = run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                      "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                     env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.session))
        if answer.returncode != 0:
            self.close()
            raise AssertionError("no accessibility bus: " + answer.stderr)
        # ('unix:path=...',)
        self.accessibility = answer.stdout.strip().strip("(),").strip("'")

    def close(self):
        self.daemon.terminate()
        try:
            self.daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.daemon.kill()
            self.daemon.wait()


def start_window_manager(test):
    """openbox on the test display until the test ends."""
    def running():
        answer = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout
        return "window id" in answer
    if running():
        return
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop():
        manager.terminate()
        manager.wait(timeout=10)
        # A window manager gone leaves its check window's id on the root.
        run(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"])
    test.addCleanup(stop)
    wait_for(running, 20, "the window manager")


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        global pyatspi
        self.assertIn("DISPLAY", os.environ, "runs on the test display (make test)")
        if WINDOW_MANAGER:
            start_window_manager(self)
        self.tmp = tempfile.TemporaryDirectory(prefix="scribbix-a11y-")
        self.addCleanup(self.tmp.cleanup)
        self.home = self.tmp.name + "/home"
        os.makedirs(self.home + "/.config")
        os.makedirs(self.home + "/.local/share")
        self.buses = Buses(self.tmp.name + "/run")
        self.addCleanup(self.buses.close)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.buses.session
        os.environ["AT_SPI_BUS_ADDRESS"] = self.buses.accessibility
        if pyatspi is None:
            warnings.simplefilter("ignore", DeprecationWarning)
            warnings.simplefilter("ignore", ImportWarning)
            import pyatspi as module
            pyatspi = module
            # No call into the program may wait long: a test fails, never hangs.
            pyatspi.setTimeout(2000, 10000)
        self.events = []
        self.listener = lambda event: self.events.append(event)
        pyatspi.Registry.registerEventListener(
            self.listener, "object:text-caret-moved", "object:state-changed:focused",
            "object:property-change:accessible-name", "object:property-change:accessible-description")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, self.listener,
                        "object:text-caret-moved", "object:state-changed:focused",
                        "object:property-change:accessible-name",
                        "object:property-change:accessible-description")

    def settings(self, **values):
        """The settings file the program reads; no update check."""
        values.setdefault("AutoUpdate", 0)
        with open(self.home + "/scribbix.conf", "w", newline="") as f:
            for key, value in values.items():
                f.write("%s=%s\r\n" % (key, value))

    def start(self, *args):
        """The program with a document or none, its accessibility object and
        its window, focused as a window manager would."""
        env = {k: v for k, v in os.environ.items() if k != "NO_AT_BRIDGE"}
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.home + "/.config",
                   XDG_DATA_HOME=self.home + "/.local/share", XDG_STATE_HOME=self.home + "/.local/state")
        if not os.path.exists(self.home + "/scribbix.conf"):
            self.settings()
        # `launcher` runs the program inside something (a network of its own).
        self.process = subprocess.Popen(getattr(self, "launcher", []) + [PROGRAM] + list(args), env=env,
                                        cwd=self.tmp.name,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(self.stop)

        def application():
            if self.process.poll() is not None:
                raise AssertionError("the program ended with %d" % self.process.returncode)
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    pass
            return None
        try:
            self.app = wait_for(application, 30, "the program on the accessibility bus")
        except AssertionError as error:
            self.process.kill()
            raise AssertionError("%s; the program said: %s" % (error, self.process.stderr.read()[-3000:]))
        self.frame = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_FRAME), 20, "the main window")

        self.focus_window("Scribbix")
        self.editor = wait_for(self.focused, 20, "the keyboard focus in the program")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        self.process.stderr.close()

    def focus_window(self, title):
        """Gives the keys to the program's window with this title, as a
        window manager does when one opens (the test display has none)."""
        def window():
            found = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                         "--name", "^%s$" % title]).stdout.split()
            return found[-1] if found else None
        found = wait_for(window, 20, title)
        if WINDOW_MANAGER:
            # The window manager's to do: it gives a window that opens the keys.
            wait_for(lambda: run(["xdotool", "getactivewindow"]).stdout.strip() == found, 20, title + " active")
            return
        self.assertEqual(0, run(["xdotool", "windowfocus", "--sync", found]).returncode)

    def keys(self, *names):
        for name in names:
            self.assertEqual(0, run(["xdotool", "key", "--clearmodifiers", name]).returncode)

    def type(self, text):
        self.assertEqual(0, run(["xdotool", "type", "--delay", "20", text]).returncode)

    def find_all(self, root, role=None, name=None, skip_menus=True):
        found = []
        todo = [root]
        while todo:
            node = todo.pop(0)
            try:
                if (role is None or node.getRole() == role) and (name is None or node.name == name):
                    found.append(node)
                if skip_menus and node.getRole() == pyatspi.ROLE_MENU_BAR:
                    continue
                todo.extend(child for child in node if child is not None)
            except Exception:
                continue  # an object going away as the tree is read
        return found

    def find(self, root, role=None, name=None):
        found = self.find_all(root, role, name)
        return found[0] if found else None

    def focused(self):
        for node in self.find_all(self.app):
            try:
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    return node
            except Exception:
                pass
        return None

    def focused_name(self):
        node = self.focused()
        return node.name if node is not None else None

    def tabs(self):
        strip = self.find(self.frame, role=pyatspi.ROLE_PAGE_TAB_LIST)
        self.assertIsNotNone(strip, "the tab strip lists its tabs")
        return strip, list(strip)

    def selected_tabs(self):
        _, tabs = self.tabs()
        return [tab.name for tab in tabs if tab.getState().contains(pyatspi.STATE_SELECTED)]

    def tool(self, name):
        bar = self.find(self.frame, role=pyatspi.ROLE_TOOL_BAR)
        self.assertIsNotNone(bar, "the toolbar lists its tools")
        return self.find(bar, role=pyatspi.ROLE_PUSH_BUTTON, name=name)

    def press(self, node):
        action = node.queryAction()
        self.assertEqual("click", action.getName(0))
        self.assertTrue(action.doAction(0))

    def gains(self):
        """Each object that took the keys since the events were cleared, as
        (object, role, name) at the time."""
        found = []
        for e in self.events:
            if e.type.startswith("object:state-changed:focused") and e.detail1 == 1:
                try:
                    found.append((e.source, e.source.getRole(), e.source.name))
                except Exception:
                    pass
        return found

    def wait_focus(self, role, name, what):
        """Waits until an object with this role and name takes the keys."""
        return wait_for(lambda: [g[0] for g in self.gains() if g[1] == role and g[2] == name],
                        10, what)[-1]

    def key_to(self, key, role, name):
        """Presses a key that gives the keys to a new object."""
        before = len(self.gains())
        self.keys(key)
        wait_for(lambda: [g for g in self.gains()[before:] if g[1] == role and g[2] == name], 10,
                 "%s after %s" % (name, key))

    def reach_toolbar(self):
        """Ctrl+Tab out of the text, then Tab on when the tab strip comes
        first; the tool that takes the keys."""
        before = len(self.gains())
        stops = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PAGE_TAB)
        self.keys("ctrl+Tab")
        first = wait_for(lambda: [g[1] for g in self.gains()[before:] if g[1] in stops], 10, "the keys out of the text")
        if first[0] == pyatspi.ROLE_PAGE_TAB:
            self.keys("Tab")
        return wait_for(lambda: [g[0] for g in self.gains()[before:] if g[1] == pyatspi.ROLE_PUSH_BUTTON], 10,
                        "the toolbar taking the keys")[0]

    def window_of(self, node):
        """The dialog or frame holding `node`."""
        while node is not None and node.getRole() not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME,
                                                         pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER):
            node = node.parent
        return node

    def grab(self, box):
        """The screen's pixels in an extents box, as RGB bytes."""
        answer = subprocess.run(["import", "-window", "root", "-crop",
                                 "%dx%d+%d+%d" % (box.width, box.height, box.x, box.y), "ppm:-"],
                                capture_output=True, timeout=30)
        self.assertEqual(0, answer.returncode, answer.stderr)
        return answer.stdout.split(b"\n", 3)[3]

    def write(self, name, text):
        path = self.tmp.name + "/" + name
        with open(path, "w") as f:
            f.write(text)
        return path


def build_setting(name):
    """A setting of the build, as configured."""
    with open(BUILD + "/CMakeCache.txt") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return None


class LoopbackNetwork:
    """A network namespace of the test's own holding only a loopback device:
    a server in it may take the fixed port the build's vendor address names,
    and the program run in it reaches that server and nothing else. The
    display and the buses are reached through their sockets' files."""

    def __init__(self):
        self.holder = subprocess.Popen(["unshare", "--net", "--", "sh", "-c", "ip link set lo up && exec sleep 600"],
                                       stdin=subprocess.DEVNULL, start_new_session=True)
        wait_for(lambda: self._up(), 10, "the test's own loopback network")

    def _up(self):
        if self.holder.poll() is not None:
            raise AssertionError("no network namespace: unshare ended with %d" % self.holder.returncode)
        return "UP" in run(self.enter(["ip", "-brief", "link", "show", "lo"])).stdout

    def enter(self, command):
        """`command` run inside the namespace (nsenter execs it: same pid)."""
        return ["nsenter", "--target", str(self.holder.pid), "--net", "--"] + command

    def close(self):
        screen_reader.stop_process(self.holder)


class ScreenReaderTest(AccessibilityTest):
    """The same with Orca listening on the test's buses, speaking through a
    speech service of the test's own (`screen_reader.py`): `self.orca` gives
    the transcript of what it said. The program started by `start` speaks to
    the same service."""

    def setUp(self):
        super().setUp()
        env = screen_reader.private_environment(self.tmp.name + "/reader")
        self.speech = screen_reader.SpeechService(self.tmp.name + "/speech", env)
        self.addCleanup(self.speech.close)
        for name, value in self.speech.environment({}).items():
            self.addCleanup(os.environ.pop, name, None)
            os.environ[name] = value
        self.orca = screen_reader.Orca(self.tmp.name + "/orca", self.speech.environment(env))
        self.addCleanup(self.orca.close)

    def start(self, *args):
        super().start(*args)
        # Orca has taken in the window the keys went to.
        self.orca.wait_for_speech(self.editor.name)

    def say_after(self, keys, text, seconds=20):
        """Presses `keys` (one name or a list) and waits until Orca says
        something containing `text`; returns what it said meanwhile."""
        mark = self.orca.mark()
        self.keys(*([keys] if isinstance(keys, str) else keys))
        return self.orca.wait_for_speech(text, since=mark, seconds=seconds)


class TreeTest(AccessibilityTest):
    def test_program_document_tools_tabs_and_status_bar(self):
        self.settings(LineNumbering=1)
        self.start(self.write("notes.txt", "one\ntwo\n"))

        self.assertEqual("Scribbix", self.app.name)
        # The keys start in the document, which says what it is.
        self.assertEqual(pyatspi.ROLE_TEXT, self.editor.getRole())
        self.assertEqual("notes.txt", self.editor.name)
        self.assertEqual("", self.editor.description)
        self.assertTrue(self.editor.getState().contains(pyatspi.STATE_EDITABLE))

        strip, tabs = self.tabs()
        self.assertEqual(["notes.txt"], [tab.name for tab in tabs])
        self.assertEqual([pyatspi.ROLE_PAGE_TAB], [tab.getRole() for tab in tabs])
        self.assertEqual(["notes.txt"], self.selected_tabs())
        self.assertEqual(1, strip.querySelection().nSelectedChildren)
        self.assertTrue(tabs[0].getState().contains(pyatspi.STATE_SHOWING))
        box = tabs[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertGreater(box.width, 0)
        self.assertGreater(box.height, 0)

        bar = self.find(self.frame, role=pyatspi.ROLE_TOOL_BAR)
        buttons = list(bar)
        self.assertEqual(TOOLS, [button.name for button in buttons])
        self.assertEqual({pyatspi.ROLE_PUSH_BUTTON}, {button.getRole() for button in buttons})
        # The tooltip's first line is the name; the rest describes the tool.
        described = {button.name: button.description for button in buttons}
        for name, description in [("Save", "Save the current file"),
                                  ("Open Remote", "Open a file stored on a remote server"),
                                  ("Stop Speaking", "Stop speaking the contents of the current file")]:
            self.assertEqual(description, described[name])
        for button in buttons:
            self.assertEqual("click", button.queryAction().getName(0), button.name)
            self.assertTrue(button.getState().contains(pyatspi.STATE_ENABLED), button.name)
            self.assertFalse(button.getState().contains(pyatspi.STATE_PRESSED), button.name)

        self.assertEqual(1, len(self.find_all(self.frame, role=pyatspi.ROLE_STATUS_BAR)))
        column = self.find(self.frame, name="Line numbers")
        self.assertIsNotNone(column, "the line-number column is named")
        self.assertTrue(column.getState().contains(pyatspi.STATE_SHOWING))
        # A view of the editor's lines, not a place for the keys.
        self.assertFalse(column.getState().contains(pyatspi.STATE_FOCUSABLE))


class DocumentNameTest(AccessibilityTest):
    def test_name_and_unsaved_state_follow_typing_and_saving(self):
        self.start()
        self.assertEqual("[Untitled]", self.editor.name)
        self.assertEqual("", self.editor.description)

        self.events.clear()
        self.type("hi")
        wait_for(lambda: self.editor.description == "Unsaved changes", 10, "the unsaved changes told")
        caret = wait_for(lambda: [e for e in self.events if e.type == "object:text-caret-moved"
                                  and e.source.name == "[Untitled]" and e.detail1 == 2],
                         10, "the caret moving on as the user types")
        self.assertEqual(pyatspi.ROLE_TEXT, caret[0].source.getRole())
        self.assertEqual(2, self.editor.queryText().caretOffset)

        # The Save tool, pressed the way a screen reader presses it, asks for
        # a name for the untitled document.
        self.press(self.tool("Save"))
        chooser = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_FILE_CHOOSER), 20, "the Save As dialog")
        self.focus_window(chooser.name)
        path = self.tmp.name + "/saved.txt"
        self.keys("ctrl+a")
        # The dialog opens in the program's working folder.
        self.type("saved.txt")
        # The keys and the press come by two roads: the press waits for the name.
        wait_for(lambda: any(field.queryText().getText(0, -1) == "saved.txt"
                             for field in self.find_all(chooser, role=pyatspi.ROLE_TEXT)),
                 10, "the name typed")
        save = self.find(chooser, role=pyatspi.ROLE_PUSH_BUTTON, name="Save")

        # The toolkit's dialog may still be settling and miss a first press.
        def saved():
            if not os.path.exists(path):
                try:
                    save.queryAction().doAction(0)
                except Exception:
                    pass
                pump(1)
            return os.path.exists(path)
        wait_for(saved, 20, "the document saved")
        wait_for(lambda: self.editor.name == "saved.txt", 10, "the editor named after its file")
        wait_for(lambda: self.editor.description == "", 10, "no unsaved changes any more")
        self.assertEqual(["saved.txt"], [tab.name for tab in self.tabs()[1]])
        # Told as it changed, not only there when asked.
        wait_for(lambda: "saved.txt" in [e.any_data for e in self.events
                                         if e.type == "object:property-change:accessible-name"],
                 10, "the new name told")

        self.type("!")
        wait_for(lambda: self.editor.description == "Unsaved changes", 10, "the new change told")
        self.keys("ctrl+s")
        wait_for(lambda: self.editor.description == "", 10, "saved again")
        # Saved through the Save All tool.
        self.type("?")
        wait_for(lambda: self.editor.description == "Unsaved changes", 10, "another change told")
        self.press(self.tool("Save All"))
        wait_for(lambda: self.editor.description == "", 10, "saved with the others")


class TabSwitchTest(AccessibilityTest):
    def test_keyboard_tab_switch_announces_the_document(self):
        self.settings(LineNumbering=1)
        self.start(self.write("first.txt", "first\n"))
        self.keys("ctrl+n")
        wait_for(lambda: self.focused_name() == "[Untitled]", 10, "the new document focused")
        self.assertEqual(["first.txt", "[Untitled]"], [tab.name for tab in self.tabs()[1]])
        self.assertEqual(["[Untitled]"], self.selected_tabs())

        # Ctrl+Tab goes from the document to the toolbar and the tab strip,
        # never to the line-number column; from the strip it shows the next
        # document, whose editor gets the keys and names it.
        self.events.clear()
        visited = []
        def focus_gains():
            return len([e for e in self.events
                        if e.type.startswith("object:state-changed:focused") and e.detail1 == 1])
        for _ in range(4):
            gained = focus_gains()
            self.keys("ctrl+Tab")
            wait_for(lambda: focus_gains() > gained, 10, "the keys moving on")
            visited.append(self.focused_name())
            if visited[-1] == "first.txt":
                break
        self.assertNotIn("Line numbers", visited)
        self.assertEqual("first.txt", visited[-1], visited)
        self.assertEqual(["first.txt"], self.selected_tabs())
        focus = wait_for(lambda: [e for e in self.events if e.type.startswith("object:state-changed:focused")
                                  and e.detail1 == 1 and e.source.name == "first.txt"],
                         10, "the focus event naming the document")
        self.assertEqual(pyatspi.ROLE_TEXT, focus[-1].source.getRole())


class ActionTest(AccessibilityTest):
    def test_tabs_selected_and_tools_pressed_through_the_accessibility_tree(self):
        self.start(self.write("a.txt", "a\n"))
        self.press(self.tool("New"))
        wait_for(lambda: len(self.tabs()[1]) == 2, 10, "a second tab")
        wait_for(lambda: self.focused_name() == "[Untitled]", 10, "the new document focused")

        strip, tabs = self.tabs()
        self.assertTrue(strip.querySelection().selectChild(0))
        wait_for(lambda: self.selected_tabs() == ["a.txt"], 10, "the first tab selected")
        wait_for(lambda: self.focused_name() == "a.txt", 10, "the first document focused")

        self.press(self.tabs()[1][1])
        wait_for(lambda: self.selected_tabs() == ["[Untitled]"], 10, "the second tab selected")
        wait_for(lambda: self.focused_name() == "[Untitled]", 10, "the second document focused")

        # A tool held down with the mouse reads as pressed until let go.
        copy = self.tool("Copy")
        box = copy.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertEqual(0, run(["xdotool", "mousemove", str(box.x + box.width // 2),
                                 str(box.y + box.height // 2), "mousedown", "1"]).returncode)
        try:
            wait_for(lambda: copy.getState().contains(pyatspi.STATE_PRESSED), 10, "the tool pressed")
        finally:
            run(["xdotool", "mouseup", "1"])
        wait_for(lambda: not copy.getState().contains(pyatspi.STATE_PRESSED), 10, "the tool let go")


def install_script(home, folder, name, author, description=""):
    path = home + "/.local/share/Scribbix/scripts/" + folder
    os.makedirs(path)
    with open(path + "/sx_%s.py" % folder, "w") as f:
        f.write("def Init():\n    return 1\n"
                "def GetName():\n    return %r\n"
                "def GetAuthor():\n    return %r\n"
                "def GetDescription():\n    return %r\n" % (name, author, description))


class ScriptManagerTest(AccessibilityTest):
    def test_pages_read_as_text_with_their_links_named_and_followed(self):
        install_script(self.home, "Alpha", "Alpha Script", "Al", "Sorts the lines")
        self.start()
        self.keys("alt+s")
        item = self.find_all(self.frame, role=pyatspi.ROLE_MENU_ITEM, name="Script Manager...", skip_menus=False)[0]
        wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), 10, "the Scripts menu")
        self.keys("c")
        manager = wait_for(lambda: self.find(self.app, name="Script Manager:"),
                           20, "the Script Manager")
        page = wait_for(lambda: [p for p in self.find_all(manager, role=pyatspi.ROLE_DOCUMENT_FRAME)
                                 if "Alpha Script" in p.queryText().getText(0, -1)],
                        10, "the installed scripts read as text")[0]
        # In reading order, the links' words among the script's.
        text = page.queryText().getText(0, -1)
        self.assertEqual("Alpha Script - Al\nSorts the lines\nSettings\nRemove", text)
        links = list(page)
        self.assertEqual([("Settings for Alpha Script", ""), ("Remove Alpha Script", "")],
                         [(link.name, link.description) for link in links])
        self.assertEqual({pyatspi.ROLE_LINK}, {link.getRole() for link in links})

        # The page's hyperlinks: where each link's words are, its address,
        # and the link object it stands for.
        hypertext = page.queryHypertext()
        self.assertEqual(2, hypertext.getNLinks())
        for i, (words, address) in enumerate([("Settings", "settings/0"), ("Remove", "remove/0")]):
            link = hypertext.getLink(i)
            self.assertEqual(words, text[link.startIndex:link.endIndex])
            self.assertEqual(address, link.getURI(0))
            self.assertEqual(links[i].name, link.getObject(0).name)
            self.assertEqual(i, hypertext.getLinkIndex(text.index(words) + 1))
            self.assertEqual(address, links[i].queryHyperlink().getURI(0))
        self.assertEqual(-1, hypertext.getLinkIndex(0))

        self.press(links[0])
        box = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 10, "the link followed")
        self.assertTrue(self.find_all(box, name="This script has no settings that can be configured."))


class ToolBarKeysTest(AccessibilityTest):
    def test_one_stop_arrows_move_a_visible_mark_and_keys_press_the_tool(self):
        self.start(self.write("a.txt", "a\n"))
        self.events.clear()
        # The toolbar gives the keys to its first tool.
        new = self.reach_toolbar()
        self.assertEqual("New", new.name)
        self.assertEqual("Create a new file", new.description)
        self.assertTrue(new.getState().contains(pyatspi.STATE_FOCUSED))
        self.assertEqual(pyatspi.ROLE_TOOL_BAR, new.parent.getRole())
        # Nothing a screen reader would name as an unnamed panel on the way:
        # only panels with nothing in them, which it passes over.
        for node, role, name in self.gains():
            if role == pyatspi.ROLE_PANEL:
                self.assertEqual(("", 0), (name, node.childCount), "an unnamed panel took the keys")

        # The mark moves with the arrows: the tool looks different while it
        # has the keys and as before once they have gone on.
        open_box = self.tool("Open").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        unmarked = self.grab(open_box)
        self.key_to("Right", pyatspi.ROLE_PUSH_BUTTON, "Open")
        self.assertTrue(self.tool("Open").getState().contains(pyatspi.STATE_FOCUSED))
        self.assertFalse(self.tool("New").getState().contains(pyatspi.STATE_FOCUSED))
        wait_for(lambda: self.grab(open_box) != unmarked, 10, "a focus mark on the tool")
        self.key_to("Left", pyatspi.ROLE_PUSH_BUTTON, "New")
        wait_for(lambda: self.grab(open_box) == unmarked, 10, "the mark gone on")
        self.key_to("End", pyatspi.ROLE_PUSH_BUTTON, "Stop Speaking")
        self.key_to("Home", pyatspi.ROLE_PUSH_BUTTON, "New")

        # Return presses the tool the keys are on; so does space.
        self.keys("Return")
        wait_for(lambda: len(self.tabs()[1]) == 2, 10, "a new document from the New tool")
        self.wait_focus(pyatspi.ROLE_TEXT, "[Untitled]", "the new document taking the keys")
        # The keys come back to the tool they were on.
        self.assertEqual("New", self.reach_toolbar().name)
        for _ in TOOLS[1:TOOLS.index("Find") + 1]:
            self.keys("Right")
        self.wait_focus(pyatspi.ROLE_PUSH_BUTTON, "Find", "the Find tool")
        self.keys("space")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Find text:"), 10,
                 "the Find dialog from the Find tool")


class ToolBarOverflowTest(AccessibilityTest):
    def test_tools_that_do_not_fit_are_behind_the_overflow_button(self):
        self.settings(TextLabels=1)
        self.start()
        bar = self.find(self.frame, role=pyatspi.ROLE_TOOL_BAR)
        buttons = list(bar)
        showing = [b.name for b in buttons if b.getState().contains(pyatspi.STATE_SHOWING)]
        # At the window's first width, with labels, the tools after Paste
        # do not fit; the overflow button is the last thing shown.
        self.assertEqual(TOOLS[:TOOLS.index("Paste") + 1] + ["More Tools"], showing)
        self.assertEqual(TOOLS, [b.name for b in buttons[:len(TOOLS)]])
        # The labels stand on one line: every tool is as tall as the others.
        boxes = {(box.y, box.height) for box in
                 (b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for b in buttons[:len(TOOLS)]
                  if b.getState().contains(pyatspi.STATE_SHOWING))}
        self.assertEqual(1, len(boxes), boxes)

        self.events.clear()
        self.assertEqual("New", self.reach_toolbar().name)
        self.key_to("End", pyatspi.ROLE_PUSH_BUTTON, "More Tools")
        self.keys("Return")
        hidden = TOOLS[TOOLS.index("Paste") + 1:]

        def menu():
            items = self.find_all(self.app, role=pyatspi.ROLE_MENU_ITEM, skip_menus=False)
            shown = [i.name for i in items if i.getState().contains(pyatspi.STATE_SHOWING)]
            return shown if shown == hidden else None
        wait_for(menu, 10, "the tools that do not fit in a menu")
        for _ in hidden[:hidden.index("Find") + 1]:
            self.keys("Down")
        self.wait_focus(pyatspi.ROLE_MENU_ITEM, "Find", "the Find tool in the menu")
        self.keys("Return")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Find text:"), 10,
                 "the Find dialog from the menu")


class DialogAndMenuTest(AccessibilityTest):
    def test_options_check_boxes_read_by_their_own_labels_in_a_dialog(self):
        self.start()
        self.keys("alt+t", "o")
        dialog = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Options"), 10,
                          "the Options dialog, read as a dialog")
        self.focus_window("Options")
        self.wait_focus(pyatspi.ROLE_CHECK_BOX, "Word wrap", "the first check box")
        boxes = self.find_all(dialog, role=pyatspi.ROLE_CHECK_BOX)
        self.assertEqual(["Word wrap", "Auto-indent", "Line numbering", "Check for updates at startup",
                          "Show labels under toolbar"], [b.name for b in boxes])
        for node in boxes + self.find_all(dialog, role=pyatspi.ROLE_LABEL):
            self.assertEqual([], [(pyatspi.relationToString(r.getRelationType()) if hasattr(pyatspi, "relationToString")
                                   else r.getRelationType()) for r in node.getRelationSet()], node.name)

    def test_menu_items_described_by_their_status_text(self):
        self.start()
        items = {i.name: i for i in self.find_all(self.frame, role=pyatspi.ROLE_MENU_ITEM, skip_menus=False)}
        for name, description in [("New", "Create a new file"),
                                  ("Clear List", "Clear recent file list"),   # in a submenu
                                  ("Save As...", "Save the file under a new name"),
                                  ("Select All", "Select the contents of the file"),
                                  ("Stop Speaking Text", "Stop speaking the contents of the current file"),
                                  ("Script Manager...", "Manage the scripts you have installed"),
                                  ("About...", "About Scribbix")]:
            self.assertEqual(description, items[name].description, name)
        self.assertEqual([], [n for n, i in items.items() if n != "Open Recent" and not i.description])


class FindFocusTest(AccessibilityTest):
    def test_keys_return_to_the_dialog_after_its_message(self):
        self.start(self.write("a.txt", "abc\n"))
        for key, title in [("ctrl+f", "Find text:"), ("ctrl+r", "Replace text:")]:
            self.keys(key)
            dialog = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name=title), 10, title)
            self.focus_window(title)
            wait_for(lambda: self.window_of(self.focused()) == dialog, 10, "the keys in " + title)
            self.type("zzz")
            self.keys("Return")
            wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 10, "the message")
            self.focus_window("Error:")
            self.events.clear()
            self.keys("Return")
            wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT) is None, 10, "the message closed")
            wait_for(lambda: self.gains() and self.window_of(self.gains()[-1][0]) == dialog, 10,
                     "the keys back in " + title)
            # Tab goes on in the dialog, not into the document.
            self.keys("Tab")
            pump(0.5)
            self.assertEqual(dialog, self.window_of(self.focused()))
            self.assertEqual("abc\n", self.editor.queryText().getText(0, -1))
            self.keys("Escape")
            wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name=title) is None, 10,
                     title + " closed")
            self.focus_window("Scribbix")


class PageKeysTest(AccessibilityTest):
    def test_ctrl_page_keys_switch_documents_from_anywhere(self):
        self.start(self.write("a.txt", "a\n"))
        self.keys("ctrl+n")
        self.wait_focus(pyatspi.ROLE_TEXT, "[Untitled]", "the new document")
        self.events.clear()
        # Round from the last to the first and back; the document shown
        # takes the keys, which names it.
        for key, name in [("ctrl+Next", "a.txt"), ("ctrl+Next", "[Untitled]"), ("ctrl+Prior", "a.txt")]:
            self.key_to(key, pyatspi.ROLE_TEXT, name)
            self.assertEqual([name], self.selected_tabs())
        self.assertEqual("a\n", self.editor.queryText().getText(0, -1))
        # From the toolbar as well.
        self.reach_toolbar()
        self.key_to("ctrl+Prior", pyatspi.ROLE_TEXT, "[Untitled]")


class ClosePromptTest(AccessibilityTest):
    def test_each_unsaved_changes_prompt_names_its_document(self):
        self.start(self.write("a.txt", "a\n"))
        self.type("x")
        self.keys("ctrl+n")
        self.wait_focus(pyatspi.ROLE_TEXT, "[Untitled]", "the new document")
        self.type("y")
        wait_for(lambda: self.focused().description == "Unsaved changes", 10, "the change told")
        self.events.clear()
        self.keys("alt+F4")
        for name, answer in [("a.txt", "alt+n"), ("[Untitled]", "Escape")]:
            prompt = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 10, "the prompt about " + name)
            self.assertEqual(name, prompt.description)
            self.assertEqual("Warning: " + name, prompt.name)
            self.assertEqual([name], self.selected_tabs())
            # The document was shown and took the keys before the prompt. A
            # window manager holding the keyboard for its Alt+F4 may leave the
            # window without the keys meanwhile: the description is what counts.
            if not WINDOW_MANAGER:
                self.wait_focus(pyatspi.ROLE_TEXT, name, name + " taking the keys")
            self.focus_window("Warning:")
            self.events.clear()
            self.keys(answer)
            wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT) != prompt, 10, "the prompt answered")
        # Cancel keeps the program and the document.
        wait_for(lambda: [t.name for t in self.tabs()[1]] == ["[Untitled]"], 10, "the document kept")
        self.assertIsNone(self.process.poll())
class FtpBrowserTest(AccessibilityTest):
    def ftp_server(self):
        """The tests' FTP server on loopback, logging in to a folder with a
        file and a folder in it; its port."""
        root = self.tmp.name + "/ftp"
        os.makedirs(root + "/home/sub")
        with open(root + "/home/readme.txt", "w") as f:
            f.write("hi\n")
        server = subprocess.Popen(["/usr/bin/python3", os.path.dirname(os.path.abspath(__file__)) +
                                   "/../fixtures/ftp_server.py", "--root", root, "--login-dir", "/home",
                                   "--user", "u", "--password", "p"], stdout=subprocess.PIPE, text=True)

        def stop():
            server.terminate()
            server.wait(timeout=10)
            server.stdout.close()
        self.addCleanup(stop)
        ready, _, _ = select.select([server.stdout], [], [], 20)
        self.assertTrue(ready, "the FTP server did not start")
        return int(server.stdout.readline())

    def test_browser_opens_read_as_a_dialog_with_its_prompt_and_labelled_list(self):
        port = self.ftp_server()
        self.start()
        self.keys("alt+f", "r")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Open Remote File"), 10,
                 "the Open Remote File dialog")
        self.focus_window("Open Remote File")
        # The FTP page, its server, user and password, then OK.
        self.keys("ctrl+Next")
        self.type("127.0.0.1:%d" % port)
        self.keys("Tab")
        self.type("u")
        self.keys("Tab")
        self.type("p")
        self.events.clear()
        self.keys("Return")
        browser = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Browse FTP Archive"), 20,
                           "the FTP browser, read as a dialog")
        self.focus_window("Browse FTP Archive")
        # The keys start in the directory list, named by the label above it.
        directories = wait_for(lambda: [g[0] for g in self.gains()
                                        if g[2] == "Directories" and self.window_of(g[0]) == browser],
                               10, "the directory list taking the keys")[-1]
        labels = [r for r in directories.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        self.assertEqual(["Directories:"], [r.getTarget(0).name for r in labels])
        wait_for(lambda: ".." in [c.name for c in self.find_all(directories)], 10, "the listing")
        # The prompt labels no control: a screen reader reads it with the
        # dialog as it opens.
        prompt = self.find(browser, role=pyatspi.ROLE_LABEL, name="Please select a file:")
        self.assertIsNotNone(prompt)
        self.assertEqual([], list(prompt.getRelationSet()))


class ScreenReaderSessionTest(ScreenReaderTest):
    def test_orca_follows_the_keys_into_a_new_document_and_its_changes(self):
        self.start()
        # Orca's own echo of the key may come before it or not at all, as
        # its key events race the program's focus change.
        self.say_after("ctrl+n", "[Untitled] text.")
        mark = self.orca.mark()
        self.type("x")
        self.orca.wait_for_speech("Unsaved changes", since=mark)


class ScreenReaderWindowsTest(ScreenReaderTest):
    """What Orca says for the toolbar, the Options dialog and a find that
    finds nothing, as a user hears it."""

    def test_orca_names_each_tool_with_its_role_and_description(self):
        self.start()
        mark = self.orca.mark()
        self.say_after("ctrl+Tab", "[Untitled] page tab")
        self.say_after("Tab", "New push button")
        self.orca.wait_for_speech("Create a new file", since=mark)
        self.say_after("Right", "Open push button")
        said = self.orca.wait_for_speech("Open an existing file", since=mark)
        self.assertEqual([], [u for u in said if "panel" in u], said)

    def test_orca_reads_the_first_option_by_its_own_label(self):
        self.start()
        self.keys("alt+t", "o")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Options"), 20, "the Options dialog")
        mark = self.orca.mark()
        self.focus_window("Options")
        said = self.orca.wait_for_speech("check box", since=mark)
        # The dialog and its introduction first, then the box by its own name.
        self.assertTrue([u for u in said if u.startswith("Options dialog These options")], said)
        self.assertEqual("Word wrap check box not checked.", said[-1])

    def test_orca_follows_the_keys_back_to_find_after_its_message(self):
        self.start()
        self.keys("ctrl+f")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_DIALOG, name="Find text:"), 20, "the Find dialog")
        self.focus_window("Find text:")
        self.orca.wait_for_speech("Search for: text")
        self.type("zzz")
        mark = self.orca.mark()
        self.keys("Return")
        # Orca asking the program about each event slows it down.
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 20, "the message")
        self.focus_window("Error:")
        self.orca.wait_for_speech('No occurences of "zzz" were found in the document.', since=mark)
        self.say_after("Return", "Find text: dialog")
        self.say_after("Tab", "Match case check box")
class ScriptManagerSpeechTest(ScreenReaderTest):
    def open_manager(self):
        mark = self.orca.mark()
        self.keys("alt+s")
        item = self.find_all(self.frame, role=pyatspi.ROLE_MENU_ITEM, name="Script Manager...", skip_menus=False)[0]
        wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), 10, "the Scripts menu")
        self.keys("c")
        manager = wait_for(lambda: self.find(self.app, name="Script Manager:"), 20, "the Script Manager")
        self.focus_window("Script Manager:")
        # The keys start on the first page's tab.
        self.orca.wait_for_speech("Installed Scripts page tab.", since=mark)
        return manager

    def test_installed_links_name_their_script_and_keep_the_keys_after_a_message(self):
        install_script(self.home, "Alpha", "Alpha Script", "Al", "Sorts the lines")
        install_script(self.home, "Beta", "Beta Script", "Bo", "Counts the words")
        self.start()
        manager = self.open_manager()
        page = self.find_all(manager, role=pyatspi.ROLE_DOCUMENT_FRAME)[0]
        # The folders load in the order the file system lists them.
        first, second = [line.split(" - ")[0] for line in page.queryText().getText(0, -1).split("\n")
                         if " - " in line]

        said = [self.say_after("Tab", "link")[-1] for _ in range(3)]
        self.assertEqual(["Settings for %s link." % first, "Remove %s link." % first,
                          "Settings for %s link." % second], said)

        mark = self.orca.mark()
        self.keys("Return")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 10, "the message")
        self.focus_window("Message")
        self.orca.wait_for_speech("This script has no settings that can be configured.", since=mark)
        mark = self.orca.mark()
        self.keys("Return")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT) is None, 10, "the message closed")
        # The window manager gives the dialog back its keys; they are on the
        # link the user followed.
        self.focus_window("Script Manager:")
        self.orca.wait_for_speech("Settings for %s link." % second, since=mark)
        self.assertEqual(["Settings for %s" % second],
                         [link.name for link in page if link.getState().contains(pyatspi.STATE_FOCUSED)])

        # Escape on a link closes the dialog as its close box does.
        self.keys("Escape")
        wait_for(lambda: self.find(self.app, name="Script Manager:") is None, 10, "the Script Manager closed")
        self.focus_window("Scribbix")
        self.orca.wait_for_speech("[Untitled] text.", since=mark)


    def answer_message(self, text):
        """Waits for the message box, gives it the keys as a window manager
        would, hears it and presses its button; then the keys go back to the
        Script Manager."""
        mark = self.orca.mark()
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 20, "the message")
        self.focus_window("Message")
        self.orca.wait_for_speech(text, since=mark)
        self.keys("Return")
        wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT) is None, 10, "the message closed")
        mark = self.orca.mark()
        self.focus_window("Script Manager:")
        return mark

    def test_download_links_name_their_script_and_keep_the_keys_after_the_install(self):
        host, port = build_setting("SCRIBBIX_VENDOR_HOST"), int(build_setting("SCRIBBIX_VENDOR_PORT"))
        if build_setting("SCRIBBIX_VENDOR_SCHEME") != "http" or host not in ("localhost", "127.0.0.1"):
            self.skipTest("the build's vendor server is not a plain local one")
        # The reference service on the build's own port, in a network of
        # the test's own, where the program runs too.
        network = LoopbackNetwork()
        self.addCleanup(network.close)
        service = subprocess.Popen(
            network.enter(["/usr/bin/python3", SOURCE + "/service/vendor_service.py", "--host", "127.0.0.1",
                           "--port", str(port), "--quiet"]),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(screen_reader.stop_process, service)
        probe = "import socket; socket.create_connection(('127.0.0.1', %d), 2).close()" % port
        wait_for(lambda: run(network.enter(["/usr/bin/python3", "-c", probe])).returncode == 0, 20,
                 "the vendor service")
        self.launcher = network.enter([])

        self.start()
        manager = self.open_manager()
        # Its tab clicked, as a sighted helper would.
        tab = self.find(manager, role=pyatspi.ROLE_PAGE_TAB, name="Download Scripts")
        box = tab.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertEqual(0, run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                                 "click", "1"]).returncode)
        page = wait_for(lambda: [p for p in self.find_all(manager, role=pyatspi.ROLE_DOCUMENT_FRAME)
                                 if "Click Download" in p.queryText().getText(0, -1)],
                        20, "the repository's home page")[0]
        first = [line.split(" - ")[0] for line in page.queryText().getText(0, -1).split("\n")
                 if " - " in line][0]
        # Past the category, the search field and Go to the first link.
        for _ in range(6):
            mark = self.orca.mark()
            self.keys("Tab")
            said = self.orca.settle(mark, quiet=0.5)
            if any(utterance.endswith("link.") for utterance in said):
                break
        self.assertIn("Download %s link." % first, said)
        self.assertNotIn("download/1.", said)

        self.keys("Return")
        mark = self.answer_message("The script has been successfully installed.")
        self.orca.wait_for_speech("Download %s link." % first, since=mark)
        self.assertEqual(["Download %s" % first],
                         [link.name for link in page if link.getState().contains(pyatspi.STATE_FOCUSED)])


class SpeakTextSpeechTest(ScreenReaderTest):
    def mapped(self, name):
        with open("/proc/%d/maps" % self.process.pid) as f:
            return "/" + name in f.read()

    def tools_command(self, item, key):
        """Tools, then the item by its key, from the keyboard."""
        self.keys("alt+t")
        found = self.find_all(self.frame, role=pyatspi.ROLE_MENU_ITEM, name=item, skip_menus=False)[0]
        wait_for(lambda: found.getState().contains(pyatspi.STATE_SHOWING), 10, "the Tools menu")
        self.keys(key)

    def test_reading_aloud_goes_through_the_screen_readers_speech_service(self):
        text = "The quick brown fox.\nJumps over the lazy dog."
        self.start(self.write("fox.txt", text + "\n"))
        self.tools_command("Speak Text", "s")
        # The document is one more text in the queue the screen reader
        # speaks through, not a voice of its own beside it.
        wait_for(lambda: self.speech.spoken_by("scribbix"), 20, "the document read through the speech service")
        self.assertEqual([text], [said.strip() for said in self.speech.spoken_by("scribbix")])
        self.assertTrue(self.speech.spoken_by("Orca"), "Orca speaks through the same service: %r" % (
            sorted(set(str(name) for name, _, _ in self.speech.requests())),))
        for library in ("libespeak-ng", "libpulse-simple"):
            self.assertFalse(self.mapped(library), library)

        # Stop Speaking Text takes back what is still queued.
        asked = len(self.speech.requests())
        self.tools_command("Stop Speaking Text", "t")
        wait_for(lambda: ("scribbix", "CANCEL SELF", "") in self.speech.requests()[asked:], 20,
                 "the reading cancelled")

        # Nor does the service read on once the program has gone.
        self.tools_command("Speak Text", "s")
        wait_for(lambda: len(self.speech.spoken_by("scribbix")) == 2, 20, "the document read again")
        asked = len(self.speech.requests())
        self.keys("alt+F4")
        self.process.wait(timeout=20)
        self.assertIn(("scribbix", "CANCEL SELF", ""), self.speech.requests()[asked:])

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)

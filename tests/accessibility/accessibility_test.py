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

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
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

    def __init__(self):
        # Without a display the bus launcher writes no address on it, where
        # later programs on the shared display would find a dead bus.
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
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


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        global pyatspi
        self.assertIn("DISPLAY", os.environ, "runs on the test display (make test)")
        self.tmp = tempfile.TemporaryDirectory(prefix="scribbix-a11y-")
        self.addCleanup(self.tmp.cleanup)
        self.home = self.tmp.name + "/home"
        os.makedirs(self.home + "/.config")
        os.makedirs(self.home + "/.local/share")
        self.buses = Buses()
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
                   XDG_DATA_HOME=self.home + "/.local/share")
        if not os.path.exists(self.home + "/scribbix.conf"):
            self.settings()
        self.process = subprocess.Popen([PROGRAM] + list(args), env=env, cwd=self.tmp.name,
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
        self.app = wait_for(application, 30, "the program on the accessibility bus")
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
        self.assertEqual(0, run(["xdotool", "windowfocus", "--sync", wait_for(window, 20, title)]).returncode)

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

    def write(self, name, text):
        path = self.tmp.name + "/" + name
        with open(path, "w") as f:
            f.write(text)
        return path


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


class ScriptManagerTest(AccessibilityTest):
    def test_pages_read_as_text_and_links_are_named_and_followed(self):
        folder = self.home + "/.local/share/Scribbix/scripts/Alpha"
        os.makedirs(folder)
        with open(folder + "/sx_Alpha.py", "w") as f:
            f.write("def Init():\n    return 1\ndef GetName():\n    return 'Alpha Script'\n"
                    "def GetAuthor():\n    return 'Al'\n")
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
        self.assertIn("Alpha Script - Al", page.queryText().getText(0, -1))
        links = list(page)
        self.assertEqual(["Settings", "Remove"], [link.name for link in links])
        self.assertEqual({pyatspi.ROLE_LINK}, {link.getRole() for link in links})

        self.press(links[0])
        box = wait_for(lambda: self.find(self.app, role=pyatspi.ROLE_ALERT), 10, "the link followed")
        self.assertTrue(self.find_all(box, name="This script has no settings that can be configured."))


class ScreenReaderSessionTest(ScreenReaderTest):
    def test_orca_follows_the_keys_into_a_new_document_and_its_changes(self):
        self.start()
        said = self.say_after("ctrl+n", "[Untitled] text.")
        # Orca's own key echo comes first.
        self.assertIn("n ", said)
        mark = self.orca.mark()
        self.type("x")
        self.orca.wait_for_speech("Unsaved changes", since=mark)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)

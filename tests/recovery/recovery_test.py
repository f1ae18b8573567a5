#!/usr/bin/python3
"""Recovery files through the running program: typed text survives a
kill -9 and comes back at the next start; a normal end leaves nothing; two
editors at once keep their own sets. Texts are read as a screen reader reads
them, keys typed on the test display.

Run as: recovery_test.py BUILD_DIR TestClass.test_name
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import glob
import os
import random
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
import accessibility_test as a11y  # noqa: E402  (takes BUILD_DIR off the arguments)

MAGIC = b"Scribbix recovery 1\n"


def parse(data):
    """The fields of one whole recovery file, or None."""
    if not data.startswith(MAGIC):
        return None
    at, fields = len(MAGIC), {}
    for name in (b"location", b"label", b"breaks", b"text"):
        head = name + b" "
        if not data.startswith(head, at):
            return None
        eol = data.index(b"\n", at)
        size = int(data[at + len(head):eol])
        value = data[eol + 1:eol + 1 + size]
        if len(value) != size or data[eol + 1 + size:eol + 2 + size] != b"\n":
            return None
        fields[name.decode()] = value
        at = eol + 2 + size
    return fields if at == len(data) else None


class RecoveryTest(a11y.AccessibilityTest):
    def setUp(self):
        # The accessibility bus's socket goes under the runtime folder, else
        # under the user's home shared by every test on the machine: one of
        # the test's own keeps another test's bus from taking its place.
        runtime = tempfile.TemporaryDirectory(prefix="scribbix-runtime-")
        self.addCleanup(runtime.cleanup)
        os.chmod(runtime.name, 0o700)
        self.runtime_before = os.environ.get("XDG_RUNTIME_DIR")
        os.environ["XDG_RUNTIME_DIR"] = runtime.name
        self.addCleanup(self.restore_runtime)
        super().setUp()
        self.state = self.home + "/.local/state/Scribbix"

    def restore_runtime(self):
        if self.runtime_before is None:
            os.environ.pop("XDG_RUNTIME_DIR", None)
        else:
            os.environ["XDG_RUNTIME_DIR"] = self.runtime_before

    def start(self, *args):
        super().start(*args)
        process = self.process
        self.addCleanup(lambda: process.poll() is None and process.kill())

    def kill(self, process=None):
        """kill -9, and until the accessibility registry has let the dead
        program go: a start while it still waits on it is not listed."""
        process = process or self.process
        pid = process.pid
        process.kill()
        process.wait(timeout=10)

        def gone():
            for app in a11y.pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() == pid:
                        return False
                except Exception:
                    pass
            return True
        a11y.wait_for(gone, 60, "the killed program to leave the accessibility bus")

    def recovery_files(self):
        return sorted(glob.glob(self.state + "/set-*/*.doc"))

    def kept(self):
        """The recovery files' documents, each checked whole."""
        found = []
        for path in self.recovery_files():
            with open(path, "rb") as f:
                fields = parse(f.read())
            self.assertIsNotNone(fields, "a half-written or mixed recovery file: " + path)
            found.append(fields)
        return found

    def editors(self):
        return self.find_all(self.app, role=a11y.pyatspi.ROLE_TEXT) + \
            [e for e in self.find_all(self.app, role=a11y.pyatspi.ROLE_ENTRY)]

    def documents(self):
        """Every editor: its name (the tab's) and its text, as a screen
        reader reads them."""
        out = []
        for node in self.find_all(self.app, role=a11y.pyatspi.ROLE_TEXT):
            try:
                if not node.getState().contains(a11y.pyatspi.STATE_EDITABLE):
                    continue
                text = node.queryText()
                out.append((node.name, text.getText(0, text.characterCount), node.description))
            except Exception:
                continue
        return sorted(out)

    def texts(self):
        return sorted(text for _, text, _ in self.documents())

    def press_in(self, window, name):
        """Presses a button of a dialog as a screen reader does, again while
        the toolkit's dialog is still settling and misses it."""
        button = a11y.wait_for(lambda: self.find(window, role=a11y.pyatspi.ROLE_PUSH_BUTTON, name=name),
                               20, "the button " + name)
        try:
            button.queryAction().doAction(0)
        except Exception:
            pass

    def answer_restored_message(self, count):
        words = "%d documents with unsaved changes were restored." % count if count != 1 else \
            "1 document with unsaved changes was restored."
        box = a11y.wait_for(lambda: self.find(self.app, role=a11y.pyatspi.ROLE_ALERT), 20,
                            "the message about the restored documents")
        self.assertTrue(self.find_all(box, name=words), words)

        def closed():
            if self.find(self.app, role=a11y.pyatspi.ROLE_ALERT) is None:
                return True
            self.press_in(box, "OK")
            a11y.pump(0.5)
            return False
        a11y.wait_for(closed, 20, "the message closed")
        self.focus_window("Scribbix")

    def wait_kept(self, expected):
        """Until the recovery files hold exactly these texts (stored form)."""
        def done():
            return sorted(f["text"] for f in self.kept()) == sorted(expected)
        a11y.wait_for(done, 20, "the recovery files to hold the typed texts")

    def test_typed_documents_come_back_after_kill(self):
        a = self.tmp.name + "/a.txt"
        b = self.tmp.name + "/b.txt"
        with open(a, "wb") as f:
            f.write(b"alpha \xff\xfe kept\r\nsecond \xc3\r\n")
        with open(b, "wb") as f:
            f.write(b"beta\r\n")
        self.start(a)
        self.keys("ctrl+End")
        self.type("A1")
        # The second file from the open dialog, its path typed.
        self.keys("ctrl+o")
        chooser = a11y.wait_for(lambda: self.find(self.app, role=a11y.pyatspi.ROLE_FILE_CHOOSER), 20,
                                "the Open dialog")
        self.focus_window(chooser.name)
        self.type(b)
        a11y.wait_for(lambda: any(b in field.queryText().getText(0, -1)
                                  for field in self.find_all(chooser, role=a11y.pyatspi.ROLE_TEXT)),
                      10, "the path typed")

        def opened():
            if "beta\n" in self.texts():
                return True
            self.press_in(chooser, "Open")
            a11y.pump(1)
            return False
        a11y.wait_for(opened, 20, "b.txt in its tab")
        self.focus_window("Scribbix")
        self.keys("ctrl+End")
        self.type("B2")
        self.keys("ctrl+n")
        self.type("untitled text")
        before = self.documents()
        self.assertEqual(["[Untitled]", "a.txt", "b.txt"], [name for name, _, _ in before])
        self.wait_kept([b"alpha \xff\xfe kept\r\nsecond \xc3\r\nA1", b"beta\r\nB2", b"untitled text"])
        labels = sorted(f["label"] for f in self.kept())
        self.assertEqual([b"[Untitled]", b"a.txt", b"b.txt"], labels)
        self.assertEqual(0o700, os.stat(self.state).st_mode & 0o777)
        for path in self.recovery_files():
            self.assertEqual(0o600, os.stat(path).st_mode & 0o777)

        self.kill()
        self.start()
        self.answer_restored_message(3)
        # Names, texts and the unsaved mark, as a screen reader hears them.
        self.assertEqual(before, self.documents())
        self.assertEqual({"Unsaved changes"}, {mark for _, _, mark in before})
        # The files themselves were never touched.
        with open(b, "rb") as f:
            self.assertEqual(b"beta\r\n", f.read())

    def test_kills_at_random_moments_never_leave_a_mixed_file(self):
        rng = random.Random(3401)
        typed = ""
        self.start()
        for round in range(3):
            for _ in range(rng.randint(1, 4)):
                piece = "".join(rng.choice("abcxyz ") for _ in range(rng.randint(1, 12)))
                self.type(piece)
                typed += piece
                time.sleep(rng.uniform(0, 1.5))
            self.kill()
            # Whole files only, each a state the text went through.
            kept = self.kept()
            self.assertLessEqual(len(kept), 1)
            text = kept[0]["text"].decode() if kept else ""
            self.assertTrue(typed.startswith(text), (text, typed))
            self.start()
            if kept:
                self.answer_restored_message(1)
                self.assertEqual([text], self.texts())
            self.keys("ctrl+End")
            # What was lost to the kill is typed again.
            self.type(typed[len(text):])
        self.wait_kept([typed.encode()])

    def test_normal_exit_leaves_no_recovery_file(self):
        self.start()
        self.type("throw away")
        self.wait_kept([b"throw away"])
        self.keys("alt+F4")
        prompt = a11y.wait_for(lambda: self.find(self.app, role=a11y.pyatspi.ROLE_ALERT), 20,
                               "the unsaved-changes prompt")
        self.press_in(prompt, "No")
        self.assertEqual(0, self.process.wait(timeout=20))
        self.assertEqual([], glob.glob(self.state + "/set-*"))

    def test_two_editors_keep_their_own_sets(self):
        self.start()
        self.type("first editor")
        self.wait_kept([b"first editor"])
        first = self.process
        # A second editor beside it restores nothing of the running one's.
        self.start()
        self.assertIsNone(self.find(self.app, role=a11y.pyatspi.ROLE_ALERT))
        self.type("second editor")
        self.wait_kept([b"first editor", b"second editor"])
        self.assertEqual(["second editor"], self.texts())
        # Once the first has gone, the next start takes its set, and only it.
        self.kill(first)
        second = self.process
        self.start()
        self.answer_restored_message(1)
        self.assertEqual(["first editor"], self.texts())
        self.assertIsNone(second.poll())
        self.assertEqual(2, len(self.kept()))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])

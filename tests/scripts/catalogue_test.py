#!/usr/bin/python3
"""The catalogue's scripts tested as a script author tests one: with plain
python3 and the stand-in "scribbix" module installed with the program, each
script's text logic through its own menu items.

Run as: catalogue_test.py AUTHOR_FOLDER CATALOGUE_FOLDER [unittest arguments]
AUTHOR_FOLDER holds scribbix.py and scribbix_testing.py (the build's
share/scribbix/python); CATALOGUE_FOLDER holds one folder per script.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

AUTHOR = os.path.abspath(sys.argv.pop(1))
CATALOGUE = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, AUTHOR)
sys.dont_write_bytecode = True

import scribbix_testing as sx  # noqa: E402


class ScriptTest(unittest.TestCase):
    """Loads the catalogue script FOLDER from a copy of its own, so what it
    writes next to itself stays out of the sources."""

    FOLDER = None

    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.scratch)
        self.folder = os.path.join(self.scratch, self.FOLDER)
        shutil.copytree(os.path.join(CATALOGUE, self.FOLDER), self.folder)
        self.script = sx.load(self.folder)

    def run_item(self, label, text, start=0, end=None, answers=()):
        sx.document(text, start, end)
        sx.answer(*answers)
        sx.choose(label)
        return sx.text(), sx.selection(), sx.messages()


class EveryScriptTest(unittest.TestCase):
    def test_each_loads_and_its_items_run_on_empty_and_short_documents(self):
        folders = sorted(name for name in os.listdir(CATALOGUE)
                         if os.path.isfile(os.path.join(CATALOGUE, name, "sx_%s.py" % name)))
        self.assertGreaterEqual(len(folders), 8)
        for name in folders:
            with self.subTest(script=name), tempfile.TemporaryDirectory() as scratch:
                folder = os.path.join(scratch, name)
                shutil.copytree(os.path.join(CATALOGUE, name), folder)
                module = sx.load(folder)
                for function in ("GetName", "GetAuthor", "GetDescription"):
                    self.assertIsInstance(getattr(module, function)(), str)
                self.assertTrue(sx.menu_items())
                for label in sx.menu_items():
                    for text in ("", "one\ntwo  \nthree"):
                        sx.document(text)
                        sx.answer(None, None)
                        sx.choose(label)


class WordCountTest(ScriptTest):
    FOLDER = "WordCount"

    def test_counts_the_selection_or_else_the_document(self):
        cases = [
            ("one two three\nfour", 0, 0, "document", 4, 18, 15, 2),
            ("one two three\nfour", 4, 7, "selection", 1, 3, 3, 1),
            ("", 0, 0, "document", 0, 0, 0, 0),
            ("  \n\n", 0, 0, "document", 0, 4, 0, 3),
            ("Grüße 😀", 0, 0, "document", 2, 7, 6, 1),
        ]
        for text, start, end, where, words, characters, visible, lines in cases:
            with self.subTest(text=text, selection=(start, end)):
                _, _, messages = self.run_item("Word Count", text, start, end)
                self.assertEqual(["The %s holds:\n\n%d words\n%d characters (%d without spaces)"
                                  "\n%d lines" % (where, words, characters, visible, lines)],
                                 messages)


class ChangeCaseTest(ScriptTest):
    FOLDER = "ChangeCase"

    def test_changes_the_selection_or_else_the_whole_document(self):
        cases = [
            ("UPPER CASE", "apple pie", 0, 5, "APPLE pie", (0, 5)),
            ("lower case", "APPLE PIE", 6, 9, "APPLE pie", (6, 9)),
            # Nothing selected: the whole text, and the caret where it was,
            # even where upper case makes the text longer.
            ("UPPER CASE", "straße eins", 3, 3, "STRASSE EINS", (3, 3)),
            ("Title Case", "don't STOP me", 0, 0, "Don't Stop Me", (0, 0)),
            ("Title Case", "ÉCOLE d'été", 0, 11, "École D'été", (0, 11)),
        ]
        for label, text, start, end, after, selection in cases:
            with self.subTest(label=label, text=text):
                self.assertEqual((after, selection, []),
                                 self.run_item("Change Case/" + label, text, start, end))


class SortLinesTest(ScriptTest):
    FOLDER = "SortLines"

    def test_sorts_the_lines_the_selection_touches_or_else_all(self):
        cases = [
            ("Ascending", "b\na\nc", 0, 0, "a\nb\nc"),
            ("Descending", "b\na\nc", 0, 0, "c\nb\na"),
            ("Ascending", "b\nA\nc", 0, 0, "A\nb\nc"),
            ("Ascending", "b\nC\na", 0, 0, "C\na\nb"),
            ("Ascending, Ignoring Case", "b\nC\na", 0, 0, "a\nb\nC"),
            # From inside line 2 to inside line 3: those two whole lines.
            ("Ascending", "d\nc\nb\na", 3, 5, "d\nb\nc\na"),
            # A selection ending where a line starts leaves that line out.
            ("Ascending", "d\nc\nb\na", 2, 6, "d\nb\nc\na"),
            ("Ascending", "a\nb", 0, 0, "a\nb"),
        ]
        for label, text, start, end, after in cases:
            with self.subTest(label=label, text=text, selection=(start, end)):
                self.assertEqual(after, self.run_item("Sort Lines/" + label, text, start, end)[0])


class TrimTrailingTest(ScriptTest):
    FOLDER = "TrimTrailing"

    def test_trims_line_ends_and_says_how_many_lines_had_blanks(self):
        cases = [
            ("a  \nb\t\nc", 0, 0, "a\nb\nc", "Removed trailing blanks from 2 lines."),
            ("a  \nb", 0, 0, "a\nb", "Removed trailing blanks from 1 line."),
            ("a\nb", 0, 0, "a\nb", "No line ends with blanks."),
            # Only the selection's lines.
            ("a  \nb  \nc  ", 4, 7, "a  \nb\nc  ", "Removed trailing blanks from 1 line."),
        ]
        for text, start, end, after, message in cases:
            with self.subTest(text=text):
                got, _, messages = self.run_item("Remove Trailing Blanks", text, start, end)
                self.assertEqual((after, [message]), (got, messages))


class FindLinesTest(ScriptTest):
    FOLDER = "FindLines"
    LABEL = "Find All Lines Containing..."

    def test_lists_the_lines_holding_the_text_whatever_their_case(self):
        cases = [
            ("Banana\napple\nmango", "AN",
             ["2 lines contain 'AN':\n\nLine 1: Banana\nLine 3: mango"]),
            ("Banana\n   apple pie  ", "PIE", ["1 line contains 'PIE':\n\nLine 2: apple pie"]),
            ("Banana", "kiwi", ["No line contains 'kiwi'."]),
            ("Banana", None, []),  # Cancel
        ]
        for text, answer, messages in cases:
            with self.subTest(answer=answer):
                self.assertEqual(messages, self.run_item(self.LABEL, text, answers=[answer])[2])
                self.assertEqual(["Find all lines containing:"], sx.prompts())

    def test_a_long_list_is_cut_after_forty_lines(self):
        text = "\n".join("line %d" % n for n in range(1, 46))
        [message] = self.run_item(self.LABEL, text, answers=["line"])[2]
        self.assertTrue(message.startswith("45 lines contain 'line':\n\nLine 1: line 1\n"))
        self.assertTrue(message.endswith("Line 40: line 40\n... and 5 more"), message)


class GoToLineTest(ScriptTest):
    FOLDER = "GoToLine"
    LABEL = "Go to Line..."

    def test_moves_the_caret_or_says_why_not(self):
        text = "first\nsecond line\n\tthird"
        cases = [
            ("2", (6, 6), []),
            (" 2 : 4 ", (9, 9), []),
            ("2:99", (17, 17), []),  # past the line's end: its end
            ("3:2", (19, 19), []),
            ("9", (1, 1), ["There is no line 9: the document has 3 lines."]),
            ("0", (1, 1), ["'0' is not a line number.\n\nType a line number, or a line "
                           "and a column such as 12:5."]),
            ("two", (1, 1), ["'two' is not a line number.\n\nType a line number, or a line "
                             "and a column such as 12:5."]),
            ("٣", (1, 1), ["'٣' is not a line number.\n\nType a line number, or a line "
                           "and a column such as 12:5."]),
            (None, (1, 1), []),
        ]
        for answer, selection, messages in cases:
            with self.subTest(answer=answer):
                got = self.run_item(self.LABEL, text, 1, 1, answers=[answer])
                self.assertEqual((text, selection, messages), got)


class LineAndColumnTest(ScriptTest):
    FOLDER = "LineAndColumn"

    def test_tells_where_the_caret_or_the_selection_is(self):
        text = "first\nsecond\n\tthird"
        cases = [
            (0, 0, "Line 1, column 1\n\nThe document has 3 lines."),
            (9, 9, "Line 2, column 4\n\nThe document has 3 lines."),
            (14, 14, "Line 3, column 2\n\nThe document has 3 lines."),
            (2, 9, "The selection runs from line 1, column 3 to line 2, column 4 "
                   "(7 characters)\n\nThe document has 3 lines."),
            (5, 6, "The selection runs from line 1, column 6 to line 2, column 1 "
                   "(1 character)\n\nThe document has 3 lines."),
        ]
        for start, end, message in cases:
            with self.subTest(selection=(start, end)):
                self.assertEqual([message], self.run_item("Line and Column", text, start, end)[2])


class InsertDateTimeTest(ScriptTest):
    FOLDER = "InsertDateTime"

    def test_inserts_the_stamp_at_the_caret_and_moves_past_it(self):
        text, selection, _ = self.run_item("Insert Date and Time", "at  now", 3, 3)
        self.assertRegex(text, r"^at \d{4}-\d\d-\d\d \d\d:\d\d now$")
        self.assertEqual((19, 19), selection)
        # A selection is replaced.
        text, selection, _ = self.run_item("Insert Date and Time", "at XX now", 3, 5)
        self.assertRegex(text, r"^at \d{4}-\d\d-\d\d \d\d:\d\d now$")

    def test_settings_choose_the_format_kept_in_the_scripts_folder(self):
        year = time.strftime("%Y")
        sx.document()
        sx.answer("[%Y]")
        self.script.Settings()
        self.assertEqual(["Dates will look like this: [%s]" % year], sx.messages())
        with open(os.path.join(self.folder, "format.txt"), encoding="utf-8") as f:
            self.assertEqual("[%Y]", f.read())
        self.assertEqual(("x[%s]" % year, (len(year) + 3,) * 2, []),
                         self.run_item("Insert Date and Time", "x", 1, 1))
        # Cancel keeps the format.
        sx.document()
        sx.answer(None)
        self.script.Settings()
        self.assertEqual([], sx.messages())
        self.assertEqual("[%s]" % year, self.run_item("Insert Date and Time", "")[0])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)

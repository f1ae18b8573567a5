#!/usr/bin/python3
"""The stand-in "scribbix" module's own set-up, where it must do what the
editor does for a script's modules.

Run as: stand_in_test.py AUTHOR_FOLDER [unittest arguments]
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import sys
import tempfile
import unittest

AUTHOR = os.path.abspath(sys.argv.pop(1))
sys.path.insert(0, AUTHOR)
sys.dont_write_bytecode = True

import scribbix_testing as sx  # noqa: E402

SCRIPT = '''import scribbix
import util
def run():
    import late
    scribbix.SetDocumentText(util.WHO + " " + late.WHO)
def Init():
    scribbix.AddMenuItem("Run", run)
    return 1
'''


class ModulesTest(unittest.TestCase):
    def test_each_script_sees_its_own_helpers_also_when_imported_in_a_command(self):
        with tempfile.TemporaryDirectory() as scripts:
            for name in ("Alpha", "Beta"):
                folder = os.path.join(scripts, name)
                os.mkdir(folder)
                for module, text in (("sx_" + name, SCRIPT), ("util", "WHO = %r\n" % name),
                                     ("late", "WHO = %r\n" % ("late " + name))):
                    with open(os.path.join(folder, module + ".py"), "w", encoding="utf-8") as f:
                        f.write(text)
            for name in ("Alpha", "Beta", "Alpha"):
                with self.subTest(script=name):
                    sx.load(os.path.join(scripts, name))
                    sx.document("")
                    sx.choose("Run")
                    self.assertEqual("%s late %s" % (name, name), sx.text())

    def test_a_script_whose_init_fails_is_refused_and_leaves_nothing_behind(self):
        with tempfile.TemporaryDirectory() as scripts:
            folder = os.path.join(scripts, "Broken")
            os.mkdir(folder)
            with open(os.path.join(folder, "sx_Broken.py"), "w", encoding="utf-8") as f:
                f.write("def Init():\n    return 0\n")
            with self.assertRaises(AssertionError):
                sx.load(folder)
            self.assertNotIn(folder, sys.path)
            with open(os.path.join(folder, "sx_Broken.py"), "w", encoding="utf-8") as f:
                f.write("raise ValueError('at import')\n")
            with self.assertRaises(ValueError):
                sx.load(folder)
            self.assertNotIn(folder, sys.path)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)

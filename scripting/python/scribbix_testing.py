# Sets up and reads the stand-in "scribbix" module (scribbix.py beside this
# file) for a script's unit tests: the document and selection a test starts
# from, the answers the user gives to prompts, and what the script showed,
# asked, said and added to the Scripts menu.
# SPDX-License-Identifier: GPL-3.0-or-later
"""Helpers for testing a Scribbix script with plain python3.

    import scribbix_testing as sx
    script = sx.load("/path/to/MyScript")     # imports sx_MyScript, runs Init
    sx.document("apple pie", 0, 5)            # the text and its selection
    sx.choose("Tools/Upper case")             # as the user picks the item
    assert sx.text() == "APPLE pie"
"""
import importlib
import os
import sys

import scribbix



def reset():
    """Forgets everything: the document, the menu items and what was recorded."""
    scribbix._state = _State()


def document(text="", start=0, end=None):
    """Opens `text` as the current document with start..end selected (the
    caret at `start` when `end` is left out); forgets what was recorded."""
    state = scribbix._state
    state.text, state.open = text, True
    state.start, state.end = start, start if end is None else end
    state.messages, state.prompts, state.answers, state.spoken = [], [], [], []


def no_document():
    """No document is open, as while the scripts start."""
    document()
    scribbix._state.open = False


def answer(*answers):
    """The user's answers to the next prompts, in order; None for Cancel."""
    scribbix._state.answers.extend(answers)


# The folder of the script load() imported last.
_loaded = None


def _forget_loaded():
    """Takes the last loaded script's folder off the module path and forgets
    the modules imported from it."""
    global _loaded
    if _loaded is None:
        return
    while _loaded in sys.path:
        sys.path.remove(_loaded)
    prefix = _loaded + os.sep
    for name, module in list(sys.modules.items()):
        if (getattr(module, "__file__", None) or "").startswith(prefix):
            del sys.modules[name]
    _loaded = None


def load(folder):
    """Imports the script of `folder` (its sx_<folder name> module) and runs
    its Init, which must return a non-zero integer; the module is returned.
    As in the editor, the folder is first on the module path while the
    script's code runs, here until the next load: its helper modules, also
    those imported later inside a menu command, are its own and not those
    of a script loaded before."""
    global _loaded
    folder = os.path.abspath(folder)
    name = "sx_" + os.path.basename(folder)
    _forget_loaded()
    reset()
    no_document()
    sys.modules.pop(name, None)
    sys.path.insert(0, folder)
    _loaded = folder
    try:
        module = importlib.import_module(name)
        result = module.Init()
    except BaseException:
        _forget_loaded()
        raise
    if not isinstance(result, int) or result == 0:
        _forget_loaded()
        raise AssertionError("%s: Init returned %r, not a non-zero integer" % (name, result))
    document()
    return module


def choose(label):
    """Runs the Scripts menu item `label` ("Tools/Upper case", without its
    shortcut) as the user's choice of it does."""
    menu = scribbix._state.menu
    if label not in menu:
        raise KeyError("no Scripts menu item %r; the script added %s" % (label, sorted(menu)))
    menu[label]()


def menu_items():
    """The labels of the items the script added, in the order it added them."""
    return list(scribbix._state.menu)


def text():
    """The document's text now."""
    return scribbix._state.text


def selection():
    """The selection now, as (start, end)."""
    return scribbix._state.start, scribbix._state.end


def messages():
    """The texts of the messages shown since the document was opened."""
    return list(scribbix._state.messages)


def prompts():
    """The texts of the prompts shown since the document was opened."""
    return list(scribbix._state.prompts)


def spoken():
    """What the script had read aloud since the document was opened."""
    return list(scribbix._state.spoken)


_State = type(scribbix._state)

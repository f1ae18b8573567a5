# A stand-in for the "scribbix" module that Scribbix gives its scripts, for
# testing a script's text logic with plain python3: the document and its
# selection are kept in memory, and what would reach the user is recorded.
# Set it up and look at it through scribbix_testing; scripts use it as they
# use the real module.
# SPDX-License-Identifier: GPL-3.0-or-later
"""Stand-in for the module Scribbix gives its scripts (see scribbix_testing)."""

VERSION = "1.2.0.0"
# The editor's command identifiers for script items run from 4000 to 5050.
MENU_ITEM_LIMIT = 1051


class _State:
    def __init__(self):
        self.text = ""
        self.start = 0
        self.end = 0
        self.messages = []
        self.prompts = []
        self.answers = []
        self.spoken = []
        self.menu = {}
        self.separator = False
        self.open = True  # False: no document open, as while scripts start


_state = _State()


def _text_argument(function, value):
    if not isinstance(value, str):
        raise TypeError("%s() argument 1 must be str, not %s" % (function, _type_name(value)))
    return value


def _int_argument(value):
    if isinstance(value, float) or not hasattr(value, "__index__"):
        raise TypeError("'%s' object cannot be interpreted as an integer" % _type_name(value))
    return value.__index__()


def _type_name(value):
    return "None" if value is None else type(value).__name__


def DisplayMessage(text, /):
    """Display a message."""
    _state.messages.append(_text_argument("DisplayMessage", text))


def Prompt(text, /):
    """Prompts the user for a string value."""
    _state.prompts.append(_text_argument("Prompt", text))
    if not _state.answers:
        raise AssertionError("the script asked %r and no answer was given "
                             "(scribbix_testing.answer)" % text)
    answer = _state.answers.pop(0)
    # Cancel and an empty answer both give None.
    return answer or None


def GetScribbixVersion(*_ignored):
    """Gets the current version of Scribbix."""
    return VERSION


def GetOperatingSystem(*_ignored):
    """Gets the current operating system."""
    return "Linux"


def SpeakText(text, /):
    """Speaks the specified text aloud."""
    _state.spoken.append(_text_argument("SpeakText", text))


def AddMenuItem(label, function, /):
    """Adds a menu item to the scripts menu."""
    _text_argument("AddMenuItem", label)
    _state.separator = True
    path = label.split("\t")[0]
    if not callable(function) or not path or "" in path.split("/"):
        return
    if len(_state.menu) >= MENU_ITEM_LIMIT:
        raise RuntimeError('scribbix.AddMenuItem: the Scripts menu has no room for another item '
                           '(%d items at most); "%s" was not added' % (MENU_ITEM_LIMIT, label))
    _state.menu[path] = function


def GetDocumentText(*_ignored):
    """Gets the text of the document."""
    return _state.text if _state.open else ""


def SetDocumentText(text, /):
    """Sets the text of the document."""
    _text_argument("SetDocumentText", text)
    if _state.open:
        _state.text = text
        _state.start = _state.end = 0


def GetSelectionText(*_ignored):
    """Gets the selection text of the document."""
    return _state.text[_state.start:_state.end] if _state.open else ""


def SetSelectionText(text, /):
    """Sets the selection text of the document."""
    _text_argument("SetSelectionText", text)
    if _state.open:
        # The selection keeps its two positions, whatever the new text's length.
        _state.text = _state.text[:_state.start] + text + _state.text[_state.end:]
        _state.end = min(_state.end, len(_state.text))
        _state.start = min(_state.start, _state.end)


def GetSelection(*_ignored):
    """Gets the selection of the document."""
    return (_state.start, _state.end) if _state.open else (0, 0)


def SetSelection(start, end, /):
    """Sets the selection of the document."""
    start, end = _int_argument(start), _int_argument(end)
    if not _state.open:
        return
    length = len(_state.text)
    if start == -1 and end == -1:
        start, end = 0, length
    else:
        # As the editor does: a negative end, or one past the text, is its end.
        start = length if start < 0 or start > length else start
        end = length if end < 0 or end > length else end
    _state.start, _state.end = min(start, end), max(start, end)

"""Moves the caret to a line, or to a line and column, that the user types."""
import re

import scribbix

# "12" or "12:5", digits only, spaces allowed around them.
TARGET = re.compile(r"\s*(\d+)\s*(?::\s*(\d+)\s*)?", re.ASCII)


def GetName():
    return "Go to Line"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Asks for a line number, or a line and a column written as line:column, "
            "and moves the caret there.")


def ParseTarget(answer):
    """(line, column) counted from 1, from "12" or "12:5"; None for anything else."""
    match = TARGET.fullmatch(answer)
    if not match:
        return None
    line = int(match.group(1))
    column = int(match.group(2)) if match.group(2) is not None else 1
    if line < 1 or column < 1:
        return None
    return line, column


def Position(text, line, column):
    """The text position of line:column, a column past the line's end taken as
    its end; None when the document has no such line."""
    lines = text.split("\n")
    if line > len(lines):
        return None
    start = sum(len(before) + 1 for before in lines[:line - 1])
    return start + min(column - 1, len(lines[line - 1]))


def GoToLine():
    answer = scribbix.Prompt("Go to line (a line number, or line:column such as 12:5):")
    if answer is None:
        return
    target = ParseTarget(answer)
    if target is None:
        scribbix.DisplayMessage("'%s' is not a line number.\n\nType a line number, or a line "
                                "and a column such as 12:5." % answer.strip())
        return
    text = scribbix.GetDocumentText()
    position = Position(text, *target)
    if position is None:
        count = text.count("\n") + 1
        scribbix.DisplayMessage("There is no line %d: the document has %d line%s."
                                % (target[0], count, "" if count == 1 else "s"))
        return
    scribbix.SetSelection(position, position)


def Init():
    scribbix.AddMenuItem("Go to Line...", GoToLine)
    return 1

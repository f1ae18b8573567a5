"""Removes spaces and tabs at the ends of lines."""
import scribbix


def GetName():
    return "Remove Trailing Blanks"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Removes the spaces and tabs at the end of every line of the "
            "selection, or of the whole document when nothing is selected.")


def Trim(text):
    """The text without trailing blanks, and how many lines had some."""
    lines = text.split("\n")
    trimmed = [line.rstrip(" \t") for line in lines]
    changed = sum(1 for a, b in zip(lines, trimmed) if a != b)
    return "\n".join(trimmed), changed


def RemoveTrailingBlanks():
    start, end = scribbix.GetSelection()
    if start == end:
        scribbix.SetSelection(-1, -1)
    text = scribbix.GetSelectionText()
    result, changed = Trim(text)
    if changed:
        scribbix.SetSelectionText(result)
    if start == end:
        scribbix.SetSelection(0, 0)
    if changed == 1:
        scribbix.DisplayMessage("Removed trailing blanks from 1 line.")
    elif changed:
        scribbix.DisplayMessage("Removed trailing blanks from %d lines." % changed)
    else:
        scribbix.DisplayMessage("No line ends with blanks.")


def Init():
    scribbix.AddMenuItem("Remove Trailing Blanks", RemoveTrailingBlanks)
    return 1

"""Sorts the lines the selection touches, or every line of the document."""
import scribbix


def GetName():
    return "Sort Lines"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Sorts the lines touched by the selection, or all lines when nothing "
            "is selected: A to Z, Z to A, or A to Z ignoring case.")


def LineRange(text, start, end):
    """The whole lines that the selection start..end touches."""
    if start == end:
        return 0, len(text)
    if end > start and text[end - 1] == "\n":
        end -= 1
    first = text.rfind("\n", 0, start) + 1
    last = text.find("\n", end)
    return first, len(text) if last < 0 else last


def SortText(block, reverse=False, key=None):
    return "\n".join(sorted(block.split("\n"), key=key, reverse=reverse))


def Sort(reverse=False, key=None):
    text = scribbix.GetDocumentText()
    start, end = scribbix.GetSelection()
    first, last = LineRange(text, start, end)
    block = text[first:last]
    result = SortText(block, reverse, key)
    if result != block:
        scribbix.SetSelection(first, last)
        scribbix.SetSelectionText(result)


def Ascending():
    Sort()


def Descending():
    Sort(reverse=True)


def IgnoringCase():
    Sort(key=str.casefold)


def Init():
    scribbix.AddMenuItem("Sort Lines/Ascending", Ascending)
    scribbix.AddMenuItem("Sort Lines/Descending", Descending)
    scribbix.AddMenuItem("Sort Lines/Ascending, Ignoring Case", IgnoringCase)
    return 1

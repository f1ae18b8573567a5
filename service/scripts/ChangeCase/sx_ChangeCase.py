"""Changes the selection, or the whole document, to upper, lower or title case."""
import re

import scribbix


def GetName():
    return "Change Case"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Changes the selected text, or the whole document when nothing is "
            "selected, to UPPER CASE, lower case or Title Case.")


def TitleCase(text):
    # str.title() would also raise the letter after an apostrophe ("Don'T").
    return re.sub(r"\w[\w']*",
                  lambda m: m.group(0)[0].upper() + m.group(0)[1:].lower(), text)


def Apply(change):
    start, end = scribbix.GetSelection()
    if start == end:
        # Replacing through the selection keeps the document marked as changed.
        scribbix.SetSelection(-1, -1)
    text = scribbix.GetSelectionText()
    changed = change(text)
    if changed != text:
        scribbix.SetSelectionText(changed)
    if start == end:
        scribbix.SetSelection(start, end)


def Upper():
    Apply(str.upper)


def Lower():
    Apply(str.lower)


def Title():
    Apply(TitleCase)


def Init():
    scribbix.AddMenuItem("Change Case/UPPER CASE", Upper)
    scribbix.AddMenuItem("Change Case/lower case", Lower)
    scribbix.AddMenuItem("Change Case/Title Case", Title)
    return 1

"""Inserts the current date and time in a format of the user's choice."""
import os
import time

import scribbix

DEFAULT_FORMAT = "%Y-%m-%d %H:%M"
FORMAT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "format.txt")


def GetName():
    return "Insert Date and Time"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Inserts the current date and time at the cursor. Settings chooses "
            "the format (default 2026-12-31 23:59).")


def ReadFormat():
    try:
        with open(FORMAT_FILE, encoding="utf-8") as f:
            return f.read().strip() or DEFAULT_FORMAT
    except OSError:
        return DEFAULT_FORMAT


def Stamp(fmt, when=None):
    return time.strftime(fmt, time.localtime(when))


def InsertDateTime():
    stamp = Stamp(ReadFormat())
    start, end = scribbix.GetSelection()
    scribbix.SetSelectionText(stamp)
    scribbix.SetSelection(start + len(stamp), start + len(stamp))


def Settings():
    answer = scribbix.Prompt(
        "Date and time format, with %Y year, %m month, %d day, %H hour, "
        "%M minute, %S second (now: " + ReadFormat() + "):")
    if answer is None:
        return
    with open(FORMAT_FILE, "w", encoding="utf-8") as f:
        f.write(answer)
    scribbix.DisplayMessage("Dates will look like this: " + Stamp(answer))


def Init():
    scribbix.AddMenuItem("Insert Date and Time", InsertDateTime)
    return 1

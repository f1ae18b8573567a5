"""Lists every line of the document that contains a text."""
import scribbix

SHOWN_LINES = 40


def GetName():
    return "Find All Lines Containing"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Asks for a text and lists every line of the document that contains "
            "it, with its line number; upper and lower case count as the same.")


def MatchingLines(text, needle):
    """(line number, line) for every line holding the needle, case ignored."""
    wanted = needle.casefold()
    return [(number, line) for number, line in enumerate(text.split("\n"), 1)
            if wanted in line.casefold()]


def Report(needle, matches):
    if not matches:
        return "No line contains '%s'." % needle
    shown = ["Line %d: %s" % (number, line.strip()) for number, line in matches[:SHOWN_LINES]]
    if len(matches) > SHOWN_LINES:
        shown.append("... and %d more" % (len(matches) - SHOWN_LINES))
    plural = "line contains" if len(matches) == 1 else "lines contain"
    return "%d %s '%s':\n\n%s" % (len(matches), plural, needle, "\n".join(shown))


def FindLines():
    needle = scribbix.Prompt("Find all lines containing:")
    if needle is None:
        return
    scribbix.DisplayMessage(Report(needle, MatchingLines(scribbix.GetDocumentText(), needle)))


def Init():
    scribbix.AddMenuItem("Find All Lines Containing...", FindLines)
    return 1

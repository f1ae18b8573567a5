"""Counts the words, characters and lines of the document or the selection."""
import scribbix


def GetName():
    return "Word Count"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Counts the words, characters and lines of the document, "
            "or of the selection when there is one.")


def Count(text):
    """Words, characters, characters other than white space, lines."""
    words = len(text.split())
    characters = len(text)
    visible = len("".join(text.split()))
    lines = text.count("\n") + 1 if text else 0
    return words, characters, visible, lines


def ShowCount():
    text = scribbix.GetSelectionText()
    where = "selection"
    if not text:
        text = scribbix.GetDocumentText()
        where = "document"
    words, characters, visible, lines = Count(text)
    scribbix.DisplayMessage(
        "The %s holds:\n\n%d words\n%d characters (%d without spaces)\n%d lines"
        % (where, words, characters, visible, lines))


def Init():
    scribbix.AddMenuItem("Word Count", ShowCount)
    return 1

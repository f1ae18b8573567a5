"""Tells on which line and in which column the caret, or the selection, is."""
import scribbix


def GetName():
    return "Line and Column"


def GetAuthor():
    return "Scribbix Team"


def GetDescription():
    return ("Tells the line and column of the caret, or where the selection starts "
            "and ends, and how many lines the document has.")


def Where(text, position):
    """(line, column) of a text position, both counted from 1; a tab is one column."""
    before = text[:position]
    return before.count("\n") + 1, position - before.rfind("\n")


def Plural(count, word):
    return "%d %s%s" % (count, word, "" if count == 1 else "s")


def Report(text, start, end):
    line, column = Where(text, start)
    total = "The document has %s." % Plural(text.count("\n") + 1, "line")
    if start == end:
        return "Line %d, column %d\n\n%s" % (line, column, total)
    end_line, end_column = Where(text, end)
    return ("The selection runs from line %d, column %d to line %d, column %d (%s)\n\n%s"
            % (line, column, end_line, end_column, Plural(end - start, "character"), total))


def LineAndColumn():
    start, end = scribbix.GetSelection()
    scribbix.DisplayMessage(Report(scribbix.GetDocumentText(), start, end))


def Init():
    scribbix.AddMenuItem("Line and Column", LineAndColumn)
    return 1

// Find and replace driven by find-dialog events on the main window.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include "mainwindow/command_ids.h"

namespace
{

// Runs against a whole main window. Tests either send events straight to the window, which skips
// the dialog's own handling, or open real dialogs with keys and work through those.
class FindReplaceTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow();
    }

    // Sends an event as a find dialog would, straight to the window.
    void Send(wxEventType type, const wxString& find, int flags, const wxString& replace = "")
    {
        // wxID_ANY ties the event to no dialog, so these tests need none open.
        wxFindDialogEvent event(type, wxID_ANY);
        event.SetFlags(flags);
        event.SetFindString(find);
        event.SetReplaceString(replace);
        m_window->ProcessWindowEvent(event);
    }

    // Walks the window's children, which are kept in order of creation: index 0 is the oldest
    // dialog and back() the newest. The list is a snapshot, so callers ask again after opening or
    // closing one.
    std::vector<wxFindReplaceDialog*> FindDialogs() const
    {
        std::vector<wxFindReplaceDialog*> dialogs;
        for (wxWindow* child : m_window->GetChildren())
            if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(child))
                dialogs.push_back(dialog);
        return dialogs;
    }
};

// The prefix brings its own trailing space. "No occurences of " and zz give: No occurences of "zz"
// were found in the document.
wxString NotFound(const wxString& prefix, const wxString& what)
{
    return prefix + "\"" + what + "\" were found in the document.";
}

const int kDown = wxFR_DOWN;
// Upwards has no flag of its own; it is the absence of wxFR_DOWN.
const int kUp = 0;
const int kCase = wxFR_MATCHCASE;

} // namespace

TEST_F(FindReplaceTest, FindNext)
{
    struct Case
    {
        const char* why;
        const wchar_t* text;
        // The selection before the search. A downward search starts at its end and an upward one
        // at its start, so a match that is already selected isn't found again: with 0 to 3
        // selected in "one one", the next hit is at 4.
        long from, to;
        const wchar_t* find;
        int flags;
        long foundFrom; // -1: not found, selection unchanged
    } cases[] = {
        {"forwards from the caret", L"one two one", 1, 1, L"one", kDown, 8},
        {"forwards from the selection end", L"one one", 0, 3, L"one", kDown, 4},
        {"forwards: only before the caret, no wrap-around", L"word rest", 5, 5, L"word", kDown, -1},
        {"backwards: the match right before the caret", L"a word", 6, 6, L"word", kUp, 2},
        {"backwards from a selected match finds the one before", L"word word", 5, 9, L"word", kUp, 0},
        {"backwards: only after the caret, no wrap-around", L"rest word", 4, 4, L"word", kUp, -1},
        {"ignoring case", L"say Hello", 0, 0, L"HELLO", kDown, 4},
        {"matching case", L"say Hello", 0, 0, L"HELLO", kDown | kCase, -1},
        {"backwards, ignoring case", L"HELLO x", 7, 7, L"hello", kUp, 0},
        {"at the very end", L"abc", 0, 0, L"c", kDown, 2},
        {"at the very start", L"abc", 3, 3, L"a", kUp, 0},
        {"across a line break", L"ab\ncd", 0, 0, L"b\nc", kDown, 1},
        {"after letters outside ASCII", L"\u00e4\u00f6 \u20ac \U0001D11E word", 0, 0, L"WORD",
         kDown, 7},
    };
    // Positions count characters, not bytes. In the last row seven characters come before "word",
    // so it is found at 7, although those characters take 14 bytes in UTF-8.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        SetDocument(c.text, c.from, c.to);
        if (c.foundFrom >= 0)
        {
            Send(wxEVT_FIND_NEXT, c.find, c.flags);
            // The match is selected from its first character to just past its last: "one" found at
            // 8 gives 8 to 11.
            const long length = long(wxString(c.find).length());
            EXPECT_EQ(std::make_pair(c.foundFrom, c.foundFrom + length), Selection());
        }
        else
        {
            // A repeated search says "No further occurences", where a first search says "No
            // occurences".
            wxTEST_DIALOG(Send(wxEVT_FIND_NEXT, c.find, c.flags),
                          ExpectMessageBox(NotFound("No further occurences of ", c.find), "Error:"));
            EXPECT_EQ(std::make_pair(c.from, c.to), Selection());
        }
    }
}

TEST_F(FindReplaceTest, SelectionKeepsTheDocumentsCase)
{
    SetDocument("say Hello", 0, 0);
    // The search text differs from the document only in case, so the selection shows that the
    // document's own spelling is left in place.
    Send(wxEVT_FIND, "HELLO", kDown);
    EXPECT_EQ("Hello", m_editor->GetStringSelection());
}

// The dialog turns its first search into a find and a repeat into a find next.
TEST_F(FindReplaceTest, FindThenFindNextInOneDialog)
{
    SetDocument("one two", 0, 0);
    Press('f', wxMOD_CONTROL);
    ASSERT_EQ(1u, FindDialogs().size());
    wxFindReplaceDialog* dialog = FindDialogs()[0];
    EXPECT_EQ("Find text:", dialog->GetTitle());

    // Goes through the dialog's Send, which copies the flags and text into the shared data. It
    // also changes a find next into a find when the text differs from the last one searched, which
    // is why the messages below alternate.
    auto search = [&](const wxString& text) {
        wxFindDialogEvent event(wxEVT_FIND_NEXT, dialog->GetId());
        event.SetFlags(wxFR_DOWN);
        event.SetFindString(text);
        dialog->Send(event);
    };
    search("one");
    EXPECT_EQ(std::make_pair(0L, 3L), Selection());
    // The first search of a text is a find, a repeat of it a find next.
    wxTEST_DIALOG(search("one"),
                  ExpectMessageBox(NotFound("No further occurences of ", "one"), "Error:"));
    wxTEST_DIALOG(search("three"),
                  ExpectMessageBox(NotFound("No occurences of ", "three"), "Error:"));
    wxTEST_DIALOG(search("three"),
                  ExpectMessageBox(NotFound("No further occurences of ", "three"), "Error:"));
    EXPECT_EQ("three", m_window->GetFindData().GetFindString());
}

TEST_F(FindReplaceTest, EveryCommandOpensAnotherDialogSharingTheData)
{
    Press('f', wxMOD_CONTROL);
    wxFindReplaceDialog* first = FindDialogs().at(0);
    wxFindDialogEvent event(wxEVT_FIND_REPLACE, first->GetId());
    event.SetFlags(wxFR_MATCHCASE); // upwards
    event.SetFindString("zz");
    event.SetReplaceString("yy");
    // Nothing matches, but the flags, search text and replacement have reached the shared data by
    // then; the checks below rely on that.
    wxTEST_DIALOG(first->Send(event),
                  ExpectMessageBox(NotFound("No occurences of ", "zz"), "Error:"));
    EXPECT_EQ(wxFR_MATCHCASE, m_window->GetFindData().GetFlags());

    Press('r', wxMOD_CONTROL);
    const auto dialogs = FindDialogs();
    ASSERT_EQ(2u, dialogs.size());
    EXPECT_EQ("Replace text:", dialogs[1]->GetTitle());
    // Opening the second dialog sets the flags back to downwards and drops match case, while the
    // search text "zz" stays.
    EXPECT_EQ(wxFR_DOWN, m_window->GetFindData().GetFlags());
    for (wxFindReplaceDialog* dialog : dialogs)
    {
        // Compares addresses: both dialogs must use the window's one data object, not copies of
        // it.
        EXPECT_EQ(&m_window->GetFindData(), dialog->GetData());
        EXPECT_EQ("zz", dialog->GetData()->GetFindString());
    }
}

TEST_F(FindReplaceTest, AClosedDialogGoes)
{
    Press('f', wxMOD_CONTROL);
    Press('f', wxMOD_CONTROL);
    ASSERT_EQ(2u, FindDialogs().size());
    wxFindDialogEvent event(wxEVT_FIND_CLOSE, FindDialogs()[0]->GetId());
    FindDialogs()[0]->Send(event);
    // The dialog is deleted only once events are processed, so the test pumps until a single one
    // is left.
    EXPECT_TRUE(PumpUntil([&] { return FindDialogs().size() == 1; }));
}

TEST_F(FindReplaceTest, ReplaceAfterFindReplacesTheNextMatch)
{
    SetDocument("cat cat cat", 0, 0);
    Send(wxEVT_FIND, "cat", kDown);
    ASSERT_EQ(std::make_pair(0L, 3L), Selection());
    // The selected match at 0 is passed over. The search goes on from 3 and replaces the word at 4
    // to 7, leaving the caret behind "dog" at 7.
    Send(wxEVT_FIND_REPLACE, "cat", kDown, "dog");
    EXPECT_EQ("cat dog cat", m_editor->GetValue());
    EXPECT_EQ(std::make_pair(7L, 7L), Selection());
    EXPECT_TRUE(m_editor->IsModified());

    // Backwards from there the next match is the first word.
    Send(wxEVT_FIND_REPLACE, "CAT", kUp, "cow");
    EXPECT_EQ("cow dog cat", m_editor->GetValue());
    EXPECT_EQ(std::make_pair(3L, 3L), Selection());
}

TEST_F(FindReplaceTest, ReplaceWithoutMatchChangesNothing)
{
    SetDocument("cat", 0, 0);
    wxTEST_DIALOG(Send(wxEVT_FIND_REPLACE, "cow", kDown, "dog"),
                  ExpectMessageBox(NotFound("No occurences of ", "cow"), "Error:"));
    EXPECT_EQ("cat", m_editor->GetValue());
    EXPECT_FALSE(m_editor->IsModified());
}

// The replacing runs from the selection to one end of the document without wrapping, and the caret
// ends behind the last replacement made. For "ab ab|ab ab" with the caret at 5, downwards changes
// the matches at 6 and 9 and ends at 9; upwards changes those at 3 and 0 and ends at 1.
TEST_F(FindReplaceTest, ReplaceAll)
{
    struct Case
    {
        const char* why;
        const wchar_t* text;
        long from, to;
        const wchar_t* find;
        const wchar_t* replace;
        int flags;
        const wchar_t* expected;
        // Inserted text isn't searched again: replacing a by aa in "a b a" counts 2, although the
        // result holds four of that letter.
        int count;
        long caret;
    } cases[] = {
        {"forwards from the middle", L"ab ab|ab ab", 5, 5, L"ab", L"X", kDown, L"ab ab|X X", 2, 9},
        {"backwards from the middle", L"ab ab|ab ab", 5, 5, L"ab", L"X", kUp, L"X X|ab ab", 2, 1},
        {"forwards, the replacement holds the search text", L"a b a", 0, 0, L"a", L"aa", kDown,
         L"aa b aa", 2, 7},
        {"backwards, the replacement holds the search text", L"a b a", 5, 5, L"A", L"Aa", kUp,
         L"Aa b Aa", 2, 2},
        {"a selected match stays", L"ab ab", 0, 2, L"ab", L"X", kDown, L"ab X", 1, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        SetDocument(c.text, c.from, c.to);
        const wxString message =
            wxString::Format("%d instances of %s were replaced.", c.count, c.find);
        wxTEST_DIALOG(Send(wxEVT_FIND_REPLACE_ALL, c.find, c.flags, c.replace),
                      ExpectMessageBox(message, "Message"));
        EXPECT_EQ(wxString(c.expected), m_editor->GetValue());
        EXPECT_EQ(std::make_pair(c.caret, c.caret), Selection());
        EXPECT_TRUE(m_editor->IsModified());
    }
}

TEST_F(FindReplaceTest, ReplaceAllWithoutMatchShowsOnlyTheMessageBox)
{
    SetDocument("abc", 1, 1);
    // The box has the title "Message" here, where a single replace without a match uses "Error:".
    wxTEST_DIALOG(Send(wxEVT_FIND_REPLACE_ALL, "q", kDown, "x"),
                  ExpectMessageBox(NotFound("No occurences of ", "q"), "Message"));
    EXPECT_EQ("abc", m_editor->GetValue());
    EXPECT_EQ(std::make_pair(1L, 1L), Selection());
    EXPECT_FALSE(m_editor->IsModified());
}

TEST_F(FindReplaceTest, OneUndoRevertsReplaceAll)
{
    SetDocument("x1 x2 x3 x4", 0, 0);
    wxTEST_DIALOG(Send(wxEVT_FIND_REPLACE_ALL, "x", kDown, "yy"),
                  ExpectMessageBox("4 instances of x were replaced.", "Message"));
    ASSERT_EQ("yy1 yy2 yy3 yy4", m_editor->GetValue());
    // A single Undo must take back the four replacements together, not just the last one.
    m_editor->Undo();
    EXPECT_EQ("x1 x2 x3 x4", m_editor->GetValue());
}

// The line-number column follows a replacement that changes the line count,
// also when the replacement is empty.
TEST_F(FindReplaceTest, ReplacementsKeepLineNumbersInStep)
{
    // The setting is written and applied before the new tab is made, so that tab has its
    // line-number column.
    wxConfigBase::Get()->Write("LineNumbering", 1);
    m_window->ApplySettings();
    Command(ID_NEW);
    // The fixture's pointer still names the earlier editor, so it is moved to the one in the new
    // tab.
    m_editor = m_window->GetCurrentEditor();
    const CDocumentTab& tab = *m_window->GetDocuments().back();
    struct Case
    {
        const char* why;
        wxEventType type;
        const wchar_t* replace;
        const wchar_t* expected;
        int lines;
    } cases[] = {
        {"Replace All by a space", wxEVT_FIND_REPLACE_ALL, L" ", L"a b c d", 1},
        {"Replace All by nothing", wxEVT_FIND_REPLACE_ALL, L"", L"abcd", 1},
        {"Replace by nothing", wxEVT_FIND_REPLACE, L"", L"ab\nc\nd", 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        m_editor->SetValue("a\nb\nc\nd");
        m_editor->SetSelection(0, 0);
        // Four lines must be shown before the replacement; otherwise a column that never updated
        // could pass by chance.
        ASSERT_EQ(4, tab.m_lineNumbers->GetShownLines());
        if (c.type == wxEVT_FIND_REPLACE_ALL)
        {
            // The message holds the search text as it is, so a real line break stands in the
            // middle of it.
            wxTEST_DIALOG(Send(c.type, "\n", kDown, c.replace),
                          ExpectMessageBox("3 instances of \n were replaced.", "Message"));
        }
        else
            Send(c.type, "\n", kDown, c.replace);
        EXPECT_EQ(wxString(c.expected), m_editor->GetValue());
        // Removing the three line breaks leaves 1 line, while the single replace removes only the
        // first and leaves 3.
        EXPECT_EQ(c.lines, tab.m_lineNumbers->GetShownLines());
    }
}

// A document longer than the pieces the search reads at a time, with
// characters of several bytes each.
TEST_F(FindReplaceTest, LongDocument)
{
    const wxString e(wxUniChar(0xe9));
    // 100000 letters of two bytes each in UTF-8, so a byte offset taken for a position would be
    // off by 100000.
    const wxString letters(wxUniChar(0xe9), 100000);
    SetDocument(letters + "\nfind me", 0, 0);
    Send(wxEVT_FIND, "FIND", kDown);
    // The line break is at 100000, so "find" spans 100001 to 100005.
    EXPECT_EQ(std::make_pair(100001L, 100005L), Selection());
    // Searches back from the selection's start at 100001. The three letters and the line break are
    // four characters, which gives 99997.
    Send(wxEVT_FIND, e + e + e + "\n", kUp);
    EXPECT_EQ(std::make_pair(99997L, 100001L), Selection());

    m_editor->SetSelection(100005, 100005);
    // 100000 letters make 50000 pairs with none left over. Going upwards, the pair at the start is
    // replaced last, so the caret ends at 1.
    wxTEST_DIALOG(Send(wxEVT_FIND_REPLACE_ALL, e + e, kUp, "e"),
                  ExpectMessageBox("50000 instances of " + e + e + " were replaced.", "Message"));
    EXPECT_EQ(wxString('e', 50000) + "\nfind me", m_editor->GetValue());
    EXPECT_EQ(std::make_pair(1L, 1L), Selection());
    m_editor->Undo();
    EXPECT_EQ(letters + "\nfind me", m_editor->GetValue());
}

// A Replace All over every line of a long document, from a view scrolled
// into it, and its undo and redo: the text, the caret, and the view near the
// caret once the toolkit has laid the changed lines out again.
TEST_F(FindReplaceTest, ReplaceAllOverEveryLineOfALongDocument)
{
    const int lines = 20000;
    wxString before, after;
    for (int k = 0; k < lines; ++k)
    {
        // The number makes the lines differ, so text put back into the wrong line would show in
        // the comparison.
        const wxString head = wxString::Format("%d the quick brown fox ", k);
        const wxString tail = " jumps over the lazy dog and on and on and on and on and on\n";
        before << head << "needle" << tail;
        after << head << "pin" << tail;
    }
    SetDocument(before + "end", 0, 0);
    // The view away from the top, as a user who scrolled has it.
    m_editor->ShowPosition(m_editor->XYToPosition(0, lines / 2));
    PumpEvents(200);

    wxTEST_DIALOG(Send(wxEVT_FIND_REPLACE_ALL, "needle", kDown, "pin"),
                  ExpectMessageBox("20000 instances of needle were replaced.", "Message"));
    EXPECT_EQ(after + "end", m_editor->GetValue());
    long from = 0, to = 0;
    m_editor->GetSelection(&from, &to);
    EXPECT_EQ(from, to);
    // The caret must stand directly behind a replacement, so the three characters before it are
    // read back.
    EXPECT_EQ(wxString("pin"), m_editor->GetRange(from - 3, from)) << "after the last replacement";
    EXPECT_TRUE(m_editor->IsModified());
    // The view goes to the caret, at the end, and stays near it while the
    // changed lines are laid out again (their new heights move the caret on
    // by up to a run's lines).
    auto topLine = [&] {
        long pos = 0, x = 0, y = 0;
        // Finds the text position at the window's top left corner and turns it into a line number,
        // which tells how far the view is scrolled.
        m_editor->HitTest(wxPoint(2, 2), &pos);
        m_editor->PositionToXY(pos, &x, &y);
        return y;
    };
    EXPECT_TRUE(PumpUntil([&] { return topLine() > lines - 400; }, 20000)) << topLine();
    // Reaching the end once isn't enough: more events are pumped and the line is checked again,
    // since the later layout could still move the view.
    PumpEvents(1000);
    EXPECT_GT(topLine(), lines - 400);

    // One step each way must cover the 20000 replacements, and a second undo after the redo must
    // work like the first.
    m_editor->Undo();
    EXPECT_EQ(before + "end", m_editor->GetValue());
    m_editor->Redo();
    EXPECT_EQ(after + "end", m_editor->GetValue());
    m_editor->Undo();
    EXPECT_EQ(before + "end", m_editor->GetValue());
    // Typing after it is a step of its own.
    m_editor->SetInsertionPoint(0);
    m_editor->WriteText("x");
    // Must remove only the typed x; if the typing had joined the earlier edit, the text would not
    // match here.
    m_editor->Undo();
    EXPECT_EQ(before + "end", m_editor->GetValue());
}

TEST_F(FindReplaceTest, NoDocumentDoesNothing)
{
    Command(ID_CLOSE_ALL);
    ASSERT_EQ(nullptr, m_window->GetCurrentEditor());
    // There are no checks after these calls. The test passes if the four events are handled with
    // no editor to work on.
    Send(wxEVT_FIND, "a", kDown);
    Send(wxEVT_FIND_NEXT, "a", kDown);
    Send(wxEVT_FIND_REPLACE, "a", kDown, "b");
    Send(wxEVT_FIND_REPLACE_ALL, "a", kDown, "b");
}

// Letters beyond A to Z, as the user searches for them: the word copied from
// the document, pasted into the dialog's field, Return. Match case is off in
// a new dialog, and Replace All must find what Find finds.
TEST_F(FindReplaceTest, IgnoringCaseFoldsLettersBeyondAscii)
{
    const struct
    {
        const wchar_t* word;
        const wchar_t* written; // the same word as the document has it further on
    } cases[] = {
        {L"\u00e4pfel", L"\u00c4PFEL"},
        {L"\u00e9cole", L"\u00c9COLE"},
        {L"\u00e4rger", L"\u00c4rger"},
        {L"\u03c9mega", L"\u03a9mega"},
        {L"stra\u00dfe", L"STRA\u1e9eE"}, // shorter in UTF-8 once lower-cased
    };
    auto openDialog = [&](int key) {
        // Counted before the key press, so the wait is for one more dialog and back() is then the
        // new one.
        const size_t before = FindDialogs().size();
        Press(key, wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return FindDialogs().size() == before + 1; }));
        wxFindReplaceDialog* dialog = FindDialogs().back();
        BringToFront(dialog);
        // A new keyboard is made once the dialog is in front, so that the keys that follow go to
        // its field.
        m_keyboard = std::make_unique<Keyboard>();
        return dialog;
    };
    for (const auto& c : cases)
    {
        const wxString word(c.word), written(c.written);
        SCOPED_TRACE(word.utf8_string());
        const wxString text = word + "\nDas " + written + " ende";
        // The second word follows the first, a line break and "Das ", which is 1 + 4 characters:
        // for a word of 5 letters it starts at 10.
        const long at = long(word.length()) + 5;
        SetDocument(text, 0, 0);
        // From the caret at 0 this selects the first line, which is just the word. The copy then
        // serves both dialogs.
        Press(WXK_END, wxMOD_SHIFT);
        Press('c', wxMOD_CONTROL);

        wxFindReplaceDialog* find = openDialog('f');
        m_keyboard->Key('a', wxMOD_CONTROL); // over the last search's text
        m_keyboard->Key('v', wxMOD_CONTROL);
        m_keyboard->Key(WXK_RETURN);
        // The first word is still selected, so the search starts behind it and the next match is
        // the other spelling.
        EXPECT_TRUE(PumpUntil([&] { return Selection().first == at; }));
        EXPECT_EQ(written, m_editor->GetStringSelection());
        find->Destroy();
        // The old dialog must be gone before the next is opened, or the count and the keyboard
        // focus could involve both.
        EXPECT_TRUE(PumpUntil([&] { return FindDialogs().empty(); }));

        // The caret goes behind the first word, so the downward Replace All changes only the
        // second one and reports 1.
        SetDocument(text, long(word.length()), long(word.length()));
        wxFindReplaceDialog* replace = openDialog('r');
        m_keyboard->Key('a', wxMOD_CONTROL);
        m_keyboard->Key('v', wxMOD_CONTROL);
        wxWindow* all = wxWindow::FindWindowById(wxID_REPLACE_ALL, replace);
        ASSERT_TRUE(all);
        // The click is a real one, handled only when events are pumped. The wait therefore belongs
        // inside the macro, where the message box is still expected.
        wxTEST_DIALOG(ClickMouse(all->GetScreenRect().GetPosition() + wxPoint(5, 5));
                      PumpUntil([&] { return m_editor->GetValue() != text; }),
                      ExpectMessageBox("1 instances of " + word + " were replaced.", "Message"));
        // Nothing was typed as a replacement, so the word is removed and the spaces on either side
        // of it remain.
        EXPECT_EQ(word + "\nDas  ende", m_editor->GetValue());
        replace->Destroy();
        EXPECT_TRUE(PumpUntil([&] { return FindDialogs().empty(); }));
    }
}

// The line-number column of a document tab: the numbers it draws after
// loads and edits, each level with its line in the editor, as the editor
// scrolls, also while the toolkit is still laying out a long text; and that
// it never takes the keys.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>

#include "gui/main_window_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <wx/uiaction.h>

#include "platform/text_view.h"

namespace
{

std::string Lines(int n, const char* eol = "\r\n")
{
    std::string text;
    for (int k = 1; k <= n; ++k)
        text += "line " + std::to_string(k) + (k < n ? eol : "");
    return text;
}

// Ctrl+`key` through the display's keyboard, as the key simulator sends it,
// without its wait: that runs every event of the program to its end, the
// toolkit's whole layout of a long text included.
void PressControlAnd(KeySym key)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
}

// The mouse wheel turned towards the user by `notches`, where the pointer is.
void TurnWheelDown(int notches)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    for (int i = 0; i < notches; ++i)
    {
        XTestFakeButtonEvent(display, 5, True, CurrentTime);
        XTestFakeButtonEvent(display, 5, False, CurrentTime);
    }
    XFlush(display);
}

class LineNumbersTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        InstallSettings({{"LineNumbering", 1}});
    }

    CCustomTextCtrl* Editor() { return m_window->GetCurrentDocument()->m_editor; }
    CLineNumberColumn* Column() { return m_window->GetCurrentDocument()->m_lineNumbers; }

    void Key(int keycode, int modifiers = wxMOD_NONE) { m_keyboard->Key(keycode, modifiers); }

    // What the column drew last: each line in its view, its number level
    // with the first row of that line in the editor, the numbers running on
    // from the editor's top line; where the editor's view is now.
    static ::testing::AssertionResult Level(CLineNumberColumn* column, CCustomTextCtrl* editor)
    {
        const auto& drawn = column->GetDrawnLines();
        if (drawn.empty())
            return ::testing::AssertionFailure() << "nothing drawn";
        if (drawn.front().m_y > 0 || drawn.front().m_y + drawn.front().m_height <= 0)
            return ::testing::AssertionFailure()
                   << "line " << drawn.front().m_number << " drawn at " << drawn.front().m_y
                   << ", not at the top";
        const int viewHeight = editor->GetClientSize().y;
        for (size_t i = 0; i < drawn.size() && drawn[i].m_y < viewHeight; ++i)
        {
            const int number = drawn[i].m_number;
            if (i > 0 && number != drawn[i - 1].m_number + 1)
                return ::testing::AssertionFailure() << number << " after " << drawn[i - 1].m_number;
            const int y = editor->PositionToCoords(editor->XYToPosition(0, number - 1)).y;
            if (y != drawn[i].m_y)
                return ::testing::AssertionFailure() << "number " << number << " drawn at "
                                                     << drawn[i].m_y << ", its line at " << y;
        }
        return ::testing::AssertionSuccess() << "from line " << drawn.front().m_number;
    }

    // The column shows the numbers 1 to `count` and is level with the
    // editor, once it has drawn.
    ::testing::AssertionResult Shows(int count, CDocumentTab* tab = nullptr)
    {
        tab = tab ? tab : m_window->GetCurrentDocument();
        PumpUntil([&] {
            const auto& drawn = tab->m_lineNumbers->GetDrawnLines();
            return !drawn.empty() && drawn.back().m_number == count;
        });
        if (tab->m_lineNumbers->GetShownLines() != count)
            return ::testing::AssertionFailure()
                   << "the count is " << tab->m_lineNumbers->GetShownLines() << ", not " << count;
        const auto& drawn = tab->m_lineNumbers->GetDrawnLines();
        if (drawn.empty() || drawn.front().m_number != 1 || drawn.back().m_number != count)
            return ::testing::AssertionFailure()
                   << "drawn " << (drawn.empty() ? 0 : drawn.front().m_number) << " to "
                   << (drawn.empty() ? 0 : drawn.back().m_number) << ", not 1 to " << count;
        return Level(tab->m_lineNumbers, tab->m_editor);
    }

    // The column has caught up with the editor, once the editor has come to
    // rest (the widget may glide to a new position).
    ::testing::AssertionResult Follows()
    {
        for (int i = 0; i < 50; ++i)
        {
            const int before = TextView::GetScrollY(Editor());
            PumpEvents(60);
            if (TextView::GetScrollY(Editor()) == before)
                break;
        }
        PumpUntil([&] { return bool(Level(Column(), Editor())); });
        return Level(Column(), Editor());
    }
};

} // namespace

TEST_F(LineNumbersTest, NewTabShowsOneAndReturnAddsALine)
{
    MakeWindow();
    EXPECT_TRUE(Shows(1));
    EXPECT_TRUE(Column()->IsShownOnScreen());
    // Both use one font, so their lines line up.
    EXPECT_EQ(Editor()->GetFont(), Column()->GetFont());

    StartTyping();
    Key('a');
    Key(WXK_RETURN);
    EXPECT_EQ("a\n", Editor()->GetValue());
    EXPECT_TRUE(Shows(2));
    Key(WXK_BACK);
    EXPECT_EQ("a", Editor()->GetValue());
    EXPECT_TRUE(Shows(1));
}

TEST_F(LineNumbersTest, ColumnAfterLoadAndEdits)
{
    const wxString ten = File("ten.txt", Lines(10));
    MakeWindow();
    OpenFile(ten);
    EXPECT_TRUE(Shows(10));

    // Deleting three whole lines takes three numbers out.
    Editor()->Remove(Editor()->XYToPosition(0, 2), Editor()->XYToPosition(0, 5));
    EXPECT_EQ(7, Editor()->GetNumberOfLines());
    EXPECT_TRUE(Shows(7));

    // Text replaced by a shorter one; an edit that keeps the count.
    Editor()->SetValue("a\nb\nc");
    EXPECT_TRUE(Shows(3));
    Editor()->AppendText("more");
    EXPECT_TRUE(Shows(3));
}

TEST_F(LineNumbersTest, ColumnOfAFileEndingInALineBreak)
{
    // The editor's last, empty line has a number too.
    MakeWindow();
    OpenFile(File("two.txt", "a\r\nb\r\n"));
    EXPECT_TRUE(Shows(3));
}

TEST_F(LineNumbersTest, EachTabKeepsItsOwnCount)
{
    MakeWindow();
    OpenFile(File("five.txt", Lines(5)));
    Command(ID_NEW);
    EXPECT_TRUE(Shows(1));
    Editor()->SetValue("x\ny");
    EXPECT_TRUE(Shows(2));
    Notebook()->SetSelection(0);
    EXPECT_TRUE(Shows(5));
    Editor()->AppendText("\nsix");
    EXPECT_TRUE(Shows(6));
    EXPECT_EQ(2, Doc(1).m_lineNumbers->GetShownLines());
}

// With word wrap on as well (a settings file can hold both), a line wrapped
// over several rows has its number once, beside its first row.
TEST_F(LineNumbersTest, WrappedLineHasItsNumberOnce)
{
    InstallSettings({{"LineNumbering", 1}, {"WordWrap", 1}});
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += "word ";
    MakeWindow();
    OpenFile(File("wrapped.txt", "first\r\n" + longLine + "\r\nlast"));
    EXPECT_TRUE(Shows(3));
    const auto& drawn = Column()->GetDrawnLines();
    ASSERT_EQ(3u, drawn.size());
    EXPECT_GT(drawn[1].m_height, 2 * drawn[0].m_height) << "the long line wraps";
    EXPECT_EQ(drawn[1].m_y + drawn[1].m_height, drawn[2].m_y);
}

// A click on the numbers leaves the keys where they were; assistive
// technology does not offer the column as a place to go either (checked
// through AT-SPI with the accessibility tests).
TEST_F(LineNumbersTest, ClickOnTheColumnKeepsTheKeysInTheEditor)
{
    MakeWindow();
    StartTyping();
    Key('a');
    const wxRect column = Column()->GetScreenRect();
    ClickMouse(wxPoint(column.x + column.width / 2, column.y + 5));
    PumpEvents(100);
    EXPECT_EQ(Editor(), wxWindow::FindFocus());
    Key('b');
    EXPECT_EQ("ab", Editor()->GetValue());
}

TEST_F(LineNumbersTest, ColumnWidensForItsLargestNumberOnly)
{
    MakeWindow();
    OpenFile(File("ten.txt", Lines(10)));
    PumpEvents(50);
    EXPECT_EQ(50, Column()->GetSize().x);

    // Six digits do not fit in the least width: the column grows to show them
    // whole, and the editor gives up the room.
    OpenFile(File("many.txt", Lines(100000)));
    PumpEvents(50);
    const int wide = Column()->GetSize().x;
    EXPECT_GE(wide, Column()->GetTextExtent("100000 ").x);
    EXPECT_GE(Editor()->GetPosition().x, Column()->GetPosition().x + wide);
    // The other tab's column keeps its width; a count falling back keeps it too.
    EXPECT_EQ(50, Doc(0).m_lineNumbers->GetSize().x);
    Editor()->SetValue("a\nb");
    PumpEvents(50);
    EXPECT_EQ(wide, Column()->GetSize().x);
}

TEST_F(LineNumbersTest, HiddenColumnCatchesUpWhenShown)
{
    InstallSettings({});
    MakeWindow();
    EXPECT_FALSE(Column()->IsShown());
    Editor()->SetValue("1\n2\n3\n4");
    Command(ID_NEW);
    Editor()->SetValue("1\n2");
    wxConfigBase::Get()->Write("LineNumbering", 1);
    m_window->ApplySettings();
    EXPECT_TRUE(Column()->IsShown());
    EXPECT_TRUE(Shows(2));
    EXPECT_EQ(4, Doc(0).m_lineNumbers->GetShownLines());
    // Shown, it follows every edit.
    Editor()->AppendText("\n3");
    EXPECT_TRUE(Shows(3));
}

TEST_F(LineNumbersTest, ColumnScrollsWithTheEditor)
{
    MakeWindow();
    OpenFile(File("long.txt", Lines(500)));
    ASSERT_EQ(500, Column()->GetShownLines());
    StartTyping();

    auto toTop = [&] {
        Editor()->SetInsertionPoint(0);
        TextView::SetScrollY(Editor(), 0);
        ASSERT_TRUE(Follows());
        ASSERT_EQ(1, Column()->GetDrawnLines().front().m_number);
    };
    const long line400 = Editor()->XYToPosition(0, 400);

    struct Case
    {
        const char* name;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"selection set far down", [&] {
             Editor()->SetSelection(line400, line400 + 4);
             Editor()->ShowPosition(line400);
         }},
        {"scroll bar moved", [&] { TextView::SetScrollY(Editor(), 2500); }},
        {"wheel turned over the text", [&] {
             const wxRect text = Editor()->GetScreenRect();
             wxUIActionSimulator().MouseMove(text.x + text.width / 2, text.y + text.height / 2);
             PumpEvents(30);
             TurnWheelDown(3);
         }},
        {"Page Down", [&] { Key(WXK_PAGEDOWN); }},
        {"Ctrl+End to the last line", [&] { Key(WXK_END, wxMOD_CONTROL); }},
        {"typing that scrolls", [&] {
             Editor()->SetInsertionPoint(line400);
             TextView::SetScrollY(Editor(), 0);
             PumpEvents(30);
             Key('x');
         }},
        {"Return at the bottom of the view", [&] {
             Key(WXK_PAGEDOWN);
             for (int i = 0; i < 5; ++i)
                 Key(WXK_RETURN);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        toTop();
        c.move();
        EXPECT_TRUE(PumpUntil([&] { return TextView::GetScrollY(Editor()) > 0; }));
        EXPECT_TRUE(Follows());
    }

    // Back to the top by the scroll bar.
    TextView::SetScrollY(Editor(), 0);
    EXPECT_TRUE(Follows());
}

TEST_F(LineNumbersTest, ColumnFollowsAfterALoad)
{
    MakeWindow();
    const wxString path = File("long.txt", Lines(300));
    OpenFile(path);
    TextView::SetScrollY(Editor(), 2000);
    ASSERT_TRUE(Follows());
    // Reloading the same document into a new tab starts both at the top.
    OpenFile(path);
    EXPECT_EQ(0, TextView::GetScrollY(Editor()));
    EXPECT_TRUE(Follows());
}

// Ctrl+End and Ctrl+Home on a long file while the toolkit is still laying
// the text out, the program's loop turning as it does for the user: the
// numbers beside the editor's lines are those lines'.
TEST_F(LineNumbersTest, ColumnKeepsInStepWhileTheTextIsLaidOut)
{
    const int lines = 300000;
    const wxString path = File("long.txt", Lines(lines));
    MakeWindow(path, Wait::No);
    ActivateWindow(m_window, &StepUntil);
    // The line at the top of the editor's view, counted from 1.
    auto topLine = [&] {
        long pos = 0, x = 0, y = 0;
        Editor()->HitTest(wxPoint(2, 2), &pos);
        Editor()->PositionToXY(pos, &x, &y);
        return y + 1;
    };
    // Not yet laid out to the end: the editor's last line is not yet where
    // its place in pixels will be.
    const int lineHeight = Editor()->GetCharHeight();
    auto laidOut = [&] {
        return TextView::GetScrollY(Editor()) + 400 >= lineHeight * (lines - 30);
    };
    // Ctrl+key, then the editor at `wanted` with the column level with it.
    auto press = [&](KeySym key, const std::function<bool(long)>& wanted) {
        PressControlAnd(key);
        return StepUntil([&] { return wanted(topLine()) && Level(Column(), Editor()); }, 3000);
    };
    auto state = [&] {
        return "editor's top line " + std::to_string(topLine()) + ": " +
               ::testing::PrintToString(Level(Column(), Editor()).message());
    };
    EXPECT_TRUE(press(XK_End, [&](long top) { return top > lines - 40; })) << state();
    EXPECT_FALSE(laidOut()) << "the layout ended before the test could look";
    EXPECT_TRUE(press(XK_Home, [](long top) { return top == 1; })) << state();
    EXPECT_TRUE(press(XK_End, [&](long top) { return top > lines - 40; })) << state();
    // And once everything is laid out.
    EXPECT_TRUE(PumpUntil(laidOut, 30000));
    EXPECT_GT(topLine(), lines - 40);
    EXPECT_TRUE(Follows());
}

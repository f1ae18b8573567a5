// The line-number column of a document tab: its text after loads and edits,
// how many changes each update makes, and its scroll position following the
// editor's.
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

// The column's text for n lines.
wxString Numbers(int n)
{
    wxString text;
    for (int k = 1; k <= n; ++k)
        text << k << " \n";
    return text;
}

std::string Lines(int n, const char* eol = "\r\n")
{
    std::string text;
    for (int k = 1; k <= n; ++k)
        text += "line " + std::to_string(k) + (k < n ? eol : "");
    return text;
}

// Counts the changes made to a control's text.
struct ChangeCounter : TextView::CChangeObserver
{
    int inserts = 0;
    int deletes = 0;
    void OnBeforeInsert(long, const char*, size_t) override { ++inserts; }
    void OnBeforeDelete(long, long) override { ++deletes; }
};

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

class LineNumbersTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        InstallSettings({{"LineNumbering", 1}});
    }

    void TearDown() override
    {
        if (m_observed)
            TextView::Detach(m_observed);
        MainWindowFixture::TearDown();
    }

    void CountChanges(wxTextCtrl* column)
    {
        m_observed = column;
        m_changes = ChangeCounter();
        TextView::ObserveChanges(column, &m_changes);
    }

    CCustomTextCtrl* Editor() { return m_window->GetCurrentDocument()->m_editor; }
    wxTextCtrl* Column() { return m_window->GetCurrentDocument()->m_lineNumbers; }

    void Key(int keycode, int modifiers = wxMOD_NONE) { m_keyboard->Key(keycode, modifiers); }

    // The column has caught up with the editor's vertical position, once the
    // editor has come to rest (the widget may glide to a new position).
    ::testing::AssertionResult Follows()
    {
        for (int i = 0; i < 50; ++i)
        {
            const int before = TextView::GetScrollY(Editor());
            PumpEvents(60);
            if (TextView::GetScrollY(Editor()) == before)
                break;
        }
        PumpUntil([&] { return TextView::GetScrollY(Column()) == TextView::GetScrollY(Editor()); });
        PumpEvents(30);
        const int editor = TextView::GetScrollY(Editor()), column = TextView::GetScrollY(Column());
        if (editor == column)
            return ::testing::AssertionSuccess() << "both at " << editor;
        return ::testing::AssertionFailure() << "editor at " << editor << ", column at " << column;
    }

    wxTextCtrl* m_observed = nullptr;
    ChangeCounter m_changes;
};

} // namespace

TEST_F(LineNumbersTest, NewTabShowsOneAndReturnAddsALine)
{
    MakeWindow();
    EXPECT_EQ(Numbers(1), Column()->GetValue());
    EXPECT_TRUE(Column()->IsShownOnScreen());
    // Both controls use one font, so their lines line up.
    EXPECT_EQ(Editor()->GetFont(), Column()->GetFont());

    StartTyping();
    Key('a');
    Key(WXK_RETURN);
    EXPECT_EQ("a\n", Editor()->GetValue());
    EXPECT_EQ(Numbers(2), Column()->GetValue());
    Key(WXK_BACK);
    EXPECT_EQ("a", Editor()->GetValue());
    EXPECT_EQ(Numbers(1), Column()->GetValue());
}

TEST_F(LineNumbersTest, ColumnAfterLoadAndEdits)
{
    const wxString ten = File("ten.txt", Lines(10));
    MakeWindow();
    CountChanges(Column());
    OpenFile(ten);
    EXPECT_EQ(Numbers(10), Column()->GetValue());
    // The difference goes in at once.
    EXPECT_EQ(1, m_changes.inserts);
    EXPECT_EQ(0, m_changes.deletes);

    // Deleting three whole lines takes three numbers out, at once.
    m_changes = ChangeCounter();
    Editor()->Remove(Editor()->XYToPosition(0, 2), Editor()->XYToPosition(0, 5));
    EXPECT_EQ(7, Editor()->GetNumberOfLines());
    EXPECT_EQ(Numbers(7), Column()->GetValue());
    EXPECT_EQ(0, m_changes.inserts);
    EXPECT_EQ(1, m_changes.deletes);

    // Text replaced by a shorter one.
    Editor()->SetValue("a\nb\nc");
    EXPECT_EQ(Numbers(3), Column()->GetValue());

    // An edit that keeps the count leaves the column alone.
    m_changes = ChangeCounter();
    Editor()->AppendText("more");
    EXPECT_EQ(Numbers(3), Column()->GetValue());
    EXPECT_EQ(0, m_changes.inserts + m_changes.deletes);
}

TEST_F(LineNumbersTest, ColumnOfAFileEndingInALineBreak)
{
    // The editor's last, empty line has a number too.
    MakeWindow();
    OpenFile(File("two.txt", "a\r\nb\r\n"));
    EXPECT_EQ(Numbers(3), Column()->GetValue());
}

TEST_F(LineNumbersTest, EachTabKeepsItsOwnCount)
{
    MakeWindow();
    OpenFile(File("five.txt", Lines(5)));
    Command(ID_NEW);
    EXPECT_EQ(Numbers(1), Column()->GetValue());
    Editor()->SetValue("x\ny");
    EXPECT_EQ(Numbers(2), Column()->GetValue());
    Notebook()->SetSelection(0);
    EXPECT_EQ(Numbers(5), Column()->GetValue());
    Editor()->AppendText("\nsix");
    EXPECT_EQ(Numbers(6), Column()->GetValue());
    EXPECT_EQ(Numbers(2), Doc(1).m_lineNumbers->GetValue());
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
    EXPECT_EQ(Numbers(2), Column()->GetValue());
    EXPECT_EQ(Numbers(4), Doc(0).m_lineNumbers->GetValue());
    // Shown, it follows every edit.
    Editor()->AppendText("\n3");
    EXPECT_EQ(Numbers(3), Column()->GetValue());
}

TEST_F(LineNumbersTest, ColumnScrollsWithTheEditor)
{
    MakeWindow();
    OpenFile(File("long.txt", Lines(500)));
    ASSERT_EQ(Numbers(500), Column()->GetValue());
    StartTyping();

    auto toTop = [&] {
        Editor()->SetInsertionPoint(0);
        TextView::SetScrollY(Editor(), 0);
        ASSERT_TRUE(PumpUntil([&] { return TextView::GetScrollY(Column()) == 0; }));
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
// both texts out, the program's loop turning as it does for the user: the
// number beside the editor's top line is that line's.
TEST_F(LineNumbersTest, ColumnKeepsInStepWhileTheTextIsLaidOut)
{
    const int lines = 300000;
    const wxString path = File("long.txt", Lines(lines));
    MakeWindow(path, Wait::No);
    ActivateWindow(m_window, &StepUntil);
    // The line at the top of a view, counted from 1.
    auto topLine = [](wxTextCtrl* control) {
        long pos = 0, x = 0, y = 0;
        control->HitTest(wxPoint(2, 2), &pos);
        control->PositionToXY(pos, &x, &y);
        return y + 1;
    };
    auto columnNumber = [&] {
        long number = 0;
        Column()->GetLineText(topLine(Column()) - 1).Trim().ToLong(&number);
        return number;
    };
    // Not yet laid out to the end: the editor's last line is not yet where
    // its place in pixels will be.
    const int lineHeight = Editor()->GetCharHeight();
    auto laidOut = [&] {
        return TextView::GetScrollY(Editor()) + 400 >= lineHeight * (lines - 30);
    };
    // Ctrl+key, then both views showing the same line where `wanted`.
    auto press = [&](KeySym key, const std::function<bool(long)>& wanted) {
        PressControlAnd(key);
        return StepUntil(
            [&] {
                const long top = topLine(Editor());
                return wanted(top) && columnNumber() == top;
            },
            3000);
    };
    auto state = [&] {
        return "editor's top line " + std::to_string(topLine(Editor())) + ", column shows " +
               std::to_string(columnNumber());
    };
    EXPECT_TRUE(press(XK_End, [&](long top) { return top > lines - 40; })) << state();
    EXPECT_FALSE(laidOut()) << "the layout ended before the test could look";
    EXPECT_TRUE(press(XK_Home, [](long top) { return top == 1; })) << state();
    EXPECT_TRUE(press(XK_End, [&](long top) { return top > lines - 40; })) << state();
    // And once everything is laid out.
    EXPECT_TRUE(PumpUntil(laidOut, 30000));
    EXPECT_GT(topLine(Editor()), lines - 40);
    EXPECT_EQ(topLine(Editor()), columnNumber());
}

// Block indent and unindent from Tab and Shift+Tab on the keyboard and from
// the Edit menu.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <memory>

#include "mainwindow/command_ids.h"

namespace
{

enum class Trigger { Tab, ShiftTab, MenuIndent, MenuUnindent };

class IndentTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The fixture's own set-up gives the test its fresh home and settings, so it comes before
        // the window is built.
        MainWindowFixture::SetUp();
        MakeWindow();
    }

    void Run(Trigger trigger)
    {
        switch (trigger)
        {
        case Trigger::Tab:
        case Trigger::ShiftTab:
            // Pressed on the display's keyboard, in the window the program
            // built: the keys go wherever the program put the focus.
            if (!m_keyboard)
                StartTyping();
            m_keyboard->Key(WXK_TAB, trigger == Trigger::ShiftTab ? wxMOD_SHIFT : wxMOD_NONE);
            break;
        case Trigger::MenuIndent:
            Command(ID_INDENT);
            break;
        case Trigger::MenuUnindent:
            Command(ID_UNINDENT);
            break;
        }
    }
};

struct Case
{
    const char* why;
    const wchar_t* text;
    // Character offsets, a line break counting as one; equal values are a caret without a
    // selection.
    long from, to;
    Trigger trigger;
    const wchar_t* expected;
    long newFrom, newTo;
};

// In the first case the three lines end at 13 (3+1+3+1+5), and three added tabs make 16. An end
// just past the line break lies at the start of "four": indenting takes that line in (14 + 4 =
// 18), while unindenting leaves it alone (17 - 3 = 14). When a line is indented from its middle,
// the new selection begins at the line start, so 5 to 9 becomes 4 to 11.
const Case kCases[] = {
    {"three whole lines", L"one\ntwo\nthree\nfour", 0, 13, Trigger::Tab,
     L"\tone\n\ttwo\n\tthree\nfour", 0, 16},
    {"a block ending after a line break indents the next line", L"one\ntwo\nthree\nfour", 0, 14,
     Trigger::Tab, L"\tone\n\ttwo\n\tthree\n\tfour", 0, 18},
    {"unindenting it leaves the next line's tab", L"\tone\n\ttwo\n\tthree\n\tfour", 0, 17,
     Trigger::ShiftTab, L"one\ntwo\nthree\n\tfour", 0, 14},
    {"tab, two tabs, four spaces", L"\ta\n\t\tb\n    c", 0, 11, Trigger::MenuUnindent,
     L"a\n\tb\n    c", 0, 9},
    {"a selection from mid-line reaches back to the line start", L"abc\ndef\nghi", 5, 9,
     Trigger::Tab, L"abc\n\tdef\n\tghi", 4, 11},
    {"menu, caret mid-line", L"abc\ndef", 5, 5, Trigger::MenuIndent, L"abc\n\tdef", 4, 6},
    {"menu, caret at a line start", L"abc\ndef", 4, 4, Trigger::MenuIndent, L"abc\n\tdef", 4, 5},
    {"Shift+Tab at a line start changes nothing", L"abc\n\tdef", 4, 4, Trigger::ShiftTab,
     L"abc\n\tdef", 4, 4},
    {"Shift+Tab after the only tab removes it", L"abc\n\tdef", 5, 5, Trigger::ShiftTab,
     L"abc\ndef", 4, 4},
};

} // namespace

TEST_F(IndentTest, Cases)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.why);
        // One window serves all the cases, so each begins by replacing the text and the selection.
        SetDocument(c.text, c.from, c.to);
        Run(c.trigger);
        EXPECT_EQ(wxString(c.expected), m_editor->GetValue());
        EXPECT_EQ(std::make_pair(c.newFrom, c.newTo), Selection());
    }
}

TEST_F(IndentTest, OneUndoRestoresTheBlock)
{
    SetDocument("one\ntwo\nthree", 0, 7);
    Run(Trigger::Tab);
    // The test stops here if the two tabs did not go in, as the single Undo below would then prove
    // nothing.
    ASSERT_EQ("\tone\n\ttwo\nthree", m_editor->GetValue());
    EXPECT_TRUE(m_editor->IsModified());
    m_editor->Undo();
    EXPECT_EQ("one\ntwo\nthree", m_editor->GetValue());
}

TEST_F(IndentTest, NoDocumentDoesNothing)
{
    Command(ID_CLOSE_ALL);
    ASSERT_EQ(nullptr, m_window->GetCurrentEditor());
    // Nothing is compared afterwards: the commands must simply return with no editor to work on.
    Command(ID_INDENT);
    Command(ID_UNINDENT);
}

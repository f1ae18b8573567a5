// The editor control's keys, clipboard paste, word wrap and undo history,
// typed for real through the UI simulator.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor_frame_fixture.h"

#include <memory>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "editor/custom_text_ctrl.h"
#include "platform/text_view.h"

namespace
{

// Types into an editor that sits alone in a frame and checks the text, scroll notifications, wrap
// state and undo history that result. A test usually calls Load to set text and caret, presses
// keys through Key or Type, and compares the editor's value. Load also zeroes the notification
// counter, so a count covers only the keys pressed since. Auto-indent and word wrap are switched
// by static functions of the control's class, so those settings belong to no single editor.
class EditorTyping : public EditorFrameFixture
{
protected:
    void SetUp() override
    {
        EditorFrameFixture::SetUp();
        m_frame->Bind(EVT_EDITOR_SCROLLED, [this](wxCommandEvent&) { ++m_notifications; });
        // The keyboard needs the editor, which exists only once the base SetUp has run.
        m_keyboard = std::make_unique<Keyboard>(m_editor);
    }

    void TearDown() override
    {
        // Released before the base TearDown, while the editor it was made for is still there.
        m_keyboard.reset();
        EditorFrameFixture::TearDown();
    }

    void Key(int keycode, int modifiers = wxMOD_NONE) { m_keyboard->Key(keycode, modifiers); }
    void Type(const char* text) { m_keyboard->Type(text); }

    void Load(const wxString& text, long caret)
    {
        m_editor->ChangeValue(text);
        m_editor->SetSelection(caret, caret);
        // Zeroed last, so that notifications caused by setting the text or the caret are not
        // counted.
        m_notifications = 0;
    }

    int m_notifications = 0;
    std::unique_ptr<Keyboard> m_keyboard;
};

} // namespace

TEST_F(EditorTyping, ReturnWithAutoIndentCopiesTheLinesLeadingBlanks)
{
    // Offsets count characters. In the third case the break falls after the tab, the copied "\t  "
    // follows, and then the line's own two blanks, which makes four blanks before "word".
    struct Case
    {
        const char* text;
        long caret;
        const char* expected;
        const char* why;
    } cases[] = {
        {"\t  word", 7, "\t  word\n\t  ", "tab and two spaces copied"},
        {"   ", 3, "   \n   ", "a line of blanks only"},
        {"\t  word", 1, "\t\n\t    word", "caret inside the blanks still copies them all"},
        {"word", 4, "word\n", "no leading blanks: a plain line break"},
        {"", 0, "\n", "empty line"},
    };
    CCustomTextCtrl::SetAutoIndent(true);
    // The keypad's Enter is a key of its own to GTK.
    for (int key : {int(WXK_RETURN), int(WXK_NUMPAD_ENTER)})
        for (const Case& c : cases)
        {
            Load(c.text, c.caret);
            Key(key);
            EXPECT_EQ(std::string(c.expected), m_editor->GetValue().utf8_string())
                << c.why << ", key " << key;
        }
}

TEST_F(EditorTyping, ReturnWithoutAutoIndentIsAPlainLineBreak)
{
    // This test leaves the auto-indent switch alone and so relies on it being off when a test
    // starts.
    for (int key : {int(WXK_RETURN), int(WXK_NUMPAD_ENTER)})
    {
        Load("\tword", 5);
        Key(key);
        EXPECT_EQ("\tword\n", m_editor->GetValue()) << "key " << key;
    }
}

TEST_F(EditorTyping, TabInsertsATabOnlyWithoutSelection)
{
    // Caret 1 with nothing selected: the tab goes between "a" and "b", and the second line stays
    // as it is.
    Load("abc\ndef", 1);
    Key(WXK_TAB);
    EXPECT_EQ("a\tbc\ndef", m_editor->GetValue());
}

TEST_F(EditorTyping, CtrlVPastesPlainTextOnly)
{
    {
        // The inner block closes the clipboard again before the key press makes the editor read
        // it. The clipboard takes ownership of the object passed to SetData.
        wxClipboardLocker lock;
        auto* both = new wxDataObjectComposite;
        both->Add(new wxHTMLDataObject("<b>bold</b>"));
        both->Add(new wxTextDataObject("bold"), true);
        wxTheClipboard->SetData(both);
    }
    Load("[]", 1);
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ("[bold]", m_editor->GetValue());

    {
        wxClipboardLocker lock;
        wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(8, 8)));
    }
    Load("[]", 1);
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ("[]", m_editor->GetValue()) << "an image-only clipboard inserts nothing";
}

TEST_F(EditorTyping, ArrowKeysNotifyAndOtherNavigationKeysDoNot)
{
    struct Case
    {
        int key;
        int expected;
    } cases[] = {
        {WXK_LEFT, 1}, {WXK_RIGHT, 1}, {WXK_UP, 1},       {WXK_DOWN, 1},
        {WXK_HOME, 0}, {WXK_END, 0},   {WXK_PAGEUP, 0},   {WXK_PAGEDOWN, 0},
    };
    for (const Case& c : cases)
    {
        // Offset 5 lies inside "two", the middle line, so each arrow key has somewhere to move the
        // caret.
        Load("one\ntwo\nthree", 5);
        Key(c.key);
        EXPECT_EQ(c.expected, m_notifications) << "key " << c.key;
    }
}

TEST_F(EditorTyping, WordWrapSwitchesOnAControlThatHoldsText)
{
    // One single line of 801 characters, beginning with 300 that offer no place to wrap.
    wxString text = wxString('x', 300) + " ";
    for (int i = 0; i < 100; ++i)
        text += "word ";
    m_editor->ChangeValue(text);
    EXPECT_FALSE(TextView::GetWordWrap(m_editor));
    CCustomTextCtrl::SetWordWrap(true);
    // The static switch alone does not reach an existing editor; ApplyWordWrap brings it up to
    // date.
    m_editor->ApplyWordWrap();
    EXPECT_TRUE(TextView::GetWordWrap(m_editor));
    EXPECT_EQ(text, m_editor->GetValue());

    // A new editor starts with the switch as it is.
    auto* another = new CCustomTextCtrl(m_frame, wxID_ANY, wxTE_MULTILINE | wxHSCROLL);
    EXPECT_TRUE(TextView::GetWordWrap(another));
    // Switched off again because the static setting would outlive this test. The second editor is
    // a child of the frame and goes with it.
    CCustomTextCtrl::SetWordWrap(false);
    m_editor->ApplyWordWrap();
    EXPECT_FALSE(TextView::GetWordWrap(m_editor));
}

TEST_F(EditorTyping, UndoAndRedoTypingAsOneStep)
{
    Load("", 0);
    Type("hello world");
    EXPECT_EQ("hello world", m_editor->GetValue());
    ASSERT_TRUE(m_editor->CanUndo());
    m_editor->Undo();
    // The blank belongs to the second step: one undo takes away " world" as a whole.
    EXPECT_EQ("hello", m_editor->GetValue()) << "a new word starts a new step";
    m_editor->Undo();
    EXPECT_EQ("", m_editor->GetValue());
    EXPECT_FALSE(m_editor->CanUndo());
    m_editor->Redo();
    m_editor->Redo();
    EXPECT_EQ("hello world", m_editor->GetValue());
    EXPECT_FALSE(m_editor->CanRedo());
}

TEST_F(EditorTyping, UndoOfPasteAndProgrammaticChangesFromTheKeyboard)
{
    {
        wxClipboardLocker lock;
        wxTheClipboard->SetData(new wxTextDataObject("pasted"));
    }
    Load("abc", 3);
    Key('V', wxMOD_CONTROL);
    m_editor->Replace(0, 1, "X");
    m_editor->SetSelection(1, 1);
    m_editor->WriteText("Y");
    EXPECT_EQ("XYbcpasted", m_editor->GetValue());

    // The steps come back in reverse order: "Y", the insertion of "X", the deletion of "a", then
    // the paste.
    m_editor->Undo();
    EXPECT_EQ("Xbcpasted", m_editor->GetValue());
    m_editor->Undo();
    EXPECT_EQ("bcpasted", m_editor->GetValue()) << "Replace is a deletion and an insertion";
    m_editor->Undo();
    EXPECT_EQ("abcpasted", m_editor->GetValue());
    m_editor->Undo();
    EXPECT_EQ("abc", m_editor->GetValue());
    m_editor->Redo();
    EXPECT_EQ("abcpasted", m_editor->GetValue());

    // Loading starts a fresh history.
    m_editor->ChangeValue("loaded");
    // Three undone steps were still waiting for redo, so both directions of the history must have
    // been cleared.
    EXPECT_FALSE(m_editor->CanUndo());
    EXPECT_FALSE(m_editor->CanRedo());
    EXPECT_FALSE(m_editor->IsModified());
}

TEST_F(EditorTyping, UndoGroupIsOneStep)
{
    Load("a b a", 0);
    {
        // The group ends with this block, before Undo is called. Without it the two Replace calls
        // would leave several steps, since each is a deletion and an insertion.
        CUndoGroup group(m_editor);
        m_editor->Replace(0, 1, "cc");
        // The first replacement made the text one longer, so the last "a" is now at 5, not 4.
        m_editor->Replace(5, 6, "cc");
    }
    EXPECT_EQ("cc b cc", m_editor->GetValue());
    m_editor->Undo();
    EXPECT_EQ("a b a", m_editor->GetValue());
    m_editor->Redo();
    EXPECT_EQ("cc b cc", m_editor->GetValue());
}

// Where typed keys go: the shown document's editor must have the keyboard
// after start-up, after every file command, after a tab closes or another is
// chosen, and after a dialog closes. The tests only do what a window manager
// does (activate the top-level window) and what the user does (keys, clicks).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <memory>

#include <wx/fdrepdlg.h>

#include "gui/remote_test_support.h"
#include "mainwindow/options_dialog.h"

namespace
{

class FocusTest : public MainWindowFixture
{
protected:
    // Types two letters and says whether they reached the shown document.
    ::testing::AssertionResult TypingReachesTheShownDocument()
    {
        PumpEvents(50);
        CCustomTextCtrl* editor = m_window->GetCurrentEditor();
        if (!editor)
            return ::testing::AssertionFailure() << "no tab on show";
        const wxString before = editor->GetValue();
        m_keyboard->Type("qz");
        const wxString after = editor->GetValue();
        if (after.length() == before.length() + 2 && after.Contains("qz"))
            return ::testing::AssertionSuccess();
        wxWindow* focus = wxWindow::FindFocus();
        return ::testing::AssertionFailure()
               << "the editor holds \"" << after.utf8_string() << "\"; the focus is on "
               << (focus ? focus->GetClassInfo()->GetClassName() : L"nothing");
    }
};

} // namespace

TEST_F(FocusTest, AfterStartUpWithAndWithoutAFile)
{
    const wxString file = File("start.txt", "text");

    StartProgram();
    StartTyping();
    EXPECT_TRUE(TypingReachesTheShownDocument());
    DestroyWindow();

    StartProgram(file);
    StartTyping();
    EXPECT_TRUE(TypingReachesTheShownDocument());
    m_keyboard->Key('s', wxMOD_CONTROL);
    EXPECT_EQ("qztext", ReadFileBytes(file.utf8_string()));
}

TEST_F(FocusTest, AfterNewOpenOpenRemoteAndRecentFiles)
{
    const wxString a = File("a.txt", "alpha");
    MakeWindow();
    StartTyping();

    m_keyboard->Key('n', wxMOD_CONTROL);
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "New";

    wxTEST_DIALOG(m_keyboard->Key('o', wxMOD_CONTROL), wxExpectModal<wxFileDialog>(a));
    ASSERT_EQ(3u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "Open";

    // A tab made for a document that did not come is taken away again.
    wxTEST_DIALOG(m_keyboard->Key('o', wxMOD_CONTROL), wxExpectModal<wxFileDialog>(a, wxID_CANCEL));
    ASSERT_EQ(3u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "cancelled Open";
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE), ExpectOpenRemote::Cancel());
    ASSERT_EQ(3u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "cancelled Open Remote";

    Command(ID_RECENT_FIRST);
    ASSERT_EQ(4u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "recent file";

    // A recent file that is gone: a message box first.
    ASSERT_TRUE(wxRemoveFile(a));
    wxTEST_DIALOG(Command(ID_RECENT_FIRST), ExpectMessageBox("File couldn't be loaded.", "Scribbix Error"));
    ASSERT_EQ(5u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "recent file after its error message";
}

TEST_F(FocusTest, AfterSwitchingAndClosingTabs)
{
    MakeWindow();
    Command(ID_NEW);
    Command(ID_NEW);
    StartTyping();

    ClickMouse(TabOnScreen(0));
    ASSERT_EQ(0, Notebook()->GetSelection());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "a tab clicked";

    // The prompt answered Cancel, then No.
    wxTEST_DIALOG(m_keyboard->Key(WXK_F4, wxMOD_CONTROL), UnsavedChangesPrompt(wxID_CANCEL));
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "close cancelled";
    wxTEST_DIALOG(m_keyboard->Key(WXK_F4, wxMOD_CONTROL), UnsavedChangesPrompt(wxID_NO));
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "Ctrl+F4";

    // The close button of the tab on show, and of another one.
    wxTEST_DIALOG(ClickMouse(CloseButtonOnScreen(size_t(Notebook()->GetSelection()))), UnsavedChangesPrompt(wxID_NO));
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "close button";
    m_keyboard->Key('n', wxMOD_CONTROL);
    wxTEST_DIALOG(ClickMouse(CloseButtonOnScreen(0)), UnsavedChangesPrompt(wxID_NO));
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "close button of a tab not on show";

    // Nothing left, then a new tab.
    wxTEST_DIALOG(Command(ID_CLOSE_ALL), UnsavedChangesPrompt(wxID_NO));
    ASSERT_EQ(0u, PageCount());
    m_keyboard->Key('n', wxMOD_CONTROL);
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "New after Close All";
}

TEST_F(FocusTest, AfterDialogsClose)
{
    MakeWindow();
    StartTyping();

    wxTEST_DIALOG(Command(ID_SAVE_AS), wxExpectModal<wxFileDialog>(m_dir.File("x.txt"), wxID_CANCEL));
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "Save As cancelled";
    wxTEST_DIALOG(Command(ID_OPTIONS), wxExpectDismissableModal<COptionsDialog>(wxID_CANCEL));
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "Options";

    // The Find dialog is a real window: the user types into it, Escape
    // closes it, and the window manager gives the main window back.
    m_keyboard->Key('f', wxMOD_CONTROL);
    wxFindReplaceDialog* find = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if ((find = dynamic_cast<wxFindReplaceDialog*>(top)) && find->IsShownOnScreen())
                return true;
        return false;
    }));
    ActivateWindow(find);
    m_keyboard->Type("xj");
    wxWindow* findButton = find->FindWindow(wxID_FIND);
    ASSERT_NE(nullptr, findButton);
    wxTEST_DIALOG(ClickMouse(findButton->GetScreenRect().GetPosition() + findButton->GetSize() / 2),
                  ExpectMessageBox("No occurences of \"xj\" were found in the document.", "Error:"));
    // The dialog is gone before the key is let go: no release to wait for.
    PressKey(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<wxFindReplaceDialog*>(top))
                return false;
        return true;
    }));
    ActivateWindow(m_window);
    EXPECT_TRUE(TypingReachesTheShownDocument()) << "Find closed";
}

TEST_F(FocusTest, TabAndShiftTabOnASelectionFromTheKeyboardThenSave)
{
    const wxString a = File("a.txt", "one\r\ntwo\r\n");
    MakeWindow(a);
    StartTyping();
    m_keyboard->Key('a', wxMOD_CONTROL);
    m_keyboard->Key(WXK_TAB);
    m_keyboard->Key('s', wxMOD_CONTROL);
    EXPECT_EQ("\tone\r\n\ttwo\r\n\t", ReadFileBytes(a.utf8_string()));
    m_keyboard->Key(WXK_TAB, wxMOD_SHIFT);
    m_keyboard->Key('s', wxMOD_CONTROL);
    EXPECT_EQ("one\r\ntwo\r\n", ReadFileBytes(a.utf8_string()));
}

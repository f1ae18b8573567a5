// The main window: first start and exit, menus, toolbar, the first tab, and
// the Edit commands reaching the current editor.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <cstdlib>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/startup.h"
#include "settings/settings_file.h"

namespace
{

using MainWindowTest = MainWindowFixture;

// Typed for real through the display's keyboard.
using MainWindowTyping = MainWindowFixture;

// What one menu entry should show. The label includes the "&" mnemonic and, after a tab, the
// shortcut; picture says whether the entry has a bitmap.
struct MenuRow
{
    int id;
    const char* label;
    const char* help;
    bool picture;
};

} // namespace

// Goes through the real start-up in an empty home folder, so it covers the defaults as well as
// what is written at exit. The file is empty while the program runs and holds nine empty entries,
// each ended by CR LF, afterwards.
TEST_F(MainWindowTest, FirstStartAndExitLeaveNineRecentFileLines)
{
    CMainWindow* window = StartProgram();
    EXPECT_TRUE(FileExists(Home() + "/scribbix.conf")) << "created empty at start-up";
    EXPECT_EQ("", ReadFileBytes(Home() + "/scribbix.conf"));

    EXPECT_EQ("Scribbix", window->GetTitle());
    // Nothing is stored yet, so position and size are the ones used without settings.
    EXPECT_EQ(wxPoint(50, 50), window->GetPosition());
    EXPECT_EQ(wxSize(550, 400), window->GetSize());
    // Stops the test here if the count is wrong, because the next line reads page 0.
    ASSERT_EQ(1u, window->GetNotebook()->GetPageCount());
    EXPECT_EQ("[Untitled]", window->GetNotebook()->GetPageText(0));
    EXPECT_FALSE(window->GetAuiToolBar()->HasFlag(wxAUI_TB_TEXT));
    EXPECT_TRUE(window->GetAuiToolBar()->HasFlag(wxAUI_TB_GRIPPER));
    EXPECT_EQ(6u, window->GetIcons().GetIconCount()) << "16 to 128 pixels from the build tree's icon theme";

    CloseWindow();
    // The file is compared only after both the window has gone and ShutDown() has run, so
    // everything written on the way out is in it.
    ShutDown();
    EXPECT_EQ("file1=\r\nfile2=\r\nfile3=\r\nfile4=\r\nfile5=\r\nfile6=\r\nfile7=\r\nfile8=\r\nfile9=\r\n",
              ReadFileBytes(Home() + "/scribbix.conf"));
}

// The text comes back whole, comment line included, although the file was gone by the time of the
// exit. What was read at start-up must therefore have been kept in memory.
TEST_F(MainWindowTest, SettingsFileDeletedWhileRunningIsCreatedAgain)
{
    WriteFileBytes(Home() + "/scribbix.conf", "; mine\r\nTextLabels=1\r\n");
    CMainWindow* window = StartProgram();
    // Shows that the setting was read from the file before the next line deletes it.
    EXPECT_TRUE(window->GetAuiToolBar()->HasFlag(wxAUI_TB_TEXT)) << "labels under the pictures";
    std::remove((Home() + "/scribbix.conf").c_str());
    CloseWindow();
    ShutDown();
    const std::string written = ReadFileBytes(Home() + "/scribbix.conf");
    // Position 0 means the old text opens the file and the first recent-file entry follows
    // directly. Only this beginning is checked; a missing text gives npos and fails, with the
    // whole file printed.
    EXPECT_EQ(0u, written.find("; mine\r\nTextLabels=1\r\nfile1=\r\n")) << written;
}

TEST_F(MainWindowTest, SettingsFileThatCannotBeReadIsLeftAsItWas)
{
    // Root reads any file, so the unreadable file here is a folder in its place.
    wxMkdir(Home() + "/scribbix.conf");
    WriteFileBytes(Home() + "/scribbix.conf/keep", "mine");
    // Collects the log messages as text, so the test can search them and none is shown in a
    // window. It has to be active before StartProgram(), as the message belongs to the start-up.
    wxLogBuffer* log = new wxLogBuffer;
    wxLog* old = wxLog::SetActiveTarget(log);
    CMainWindow* window = StartProgram();
    // An EXPECT and not an ASSERT, since returning early would leave the buffer as the active log
    // target and the window open.
    EXPECT_EQ(1u, window->GetNotebook()->GetPageCount()) << "the window opens all the same";
    CloseWindow();
    ShutDown();
    // Copied out first, because the next line deletes the buffer: SetActiveTarget() puts the old
    // target back and returns the one it replaces.
    const wxString messages = log->GetBuffer();
    delete wxLog::SetActiveTarget(old);
    EXPECT_NE(wxNOT_FOUND, messages.Find("could not be read at start-up")) << messages;
    // The file inside is still there, so the exit did not put a settings file in place of the
    // folder.
    EXPECT_EQ("mine", ReadFileBytes(Home() + "/scribbix.conf/keep"));
}

// The counterpart of the test before: a settings file that is merely absent must not be reported
// as unreadable, even when it cannot be created either.
TEST_F(MainWindowTest, NoUnreadableSettingsMessageWithoutASettingsFile)
{
    // A home folder that is not there: the file can be neither read nor made.
    const std::string home = Home();
    // Only HOME moves to the missing folder; the XDG variables still point into the test's own
    // home.
    setenv("HOME", (home + "/gone").c_str(), 1);
    wxLogBuffer* log = new wxLogBuffer;
    wxLog* old = wxLog::SetActiveTarget(log);
    CMainWindow* window = StartProgram();
    EXPECT_EQ(1u, window->GetNotebook()->GetPageCount());
    CloseWindow();
    ShutDown();
    const wxString messages = log->GetBuffer();
    delete wxLog::SetActiveTarget(old);
    // Put back before the last check, so the rest of the process does not keep a home that does
    // not exist.
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(wxNOT_FOUND, messages.Find("could not be read")) << messages;
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder)
{
    CMainWindow* window = MakeWindow();
    wxMenuBar* bar = window->GetMenuBar();
    const char* titles[] = {"&File", "&Edit", "&Tools", "&Scripts", "&Help"};
    // The loop below and the table of menus both rely on there being five, so a wrong count ends
    // the test.
    ASSERT_EQ(5u, bar->GetMenuCount());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(titles[i], bar->GetMenuLabel(i));
    // FindMenu() ignores the mnemonic mark, so "Scripts" finds "&Scripts" at index 3.
    EXPECT_EQ(3, bar->FindMenu("Scripts"));

    // id 0: separator; id -1: the Open Recent submenu.
    const std::vector<std::vector<MenuRow>> menus = {
        {{1, "&New\tCtrl+N", "Create a new file", true},
         {2, "&Open...\tCtrl+O", "Open an existing file", true},
         {3, "Open &Remote File...", "Open a file stored on a remote server", true},
         {-1, "Open Recent", "", false},
         {5, "&Save\tCtrl+S", "Save the changes made to the current file", true},
         {6, "Save &As...", "Save the file under a new name", false},
         {7, "Save A&ll...", "Save all open files", false},
         {0, "", "", false},
         {9, "C&lose\tCtrl+F4", "Close the current document", false},
         {10, "Clos&e All", "Close all opened documents", false},
         {0, "", "", false},
         {11, "&Print...\tCtrl+P", "Print the current file", true},
         {0, "", "", false},
         {12, "Exit\tAlt+F4", "Quit Scribbix", false}},
        {{13, "&Undo\tCtrl+Z", "Undo the last action", true},
         {14, "&Redo\tCtrl+Y", "Redo the last action that was undone", true},
         {0, "", "", false},
         {15, "&Cut\tCtrl+X", "Move the selected text to the clipboard", true},
         {16, "C&opy\tCtrl+C", "Copy the selected text to the clipboard", true},
         {17, "&Paste\tCtrl+V", "Paste the text in the clipboard", true},
         {18, "&Select All\tCtrl+A", "Select the contents of the file", false},
         {0, "", "", false},
         {19, "&Find...\tCtrl+F", "Find text in the document", true},
         {20, "R&eplace...\tCtrl+R", "Replace text in the document", false}},
        {{21, "&Options...", "Change application settings", false},
         {0, "", "", false},
         {22, "&Speak Text", "Speak the contents of the current file out loud", true},
         {23, "S&top Speaking Text", "Stop speaking the contents of the current file", true},
         {0, "", "", false},
         {24, "&Indent", "Indent the currently selected text", true},
         {25, "&Unindent", "Unindent the currently selected text", true}},
        {{26, "S&cript Manager...", "Manage the scripts you have installed", false}},
        {{27, "&Contents...\tF1", "Find help with using Scribbix", false},
         {28, "&Index...", "Find help on a specific feature of Scribbix", false},
         {0, "", "", false},
         {29, "&Check for Updates", "Check if there is a newer version of Scribbix available", false},
         {0, "", "", false},
         {30, "&About...", "About Scribbix", false}},
    };
    for (size_t m = 0; m < menus.size(); ++m)
    {
        wxMenu* menu = bar->GetMenu(m);
        // Separators count as items too. With equal sizes, every position in the row loop has an
        // item to look at.
        ASSERT_EQ(menus[m].size(), menu->GetMenuItemCount()) << titles[m];
        for (size_t i = 0; i < menus[m].size(); ++i)
        {
            const MenuRow& row = menus[m][i];
            wxMenuItem* item = menu->FindItemByPosition(i);
            if (row.id == 0)
            {
                EXPECT_TRUE(item->IsSeparator()) << titles[m] << " " << i;
                continue;
            }
            // GetItemLabel() returns the raw text, so a changed mnemonic or shortcut fails here
            // just as a changed word does.
            EXPECT_EQ(row.label, item->GetItemLabel()) << row.label;
            EXPECT_EQ(row.help, item->GetHelp()) << row.label;
            EXPECT_EQ(row.picture, item->GetBitmap().IsOk()) << row.label;
            EXPECT_FALSE(item->IsCheckable()) << row.label;
            // The submenu's own id is not fixed by the table, so it is left out; its contents are
            // checked after the loop.
            if (row.id > 0)
            {
                EXPECT_EQ(row.id, item->GetId());
            }
        }
    }

    // Position 3 of the File menu is the row marked -1 in the table.
    wxMenu* recent = bar->GetMenu(0)->FindItemByPosition(3)->GetSubMenu();
    ASSERT_NE(nullptr, recent);
    // The fixture's store starts empty, so there are no recent files and the clearing command
    // stands alone.
    ASSERT_EQ(1u, recent->GetMenuItemCount());
    EXPECT_EQ("&Clear List", recent->FindItemByPosition(0)->GetItemLabel());
    EXPECT_EQ("Clear recent file list", recent->FindItemByPosition(0)->GetHelp());
    EXPECT_EQ(4, recent->FindItemByPosition(0)->GetId());
}

// Compares the bar position by position, so the order and the places of the separators count as
// well. The table has 21 rows, five of them separators.
TEST_F(MainWindowTest, ToolbarHoldsSeventeenToolsWithTooltips)
{
    // Here -1 marks a separator, whereas the menu table uses 0 for that and -1 for its submenu.
    struct Row
    {
        int id;
        const char* label;
        const char* tooltip;
    } rows[] = {
        {1, "New", "New\n Create a new file"},
        {2, "Open", "Open\n Open an existing file"},
        {3, "Open Remote", "Open Remote File\n Open a file stored on a remote server"},
        {5, "Save", "Save\n Save the current file"},
        {7, "Save All", "Save All\n Save all opened files"},
        {11, "Print", "Print\n Print the current file"},
        {-1, "", ""},
        {15, "Cut", "Cut\n Remove the current selection and place it on the clipboard"},
        {16, "Copy", "Copy\n Copy the current selection to the clipboard"},
        {17, "Paste", "Paste\n Paste the contents of the clipboard"},
        {-1, "", ""},
        {13, "Undo", "Undo\n Undo the last action"},
        {14, "Redo", "Redo\n Redo the last action that was undone"},
        {-1, "", ""},
        {19, "Find", "Find\n Find text in the document"},
        {-1, "", ""},
        {24, "Indent", "Indent\n Indent the selected text"},
        {25, "Unindent", "Unindent\n Unindent the selected text"},
        {-1, "", ""},
        {22, "Speak", "Speak\n Speak the contents of the current file"},
        {23, "Stop Speaking", "Stop Speaking\n Stop speaking the contents of the current file"},
    };
    // Has to come before MakeWindow(), so that the setting is in the store when the toolbar is
    // built.
    InstallSettings({{"TextLabels", 1}});
    CMainWindow* window = MakeWindow();
    wxAuiToolBar* bar = window->GetAuiToolBar();
    EXPECT_TRUE(bar->HasFlag(wxAUI_TB_TEXT));
    // The tool count includes separators, as the table does. Stopping on a difference keeps the
    // loop from asking for a tool that is not there.
    ASSERT_EQ(std::size(rows), size_t(bar->GetToolCount()));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        wxAuiToolBarItem* tool = bar->FindToolByIndex(int(i));
        if (rows[i].id < 0)
        {
            EXPECT_EQ(wxITEM_SEPARATOR, tool->GetKind()) << i;
            continue;
        }
        EXPECT_EQ(rows[i].id, tool->GetId());
        EXPECT_EQ(rows[i].label, tool->GetLabel());
        EXPECT_EQ(rows[i].tooltip, tool->GetShortHelp());
        EXPECT_TRUE(tool->GetBitmapBundle().IsOk()) << rows[i].label;
        EXPECT_EQ(wxITEM_NORMAL, tool->GetKind());
    }
}

// Passing means that no command crashes without an editor and that none opens a dialog: the hook
// in main() turns an unexpected modal dialog into a failure.
TEST_F(MainWindowTest, EditCommandsWithoutTabsDoNothing)
{
    CMainWindow* window = MakeWindow();
    Command(9); // Close the only, unmodified tab
    // Must hold before going on, or the commands below would act on an open document and prove
    // nothing.
    ASSERT_EQ(0u, window->GetNotebook()->GetPageCount());
    EXPECT_EQ(nullptr, window->GetCurrentEditor());
    // The Edit and indent commands come first, then the saving and closing ones, which also find
    // no tab to work on.
    for (int id : {13, 14, 15, 16, 17, 18, 24, 25, 5, 6, 7, 9, 10})
        Command(id);
    // Shows that the window is still usable after all those commands, and not merely still there.
    Command(1);
    EXPECT_EQ(1u, window->GetNotebook()->GetPageCount()) << "New still works";
}

// Runs undo and redo twice, by shortcut and by menu id, on the same text, so both routes have to
// reach the same editor and the same history.
TEST_F(MainWindowTyping, UndoAndRedoFromTheKeyboardAndTheMenu)
{
    CMainWindow* window = MakeWindow();
    CCustomTextCtrl* editor = window->GetCurrentEditor();
    ActivateWindow(window);
    // Made after the activation because this constructor moves no focus; the keys go to the
    // control that has it in the active window.
    Keyboard keyboard;
    auto key = [&](int code, int modifiers) { keyboard.Key(code, modifiers); };
    key('a', wxMOD_NONE);
    key('b', wxMOD_NONE);
    EXPECT_EQ("ab", editor->GetValue());
    // Both letters form one step: a single undo leaves the text empty, not "a".
    key('z', wxMOD_CONTROL);
    EXPECT_EQ("", editor->GetValue()) << "Ctrl+Z undoes the run of typing";
    key('y', wxMOD_CONTROL);
    EXPECT_EQ("ab", editor->GetValue()) << "Ctrl+Y redoes it";
    // The redo just before restored "ab", so the menu's undo starts from the same state as the
    // shortcut did.
    Command(13);
    EXPECT_EQ("", editor->GetValue());
    Command(14);
    EXPECT_EQ("ab", editor->GetValue());
    // Selecting all of "ab" gives 0 to 2, as the end position is the one after the last character.
    Command(18);
    long from, to;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    EXPECT_EQ(2, to);
}

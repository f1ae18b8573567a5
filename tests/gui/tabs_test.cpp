// Document tabs and the file commands on a real main window: records in step
// with the pages, the reuse rule, the unsaved-changes prompt, Close All, the
// recent-file list and the command-line file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <sys/stat.h>

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "settings/settings_file.h"

namespace
{

using TabsTest = MainWindowFixture;

// A stream that opens or fails as told and says when it is deleted.
class FakeStream : public CStream
{
public:
    // A caller that passes `deleted` must keep that variable alive as long as the stream, because
    // the destructor writes through the pointer.
    FakeStream(bool opens, const wxString& location, bool* deleted = nullptr)
        : m_opens(opens), m_location(location), m_deleted(deleted)
    {
    }
    ~FakeStream() override
    {
        // The tests hand the stream over in a unique_ptr and keep no pointer to it, so this flag
        // is how they learn that it is gone. Null means that nobody asked.
        if (m_deleted)
            *m_deleted = true;
    }

    // One flag decides the outcome. On failure `text` is left untouched, and on success it gets
    // fixed bytes, with no file or server involved.
    OpenOutcome Open(CStreamUser&, CLoadedText& text) override
    {
        if (!m_opens)
            return OpenOutcome::Failed;
        text.m_utf8 = "fake text";
        return OpenOutcome::Loaded;
    }
    // Nothing is written anywhere. A stream that opens also reports its saves as successful, and
    // one that fails to open reports them as failed.
    bool Save(CStreamUser&, const CTextToSave&) override { return m_opens; }
    bool SaveAs(const wxString&, CStreamUser&, const CTextToSave&) override { return m_opens; }
    wxString GetLocation() const override { return m_location; }
    wxString GetDisplayName() const override { return m_location.AfterLast('/'); }
    // The location passed in is ignored: the result is that of Open, and GetLocation still returns
    // what the constructor was given.
    OpenOutcome OpenLocation(const wxString&, CStreamUser& user, CLoadedText& text) override
    {
        return Open(user, text);
    }

private:
    bool m_opens;
    wxString m_location;
    // Not owned, and null when the test does not track deletion.
    bool* m_deleted;
};

} // namespace

TEST_F(TabsTest, OpenReusesTheOnlyUntitledTabOtherwiseAddsOne)
{
    // The line end in a.txt is deliberate: the editor must show "\r\n" as a single "\n", and that
    // conversion must not count as an edit.
    const wxString a = File("a.txt", "alpha\r\n"), b = File("b.txt", "beta");
    MakeWindow();
    // ASSERT rather than EXPECT wherever the code after it indexes pages or records, as a wrong
    // count would make those calls reach past the end.
    ASSERT_EQ(1u, PageCount());
    EXPECT_EQ("[Untitled]", Label(0));

    // The only untitled tab, untouched, takes the file.
    OpenFile(a);
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("a.txt", Label(0));
    EXPECT_EQ("alpha\n", Doc(0).m_editor->GetValue());
    EXPECT_FALSE(Doc(0).m_editor->IsModified());

    // A tab bound to a file is never reused.
    OpenFile(b);
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("b.txt", Label(1));
    EXPECT_EQ(1, Notebook()->GetSelection());
    EXPECT_EQ("alpha\n", Doc(0).m_editor->GetValue());

    // With two tabs, even an untitled one gets no reuse.
    Command(ID_NEW);
    ASSERT_EQ(3u, PageCount());
    EXPECT_EQ("[Untitled]", Label(2));
    OpenFile(a);
    // Two rules meet here. The selected tab is untitled and untouched but not alone, so it is not
    // reused; and a.txt, already open in the first tab, still gets a second tab instead of a
    // switch to the first.
    ASSERT_EQ(4u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ(3, Notebook()->GetSelection());
    EXPECT_EQ("a.txt", Label(3));
}

TEST_F(TabsTest, TypedTextInTheOnlyUntitledTabIsNeverReplaced)
{
    const wxString a = File("a.txt", "alpha"), b = File("b.txt", "beta");
    MakeWindow();
    {
        // The text arrives as key presses, which leave the editor modified; the last line of the
        // test relies on that. The block ends this keyboard before the commands that open and
        // close other tabs.
        Keyboard keyboard(Doc(0).m_editor);
        keyboard.Type("typed");
    }
    ASSERT_EQ("typed", Doc(0).m_editor->GetValue());

    // Open and a recent entry each go to a tab of their own.
    OpenFile(a);
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("a.txt", Label(1));
    Command(ID_CLOSE);
    OpenFile(b);
    Command(ID_CLOSE);
    ASSERT_EQ(1u, PageCount());
    // b.txt was opened last and is entry 0, so entry 1 is a.txt. Closing their tabs did not take
    // either name off the list.
    Command(ID_RECENT_FIRST + 1);
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("a.txt", Label(1));

    EXPECT_EQ("[Untitled]", Label(0));
    EXPECT_EQ(nullptr, Doc(0).m_stream);
    EXPECT_EQ("typed", Doc(0).m_editor->GetValue());
    EXPECT_TRUE(Doc(0).m_editor->IsModified());
}

TEST_F(TabsTest, CancelledOrFailedOpenLeavesTheTabsThereWere)
{
    MakeWindow();
    Command(ID_NEW);
    ASSERT_EQ(2u, PageCount());
    // Kept to compare identity: the same editors must still be there, not new ones with equal
    // content.
    CCustomTextCtrl* before[] = {Doc(0).m_editor, Doc(1).m_editor};

    // wxTEST_DIALOG answers the modal dialogs in the order listed and fails the test for a dialog
    // that is not expected, as well as for an expected one that never appears.
    wxTEST_DIALOG(Press('o', wxMOD_CONTROL), wxExpectModal<wxFileDialog>(m_dir.File("x.txt"), wxID_CANCEL));
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ(before[0], Doc(0).m_editor);
    EXPECT_EQ(before[1], Doc(1).m_editor);

    bool deleted = false;
    m_window->OpenDocument(std::make_unique<FakeStream>(false, "ftp://host/x.txt", &deleted));
    // Ownership went to the window with the call, so a failed open must have deleted the stream by
    // the time the call returns.
    EXPECT_TRUE(deleted);
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    // Neither the cancelled chooser nor the failed location may enter the recent list.
    EXPECT_EQ(0u, m_window->GetFileHistory().GetCount());

    // The next New tab is an ordinary one.
    Command(ID_NEW);
    ASSERT_EQ(3u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ(2, Notebook()->GetSelection());
    EXPECT_EQ("[Untitled]", Label(2));
}

TEST_F(TabsTest, FailedOpenIntoTheUntitledTabLeavesItAsItWas)
{
    MakeWindow();
    // The typed text makes this the risky case: a load that cleared the editor before it knew the
    // outcome would lose it.
    TypeInto(0, "typed");
    bool deleted = false;
    m_window->OpenDocument(std::make_unique<FakeStream>(false, "ftp://host/x.txt", &deleted));
    EXPECT_TRUE(deleted);
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("typed", Doc(0).m_editor->GetValue());
    EXPECT_EQ("[Untitled]", Label(0));
    EXPECT_EQ(nullptr, Doc(0).m_stream);

    // The typed text keeps its tab.
    m_window->OpenDocument(std::make_unique<FakeStream>(true, "ftp://host/dir/y.txt"));
    ASSERT_EQ(2u, PageCount());
    EXPECT_EQ("y.txt", Label(1));
    EXPECT_NE(nullptr, Doc(1).m_stream);
    EXPECT_EQ("typed", Doc(0).m_editor->GetValue());
    // One entry after two attempts: the failed x.txt was not recorded, the successful y.txt was.
    ASSERT_EQ(1u, m_window->GetFileHistory().GetCount());
    EXPECT_EQ("ftp://host/dir/y.txt", m_window->GetFileHistory().GetHistoryFile(0));
}

TEST_F(TabsTest, UnsavedChangesPromptAnswers)
{
    struct Case
    {
        const char* name;
        int answer;
        bool saveDialog;    // Yes on an untitled tab asks for a name
        // Read only when saveDialog is true; the other rows hold 0 as a filler.
        int saveAnswer;
        bool closes;
        bool written;
    };
    // The third row, for example, answers Yes and then cancels the save dialog: two pages remain
    // and no file exists. The fourth accepts the name, so one page remains and the file holds
    // "changed".
    const Case cases[] = {
        {"Cancel keeps the tab", wxID_CANCEL, false, 0, false, false},
        {"No closes without saving", wxID_NO, false, 0, true, false},
        {"Yes, save dialog cancelled: the tab stays", wxID_YES, true, wxID_CANCEL, false, false},
        {"Yes, saved under a name, closes", wxID_YES, true, wxID_OK, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The target carries the row's name, so a file written by one row cannot satisfy or upset
        // the check of another.
        const std::string target = m_dir.File(std::string(c.name) + ".txt");
        MakeWindow();
        // The second tab takes the edit while the first stays untouched, so the page count alone
        // shows the result: 1 after a close, 2 after a refusal.
        Command(ID_NEW);
        TypeInto(1, "changed");
        if (c.saveDialog)
        {
            // The order matters: the question comes first, and only its Yes brings up the file
            // dialog.
            wxTEST_DIALOG(Command(ID_CLOSE), UnsavedChangesPrompt(c.answer),
                          wxExpectModal<wxFileDialog>(wxString::FromUTF8(target), c.saveAnswer));
        }
        else
        {
            wxTEST_DIALOG(Command(ID_CLOSE), UnsavedChangesPrompt(c.answer));
        }
        EXPECT_EQ(c.closes ? 1u : 2u, PageCount());
        EXPECT_TRUE(InStep());
        EXPECT_EQ(c.written, FileExists(target));
        if (c.written)
        {
            EXPECT_EQ("changed", ReadFileBytes(target));
        }
        // Each row gets a window of its own. Where the close was refused, the modified tab is
        // still open at this point.
        DestroyWindow();
    }
}

TEST_F(TabsTest, UnmodifiedTabClosesWithoutPromptAndLastCloseLeavesEmptyNotebook)
{
    MakeWindow();
    // Run outside wxTEST_DIALOG because no dialog is due: the tab is untouched.
    Command(ID_CLOSE);
    EXPECT_EQ(0u, PageCount());
    EXPECT_TRUE(InStep());
    // With no page there is no current editor, so callers of GetCurrentEditor have to allow for
    // null.
    EXPECT_EQ(nullptr, m_window->GetCurrentEditor());

    // With no tab, the document commands do nothing.
    for (int id : {ID_SAVE, ID_SAVE_ALL, ID_CLOSE, ID_CLOSE_ALL, ID_UNDO, ID_SELECT_ALL, ID_INDENT})
        Command(id);
    EXPECT_EQ(0u, PageCount());

    // New and Open still work.
    Command(ID_NEW);
    EXPECT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_NE(nullptr, m_window->GetCurrentEditor());
    // Back to zero tabs, so that the open below starts from an empty notebook and not from an
    // untitled tab it could reuse.
    Command(ID_CLOSE);
    OpenFile(File("a.txt", "alpha"));
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("a.txt", Label(0));
}

TEST_F(TabsTest, CloseAllCancelledOnTheSecondOfThreeModifiedTabs)
{
    MakeWindow();
    Command(ID_NEW);
    Command(ID_NEW);
    // All three tabs are modified, so each would bring its own question. The cast in the loop
    // makes the size_t argument match %d.
    for (size_t i = 0; i < 3; ++i)
        TypeInto(i, wxString::Format("text %d", int(i)));
    // Saved before the close because positions shift: once the first tab is gone, the second is
    // record 0 and the third is record 1.
    CCustomTextCtrl* second = Doc(1).m_editor;
    CCustomTextCtrl* third = Doc(2).m_editor;

    // No drops the first tab and Cancel on the second ends the run. The third must not be asked
    // about, as a third dialog would fail the test. What was closed before the Cancel stays
    // closed.
    wxTEST_DIALOG(Command(ID_CLOSE_ALL), UnsavedChangesPrompt(wxID_NO), UnsavedChangesPrompt(wxID_CANCEL));
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ(second, Doc(0).m_editor);
    EXPECT_EQ(third, Doc(1).m_editor);
    EXPECT_EQ(0, Notebook()->GetSelection());
    EXPECT_EQ(second, m_window->GetCurrentEditor());
}

TEST_F(TabsTest, WindowCloseCancelledKeepsTheWindowWithItsTab)
{
    MakeWindow();
    TypeInto(0, "changed");
    // The weak reference turns null when the window is destroyed, so the test can ask whether it
    // still exists without touching a dangling pointer.
    wxWeakRef<CMainWindow> ref(m_window);
    // Starts as true so that the check below proves what Close returned.
    bool closed = true;
    wxTEST_DIALOG(closed = m_window->Close(), UnsavedChangesPrompt(wxID_CANCEL));
    EXPECT_FALSE(closed);
    // wxWidgets deletes a top-level window later, from the event loop. Without these events a
    // window wrongly on its way out would still look alive.
    PumpEvents(20);
    ASSERT_TRUE(ref);
    EXPECT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());

    // Exit with No closes the tab and the window goes.
    wxTEST_DIALOG(Command(ID_EXIT), UnsavedChangesPrompt(wxID_NO));
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
    // The window has deleted itself, so the fixture's pointer would dangle.
    m_window = nullptr;
}

TEST_F(TabsTest, TabCloseButtonPromptsForItsOwnTab)
{
    // The close button of a tab that is not the selected one: Yes must save
    // that tab's document, not the one on show.
    const wxString a = File("a.txt", "alpha");
    MakeWindow();
    OpenFile(a);
    Command(ID_NEW);
    TypeInto(0, "edited alpha");
    TypeInto(1, "untitled text");
    // Both tabs are modified and the second is selected, so a close that acted on the selection
    // would also ask a question; the file and the remaining text tell the two apart.
    ASSERT_EQ(1, Notebook()->GetSelection());
    wxTEST_DIALOG(ClickMouse(CloseButtonOnScreen(0)), UnsavedChangesPrompt(wxID_CANCEL));
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());

    // One dialog is enough for this Yes: the tab is bound to a.txt, so the save needs no name.
    wxTEST_DIALOG(ClickMouse(CloseButtonOnScreen(0)), UnsavedChangesPrompt(wxID_YES));
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("edited alpha", ReadFileBytes(a.utf8_string()));
    // The untitled document was at position 1 and has moved to 0 with the close.
    EXPECT_EQ("untitled text", Doc(0).m_editor->GetValue());
    EXPECT_TRUE(Doc(0).m_editor->IsModified());
}

TEST_F(TabsTest, SaveOfUntitledTabAsksForANameAndBindsTheTab)
{
    MakeWindow();
    TypeInto(0, "one\ntwo");
    const std::string target = m_dir.File("saved.txt");
    wxTEST_DIALOG(Press('s', wxMOD_CONTROL), wxExpectModal<wxFileDialog>(wxString::FromUTF8(target)));
    // The editor holds "\n" and the file gets "\r\n", the reverse of what loading does.
    EXPECT_EQ("one\r\ntwo", ReadFileBytes(target));
    EXPECT_EQ("saved.txt", Label(0));
    EXPECT_FALSE(Doc(0).m_editor->IsModified());
    ASSERT_EQ(1u, m_window->GetFileHistory().GetCount());
    EXPECT_EQ(wxString::FromUTF8(target), m_window->GetFileHistory().GetHistoryFile(0));

    // Bound now: Save writes without a dialog.
    TypeInto(0, "three");
    Press('s', wxMOD_CONTROL);
    EXPECT_EQ("three", ReadFileBytes(target));
    EXPECT_FALSE(Doc(0).m_editor->IsModified());
}

TEST_F(TabsTest, SaveAsOfALocalDocumentUnderANewName)
{
    const wxString a = File("a.txt", "one\r\ntwo\r\nthree");
    // Set before MakeWindow, so that the window comes up with line numbers and the count of 4 can
    // be checked after the save.
    InstallSettings({{"LineNumbering", 1}});
    MakeWindow();
    OpenFile(a);
    StartTyping();
    m_keyboard->Key(WXK_END, wxMOD_CONTROL);
    m_keyboard->Key(WXK_RETURN);
    m_keyboard->Type("four");
    const std::string target = m_dir.File("b.txt");
    wxTEST_DIALOG(Command(ID_SAVE_AS), wxExpectModal<wxFileDialog>(wxString::FromUTF8(target)));
    EXPECT_EQ("one\r\ntwo\r\nthree\r\nfour", ReadFileBytes(target));
    EXPECT_EQ("one\r\ntwo\r\nthree", ReadFileBytes(a.utf8_string())) << "the old file is left alone";
    EXPECT_EQ("b.txt", Label(0));
    EXPECT_FALSE(Doc(0).m_editor->IsModified());
    EXPECT_EQ(4, Doc(0).m_lineNumbers->GetShownLines());
    // Save As adds the new name on top and keeps the old one: b.txt is entry 0 and a.txt entry 1.
    ASSERT_EQ(2u, m_window->GetFileHistory().GetCount());
    EXPECT_EQ(wxString::FromUTF8(target), m_window->GetFileHistory().GetHistoryFile(0));
    EXPECT_EQ(a, m_window->GetFileHistory().GetHistoryFile(1));

    // Bound to the new name from now on.
    TypeInto(0, "five");
    Press('s', wxMOD_CONTROL);
    EXPECT_EQ("five", ReadFileBytes(target));
    EXPECT_EQ("one\r\ntwo\r\nthree", ReadFileBytes(a.utf8_string()));
}

TEST_F(TabsTest, CancelledSaveAsLeavesTheTabAsItWas)
{
    const wxString a = File("a.txt", "alpha");
    MakeWindow();
    OpenFile(a);
    TypeInto(0, "changed");
    // Used for comparison only: a cancelled Save As must keep the same stream object, not swap in
    // another one for the same file.
    const CStream* stream = Doc(0).m_stream.get();
    wxTEST_DIALOG(Command(ID_SAVE_AS), wxExpectModal<wxFileDialog>(m_dir.File("b.txt"), wxID_CANCEL));
    EXPECT_EQ("a.txt", Label(0));
    EXPECT_EQ(stream, Doc(0).m_stream.get());
    EXPECT_TRUE(Doc(0).m_editor->IsModified());
    EXPECT_EQ("changed", Doc(0).m_editor->GetValue());
    EXPECT_FALSE(FileExists(m_dir.File("b.txt")));
    EXPECT_EQ("alpha", ReadFileBytes(a.utf8_string()));
    ASSERT_EQ(1u, m_window->GetFileHistory().GetCount());
    EXPECT_EQ(a, m_window->GetFileHistory().GetHistoryFile(0));
}

// Yes to the unsaved-changes question, then the save fails or its dialog is
// cancelled: the close stops, whichever way it was asked for.
TEST_F(TabsTest, CloseStopsWhenTheSaveDoesNotSucceed)
{
    const wxString locked = File("locked.txt", "old");
    // Readable by all and writable by none: the file opens normally and the failure comes at the
    // save, after the user has said Yes.
    ASSERT_TRUE(wxFileName(locked).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_GROUP_READ | wxPOSIX_OTHERS_READ));
    const std::string untitledTarget = m_dir.File("never.txt");
    enum class Way { CtrlF4, CloseButton, CloseAll, Exit };
    const std::pair<Way, const char*> ways[] = {
        {Way::CtrlF4, "Ctrl+F4"}, {Way::CloseButton, "close button"}, {Way::CloseAll, "Close All"},
        {Way::Exit, "Alt+F4 (Exit)"}};
    // Two reasons for a failed save times four ways to close make eight passes, each with a new
    // window. The locked file is shared by all of them and must still read "old" after each.
    for (const bool readOnly : {true, false})
        for (const auto& [way, name] : ways)
        {
            SCOPED_TRACE(std::string(name) + (readOnly ? ", read-only file" : ", Save As cancelled"));
            MakeWindow();
            if (readOnly)
                OpenFile(locked);
            TypeInto(0, "typed");
            StartTyping();
            Keyboard& keyboard = *m_keyboard;
            // `way` comes from a structured binding, which a lambda cannot capture by name before
            // C++20, hence the copy with an initializer.
            auto close = [&, way = way] {
                switch (way)
                {
                case Way::CtrlF4: keyboard.Key(WXK_F4, wxMOD_CONTROL); break;
                case Way::CloseButton: ClickMouse(CloseButtonOnScreen(0)); break;
                case Way::CloseAll: Command(ID_CLOSE_ALL); break;
                case Way::Exit: keyboard.Key(WXK_F4, wxMOD_ALT); break;
                }
            };
            wxWeakRef<CMainWindow> ref(m_window);
            if (readOnly)
            {
                // After the Yes the save fails and says so in a message box. The cancelled Save As
                // in the other branch expects no error box, since the user chose to stop.
                wxTEST_DIALOG(close(), UnsavedChangesPrompt(wxID_YES),
                              ExpectMessageBox("The text couldn't be saved.", "Scribbix Error"));
            }
            else
            {
                wxTEST_DIALOG(close(), UnsavedChangesPrompt(wxID_YES),
                              wxExpectModal<wxFileDialog>(wxString::FromUTF8(untitledTarget), wxID_CANCEL));
            }
            PumpEvents(20);
            ASSERT_TRUE(ref) << "the window stays";
            ASSERT_EQ(1u, PageCount());
            EXPECT_TRUE(InStep());
            // The text and its modified flag must both survive, or the next close would drop the
            // text without asking.
            EXPECT_EQ("typed", Doc(0).m_editor->GetValue());
            EXPECT_TRUE(Doc(0).m_editor->IsModified());
            EXPECT_EQ("old", ReadFileBytes(locked.utf8_string()));
            EXPECT_FALSE(FileExists(untitledTarget));
            DestroyWindow();
        }
}

TEST_F(TabsTest, SaveAllAsksForTheUntitledTabAndEndsOnTheLast)
{
    const wxString a = File("a.txt", "alpha");
    MakeWindow();
    OpenFile(a);
    Command(ID_NEW);
    Command(ID_NEW);
    TypeInto(0, "edited");
    TypeInto(1, "new one");
    // Moved to the first tab so that the final selection of 2 is the work of Save All and not left
    // over from the commands before it.
    Notebook()->SetSelection(0);
    const std::string target = m_dir.File("new.txt");
    // Just one file dialog for three tabs: the first is bound to a.txt, and the third is untitled
    // but untouched, so it is not asked about.
    wxTEST_DIALOG(Command(ID_SAVE_ALL), wxExpectModal<wxFileDialog>(wxString::FromUTF8(target)));
    EXPECT_EQ("edited", ReadFileBytes(a.utf8_string()));
    EXPECT_EQ("new one", ReadFileBytes(target));
    EXPECT_EQ("new.txt", Label(1));
    EXPECT_EQ(2, Notebook()->GetSelection());
}

TEST_F(TabsTest, RecentListOrderMoveToTopAndNineEntries)
{
    std::vector<wxString> files;
    for (int i = 0; i < 10; ++i)
        files.push_back(File(wxString::Format("f%d.txt", i).utf8_string(), "x"));
    MakeWindow();
    wxFileHistory& history = m_window->GetFileHistory();
    // Collects the list from entry 0, the newest, so that whole orders can be compared at once.
    auto entries = [&] {
        std::vector<wxString> list;
        for (size_t i = 0; i < history.GetCount(); ++i)
            list.push_back(history.GetHistoryFile(i));
        return list;
    };

    OpenFile(files[0]);
    OpenFile(files[1]);
    OpenFile(files[2]);
    EXPECT_EQ((std::vector<wxString>{files[2], files[1], files[0]}), entries());

    // Opened again: moves to the top, not listed twice.
    OpenFile(files[0]);
    EXPECT_EQ((std::vector<wxString>{files[0], files[2], files[1]}), entries());

    // Opening from the list leaves the entry where it is.
    const size_t pages = PageCount();
    // Entry 2 of {f0, f2, f1} is f1.txt. It is open already, yet it gets another tab, as the page
    // count shows.
    Command(ID_RECENT_FIRST + 2);
    EXPECT_EQ(pages + 1, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("f1.txt", Label(pages));
    EXPECT_EQ((std::vector<wxString>{files[0], files[2], files[1]}), entries());

    // The tenth name pushes the oldest out.
    for (int i = 3; i < 10; ++i)
        OpenFile(files[i]);
    // Opening f3 to f9 puts seven names before f0, f2, f1, ten in all. The limit of nine drops f1,
    // leaving f9 to f3 at 0 to 6, f0 at 7 and f2 at 8.
    const auto list = entries();
    ASSERT_EQ(9u, list.size());
    EXPECT_EQ(files[9], list[0]);
    EXPECT_EQ(files[0], list[7]);
    EXPECT_EQ(files[2], list[8]);
    EXPECT_EQ(list.end(), std::find(list.begin(), list.end(), files[1]));

    // The menu entries carry the command identifiers 5051 to 5059.
    wxMenuBar* bar = m_window->GetMenuBar();
    // Written as plain numbers and not through ID_RECENT_FIRST, so a change to that constant shows
    // up here.
    EXPECT_NE(nullptr, bar->FindItem(5051));
    EXPECT_NE(nullptr, bar->FindItem(5059));
}

TEST_F(TabsTest, RecentNamesDifferingInCaseAreTwoFiles)
{
    // The names differ in one letter's case. A comparison that ignored case would merge them into
    // a single entry.
    const wxString upper = File("Notes.txt", "upper"), lower = File("notes.txt", "lower");
    MakeWindow();
    OpenFile(upper);
    OpenFile(lower);
    ASSERT_EQ(2u, m_window->GetFileHistory().GetCount());
    EXPECT_EQ(lower, m_window->GetFileHistory().GetHistoryFile(0));
    EXPECT_EQ(upper, m_window->GetFileHistory().GetHistoryFile(1));
}

TEST_F(TabsTest, RecentEntryOfADeletedFileOpensAnEmptyTabAfterTheError)
{
    const wxString a = File("a.txt", "alpha"), gone = File("gone.txt", "soon gone");
    MakeWindow();
    OpenFile(gone);
    OpenFile(a);
    ASSERT_EQ(2u, PageCount());
    // Removed only after it was listed and a.txt opened, so the entry is there while the file is
    // not.
    ASSERT_TRUE(wxRemoveFile(gone));

    wxTEST_DIALOG(Command(ID_RECENT_FIRST + 1), ExpectMessageBox(kLoadError, "Scribbix Error"));
    ASSERT_EQ(3u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("gone.txt", Label(2));
    EXPECT_EQ("", Doc(2).m_editor->GetValue());
    // Unlike the failed FakeStream opens above, which add no tab, this one leaves a tab bound to
    // the missing path, so it has both a label and a location.
    ASSERT_NE(nullptr, Doc(2).m_stream);
    EXPECT_EQ(gone, Doc(2).m_stream->GetLocation());
    EXPECT_EQ(gone, m_window->GetFileHistory().GetHistoryFile(1));
}

TEST_F(TabsTest, RecentEntryWithCapitalSchemeIsALocalPath)
{
    InstallSettings({});
    // wxFileHistory numbers its stored keys from 1, so "file1" becomes entry 0. It has to be in
    // the store before the window is made, as the list is checked right after.
    wxConfigBase::Get()->Write("file1", "FTP://host/dir/x.txt");
    MakeWindow();
    ASSERT_EQ(1u, m_window->GetFileHistory().GetCount());
    // The error box is the one a missing local file brings. The untitled tab is reused even though
    // the load fails, so the count stays at 1.
    wxTEST_DIALOG(Command(ID_RECENT_FIRST), ExpectMessageBox(kLoadError, "Scribbix Error"));
    ASSERT_EQ(1u, PageCount());
    EXPECT_EQ("x.txt", Label(0));
}

TEST_F(TabsTest, ClearListLastsToTheNextStart)
{
    MakeWindow();
    OpenFile(File("a.txt", "alpha"));
    OpenFile(File("b.txt", "beta"));
    ASSERT_EQ(2u, m_window->GetFileHistory().GetCount());

    Command(ID_CLEAR_RECENT);
    EXPECT_EQ(0u, m_window->GetFileHistory().GetCount());
    // GetMenus returns a list of plain wxObject pointers, hence the cast. The first one is the
    // menu that shows the recent files.
    auto* recent = static_cast<wxMenu*>(m_window->GetFileHistory().GetMenus().GetFirst()->GetData());
    // One item left means that the file entries went, and any separator with them.
    ASSERT_EQ(1u, recent->GetMenuItemCount());
    EXPECT_EQ("&Clear List", recent->FindItemByPosition(0)->GetItemLabel());

    // Shut down and start again through the settings file.
    DestroyWindow();
    const wxString path = GetSettingsPath();
    ASSERT_TRUE(WriteSettings(*dynamic_cast<wxFileConfig*>(wxConfigBase::Get()), path));
    // Set returns the previous settings object, which the caller must delete, and release() gives
    // the new one to wxConfigBase. The next window therefore knows only what went through the
    // file.
    delete wxConfigBase::Set(ReadSettings(path).release());
    MakeWindow();
    EXPECT_EQ(0u, m_window->GetFileHistory().GetCount());
}

TEST_F(TabsTest, RecentListSurvivesARestart)
{
    const wxString a = File("a.txt", "alpha"), b = File("b.txt", "beta");
    MakeWindow();
    OpenFile(a);
    OpenFile(b);
    // The window goes before the settings are written and their object is replaced, as in a real
    // exit and start.
    DestroyWindow();
    const wxString path = GetSettingsPath();
    ASSERT_TRUE(WriteSettings(*dynamic_cast<wxFileConfig*>(wxConfigBase::Get()), path));
    delete wxConfigBase::Set(ReadSettings(path).release());
    MakeWindow();
    // Order has to survive as well as content: b.txt was opened last and must still come first.
    ASSERT_EQ(2u, m_window->GetFileHistory().GetCount());
    EXPECT_EQ(b, m_window->GetFileHistory().GetHistoryFile(0));
    EXPECT_EQ(a, m_window->GetFileHistory().GetHistoryFile(1));
}

TEST_F(TabsTest, CommandLineFile)
{
    InstallSettings({{"LineNumbering", 1}});
    const wxString a = File("a.txt", "one\r\ntwo\r\n");
    MakeWindow(a);
    // The file takes the place of the untitled tab a window otherwise starts with.
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("a.txt", Label(0));
    EXPECT_EQ("one\ntwo\n", Doc(0).m_editor->GetValue());
    EXPECT_FALSE(Doc(0).m_editor->IsModified());
    // "one\ntwo\n" counts as three lines, because the empty one after the final line end gets a
    // number too.
    EXPECT_EQ(3, Doc(0).m_lineNumbers->GetShownLines());
    // Not added to the recent files.
    EXPECT_EQ(0u, m_window->GetFileHistory().GetCount());
}

TEST_F(TabsTest, FifoIsRefusedAtOnceFromTheCommandLineAndFromOpen)
{
    // Opening a FIFO for reading waits for a writer: neither the window nor
    // the Open command may block on it.
    const std::string fifo = m_dir.File("fifo");
    // If the FIFO were not created, the checks below would pass for a merely missing file and
    // prove nothing about blocking.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    wxTEST_DIALOG(MakeWindow(wxString::FromUTF8(fifo)), ExpectMessageBox(kLoadError, "Scribbix Error"));
    ASSERT_EQ(1u, PageCount());
    EXPECT_EQ("fifo", Label(0));
    EXPECT_EQ("", Doc(0).m_editor->GetValue());

    Command(ID_NEW);
    TypeInto(1, "typed");
    // The chooser accepts the FIFO and the refusal comes from the load, so two dialogs are
    // expected in this order.
    wxTEST_DIALOG(Press('o', wxMOD_CONTROL), wxExpectModal<wxFileDialog>(wxString::FromUTF8(fifo)),
                  ExpectMessageBox(kLoadError, "Scribbix Error"));
    // The refused FIFO still gets a tab, empty and third in the row, while the typed text in the
    // second is left alone.
    ASSERT_EQ(3u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("", Doc(2).m_editor->GetValue());
    EXPECT_EQ("typed", Doc(1).m_editor->GetValue());
}

TEST_F(TabsTest, MissingCommandLineFile)
{
    const wxString missing = wxString::FromUTF8(m_dir.File("missing.txt"));
    // The error box appears while the window is being made, so MakeWindow itself has to run inside
    // wxTEST_DIALOG.
    wxTEST_DIALOG(MakeWindow(missing), ExpectMessageBox(kLoadError, "Scribbix Error"));
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("missing.txt", Label(0));
    EXPECT_EQ("", Doc(0).m_editor->GetValue());
    ASSERT_NE(nullptr, Doc(0).m_stream);
    EXPECT_EQ(missing, Doc(0).m_stream->GetLocation());

    // Bound to its name: a save creates the file.
    TypeInto(0, "now here");
    Press('s', wxMOD_CONTROL);
    // Nothing had created the file before this save, so its content also shows that the tab kept
    // the path through the failed load.
    EXPECT_EQ("now here", ReadFileBytes(missing.utf8_string()));
}

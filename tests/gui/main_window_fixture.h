// The one fixture of the tests that work a real main window: a settings
// store of the test's choosing, the window as the program starts it, commands
// sent as from the menu, the tabs as the user sees them, and the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/gui_test.h"
#include "support/temp_dir.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/filedlg.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"
#include "scripting/script_engine.h"
#include "storage/stream.h"

class MainWindowFixture : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh store holding just these keys (the store starts empty).
    static void InstallSettings(std::initializer_list<std::pair<const char*, long>> values);

    enum class Wait
    {
        UntilOnScreen, // what the user sees before acting
        No,            // for tests of what happens while the window comes up
    };
    // The main window as the program builds it over the installed store,
    // with `argument` as its command line, shown; also m_window, and the
    // current editor in m_editor.
    CMainWindow* MakeWindow(const wxString& argument = wxString(), Wait wait = Wait::UntilOnScreen);
    // The same through the program's start-up: the settings file of the home
    // folder becomes the store.
    CMainWindow* StartProgram(const wxString& argument = wxString());
    // Destroys the window as the toolkit does after a close, running its destructor.
    void DestroyWindow();
    // Closes the window as the user does; it may ask before it goes.
    void CloseWindow();

    // Sends a menu command as the menu bar would.
    void Command(int id);
    // Presses a key (an accelerator such as Ctrl+S) on the display's
    // keyboard with the main window active, as the user does.
    void Press(int keycode, int modifiers = wxMOD_NONE);

    wxAuiNotebook* Notebook() const { return m_window->GetNotebook(); }
    size_t PageCount() const { return Notebook()->GetPageCount(); }
    const CDocumentTab& Doc(size_t i) const { return *m_window->GetDocuments().at(i); }
    wxString Label(size_t i) const { return Notebook()->GetPageText(i); }

    // Each record belongs to the page at its own index, and there are as many
    // records as pages.
    ::testing::AssertionResult InStep() const;

    // Puts text into the current editor as a freshly loaded document.
    void SetDocument(const wxString& text, long from = 0, long to = 0);
    std::pair<long, long> Selection() const;
    // Puts text into the editor of a tab as if typed: the tab is then modified.
    void TypeInto(size_t index, const wxString& text);

    // A file of the test's own folder holding these bytes.
    wxString File(const std::string& name, const std::string& bytes);
    // Opens a local file through Ctrl+O and the Open dialog.
    void OpenFile(const wxString& path);

    // The folder of the installed script `script`.
    static std::string ScriptFolder(const std::string& script);
    // Writes a file into that folder, making the folder first.
    static void WriteScriptFile(const std::string& script, const std::string& file,
                                const std::string& text);
    // The window's script engine: null until installed scripts or the Script
    // Manager had it loaded.
    CScriptEngine* ScriptEngine() const;
    // The scripts it loaded; none without it.
    const std::vector<std::unique_ptr<CScriptInfo>>& LoadedScripts() const;

    // The notebook's row of tabs (one while no tab has been split off).
    wxAuiTabCtrl* TabRow() const;
    // Where the user points at the label of the tab drawn at `position`.
    wxPoint TabOnScreen(size_t position) const;
    // Where the close button of the tab drawn at `position` is on screen.
    wxPoint CloseButtonOnScreen(size_t position) const;
    // The page drawn at `position` of the row of tabs.
    wxWindow* PageAt(size_t position) const { return TabRow()->GetPage(position).window; }
    // Where the user points at the toolbar's tool `id`.
    wxPoint ToolOnScreen(int id) const;

    // The user picks the window (the window manager activates it) and
    // starts typing on m_keyboard.
    void StartTyping();

    // The unsaved-changes question, answered.
    static ExpectMessageBox UnsavedChangesPrompt(int answer);

    CMainWindow* m_window = nullptr;
    CCustomTextCtrl* m_editor = nullptr;
    TempDir m_dir;
    std::unique_ptr<Keyboard> m_keyboard;

private:
    void WaitUntilGone();
};

// CMainWindow: construction, destruction, layout and the command table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "resources/pictures.h"
#include "scripting/script_runner.h"
#include "settings/settings_keys.h"
#include "storage/recovery_files.h"
#include "storage/stream.h"
#include "update/update_manager.h"

// Assembles the frame, maps commands and notebook, find and editor events to its handlers, and
// takes the frame down again. The constructor runs a fixed sequence: controls first, then settings
// and scripts, then recovered documents, and at last the file named on the command line or an
// empty tab. Later steps read pointers and state that earlier ones set, so they cannot be moved
// freely. The static table binds handlers to ids before any window exists, while the key hook is
// bound when the notebook is built.
wxDEFINE_EVENT(EVT_SYNC_LINE_NUMBERS, wxCommandEvent);

namespace
{

// The toolkit's tab look, with close boxes of twice the pixels on double-size
// screens; at scale 1 they stay the toolkit's own.
class CTabArt : public wxAuiGenericTabArt
{
public:
    // A virtual call made while the base is being constructed cannot reach the override below, so
    // the first swap of the close boxes has to happen here.
    CTabArt() { UseOurCloseBoxes(); }
    // The notebook gives its tab strips clones of the art it was handed. Without this override
    // they would be of the base class and lose the close boxes; the copy carries the bundles
    // already made.
    wxAuiTabArt* Clone() override { return new CTabArt(*this); }
    void UpdateColoursFromSystem() override
    {
        // The base goes first: whatever it resets is then in place before the close boxes are made
        // from it, and cannot overwrite them afterwards.
        wxAuiGenericTabArt::UpdateColoursFromSystem();
        UseOurCloseBoxes();
    }

private:
    void UseOurCloseBoxes()
    {
        // Read before the active bitmap is replaced; the one size serves both states, so the two
        // boxes match.
        const wxSize size = m_activeCloseBmp.GetDefaultSize();
        m_activeCloseBmp = GetTabCloseBundle(m_activeCloseBmp.GetBitmap(size),
                                             wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
        m_disabledCloseBmp = GetTabCloseBundle(
            m_disabledCloseBmp.GetBitmap(size), wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTIONTEXT));
    }
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CMainWindow, wxFrame)
    EVT_MENU(ID_NEW, CMainWindow::OnNew)
    EVT_MENU(ID_OPEN, CMainWindow::OnOpen)
    EVT_MENU(ID_OPEN_REMOTE, CMainWindow::OnOpenRemote)
    EVT_MENU(ID_CLEAR_RECENT, CMainWindow::OnClearRecent)
    EVT_MENU(ID_SAVE, CMainWindow::OnSave)
    EVT_MENU(ID_SAVE_AS, CMainWindow::OnSaveAs)
    EVT_MENU(ID_SAVE_ALL, CMainWindow::OnSaveAll)
    EVT_MENU(ID_CLOSE, CMainWindow::OnClose)
    EVT_MENU(ID_CLOSE_ALL, CMainWindow::OnCloseAll)
    EVT_MENU(ID_PRINT, CMainWindow::OnPrint)
    EVT_MENU(ID_EXIT, CMainWindow::OnQuit)
    EVT_MENU(ID_UNDO, CMainWindow::OnUndo)
    EVT_MENU(ID_REDO, CMainWindow::OnRedo)
    EVT_MENU(ID_CUT, CMainWindow::OnCut)
    EVT_MENU(ID_COPY, CMainWindow::OnCopy)
    EVT_MENU(ID_PASTE, CMainWindow::OnPaste)
    EVT_MENU(ID_SELECT_ALL, CMainWindow::OnSelectAll)
    EVT_MENU(ID_FIND, CMainWindow::OnFind)
    EVT_MENU(ID_REPLACE, CMainWindow::OnReplace)
    EVT_MENU(ID_OPTIONS, CMainWindow::OnOptions)
    EVT_MENU(ID_SPEAK, CMainWindow::OnSpeakText)
    EVT_MENU(ID_STOP_SPEAKING, CMainWindow::OnStopSpeaking)
    EVT_MENU(ID_INDENT, CMainWindow::OnIndent)
    EVT_MENU(ID_UNINDENT, CMainWindow::OnUnindent)
    EVT_MENU(ID_SCRIPT_MANAGER, CMainWindow::OnScriptManager)
    EVT_MENU(ID_HELP_CONTENTS, CMainWindow::OnHelpContents)
    EVT_MENU(ID_HELP_INDEX, CMainWindow::OnHelpIndex)
    EVT_MENU(ID_CHECK_UPDATES, CMainWindow::OnCheckForUpdates)
    EVT_MENU(ID_ABOUT, CMainWindow::OnAbout)
    EVT_MENU_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, CMainWindow::OnRecentFile)
    EVT_FIND(wxID_ANY, CMainWindow::OnFindDialogFind)
    EVT_FIND_NEXT(wxID_ANY, CMainWindow::OnFindDialogNext)
    EVT_FIND_REPLACE(wxID_ANY, CMainWindow::OnFindDialogReplace)
    EVT_FIND_REPLACE_ALL(wxID_ANY, CMainWindow::OnFindDialogReplaceAll)
    EVT_CLOSE(CMainWindow::OnCloseWindow)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, CMainWindow::OnPageClose)
    EVT_AUINOTEBOOK_PAGE_CHANGED(wxID_ANY, CMainWindow::OnPageChanged)
    EVT_AUINOTEBOOK_DRAG_DONE(wxID_ANY, CMainWindow::OnTabDragDone)
    EVT_ACTIVATE(CMainWindow::OnActivate)
    EVT_TEXT(wxID_ANY, CMainWindow::OnTextUpdated)
    wx__DECLARE_EVT1(EVT_EDITOR_SCROLLED, wxID_ANY, wxCommandEventHandler(CMainWindow::OnEditorScrolled))
    wx__DECLARE_EVT1(EVT_EDITOR_FILLED, wxID_ANY, wxCommandEventHandler(CMainWindow::OnEditorFilled))
    wx__DECLARE_EVT1(EVT_SYNC_LINE_NUMBERS, wxID_ANY, wxCommandEventHandler(CMainWindow::OnSyncLineNumbers))
wxEND_EVENT_TABLE()
// clang-format on

CDocumentTab::CDocumentTab(CCustomTextCtrl* editor, CLineNumberColumn* lineNumbers)
    : m_editor(editor), m_lineNumbers(lineNumbers)
{
}

// Defined here because deleting the stream needs the full CStream, which the header only
// forward-declares. The two controls are plain pointers and are not deleted with the record.
CDocumentTab::~CDocumentTab() = default;

CMainWindow::CMainWindow(const wxString& title, const wxPoint& pos, const wxSize& size, int argc,
                         wchar_t** argv)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    // Comes first so that loading can overlap the building of the window; LoadSpeechLibrary below
    // settles whether speech is available.
    BeginLoadingSpeechLibrary();
    m_fileHistory.Load(*wxConfigBase::Get());
    BuildMenuBar();
    BuildToolBar();
    BuildNotebook();
    // Puts the toolbar and the notebook in the sizer, so both must exist by now.
    BuildLayout();
    CreateStatusBar();
    // Reads the toolbar, the status bar and the menu bar, so it follows the creation of all three.
    BuildAccessibility();
    ApplySettings();
    StartScripts();
    m_speechAvailable = LoadSpeechLibrary();
    if (ReadSwitch(*wxConfigBase::Get(), kAutoUpdateKey))
        CUpdateManager(this).Start(false);
    StartRecovery();
    // What an editor that did not end normally left unsaved comes first.
    const int restored = RestoreRecoveredDocuments();
    // With two documents restored and no argument, no empty tab is added; with none restored, one
    // is. An argument is opened in either case, and those after the first are not looked at.
    if (argc >= 2)
        OpenFromCommandLine(argv[1]);
    else if (restored == 0)
        NewTab();
    SetIcons(GetWindowIcons());
    if (restored > 0)
        TellRestored(restored);
}

CMainWindow::~CMainWindow()
{
    // A normal end: the recovery set goes.
    EndRecovery();
    m_fileHistory.Save(*wxConfigBase::Get());
    // The pointer starts null, so it is called only after a successful load. It must happen in the
    // body, while the library member that holds the function's code is still loaded.
    if (m_speechAvailable)
        m_freeTextToSpeech();
    // The members go in reverse order: the script engine, the speech library,
    // the find data, the recent files, then any remaining document records.
}

void CMainWindow::BuildNotebook()
{
    m_notebook = new wxAuiNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                       wxAUI_NB_CLOSE_ON_ALL_TABS);
    // The notebook takes ownership of the art and deletes it.
    m_notebook->SetArtProvider(new CTabArt);
    // A char hook event travels up from the focused control before that control handles the key,
    // so the frame sees keys typed in an editor first.
    Bind(wxEVT_CHAR_HOOK, &CMainWindow::OnCharHook, this);
}

void CMainWindow::BuildLayout()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolBar, 0, wxEXPAND, 0);
    // Proportion 1 against the toolbar's 0: in a client area 600 pixels high with a 40-pixel
    // toolbar, the notebook gets 560 and takes up any change in height.
    sizer->Add(m_notebook, 1, wxEXPAND, 0);
    SetSizer(sizer, true);
}

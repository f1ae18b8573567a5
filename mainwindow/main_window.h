// The program's only frame: menus, toolbar, the notebook of documents, the
// status bar, the recent-file list, the find state, speech and scripts.
// One class, split across main_window_*.cpp by concern.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/dynlib.h>
#include <wx/fdrepdlg.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "mainwindow/line_number_column.h"
#include "mainwindow/tool_bar.h"
#include "scripting/script_host.h"

class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxAuiToolBar;
class CCustomTextCtrl;
class CScriptRunner;
class CRecoverySet;
class CStream;
struct CTextToSave;

wxDECLARE_EVENT(EVT_SYNC_LINE_NUMBERS, wxCommandEvent);

// One notebook page: the document's stream and the page's two controls.
struct CDocumentTab
{
    CDocumentTab(CCustomTextCtrl* editor, CLineNumberColumn* lineNumbers);
    ~CDocumentTab();
    CDocumentTab(const CDocumentTab&) = delete;
    CDocumentTab& operator=(const CDocumentTab&) = delete;

    std::unique_ptr<CStream> m_stream; // null until loaded or saved
    CCustomTextCtrl* m_editor;
    CLineNumberColumn* m_lineNumbers;
    // Its recovery file, and the changes not kept in it yet.
    int m_recoveryId = 0;
    unsigned long m_changes = 0;
    std::chrono::steady_clock::time_point m_lastChange;
    bool m_recoveryWanted = false;
};

// The recent-file list; on a case-sensitive file system two names differing
// only in case are two files.
class CRecentFiles : public wxFileHistory
{
public:
    CRecentFiles();
    void AddFileToHistory(const wxString& location) override;
};

class CMainWindow : public wxFrame, public CScriptHost
{
public:
    CMainWindow(const wxString& title, const wxPoint& pos, const wxSize& size, int argc,
                wchar_t** argv);
    ~CMainWindow() override;

    // Tabs (main_window_tabs.cpp).
    int NewTab();
    CDocumentTab* GetCurrentDocument();
    CCustomTextCtrl* GetCurrentEditor();
    void UpdateLineNumbers();
    void SyncLineNumbers();
    // Gives the keyboard to the shown document's editor, when there is one.
    void FocusCurrentEditor();

    // File commands (main_window_files.cpp). Both saves say whether the text
    // was stored.
    bool SaveDocument();
    bool SaveDocumentAs(std::unique_ptr<CStream> stream);
    // After the unsaved-changes prompt, removes the page at `index` with its
    // record; false, with nothing changed, when the user keeps it.
    bool CloseDocument(int index);
    bool CloseAllDocuments();
    void OpenDocument(std::unique_ptr<CStream> stream);
    // The editor's text as a save reads it, the fill completed first.
    static CTextToSave TextToSave(CCustomTextCtrl* editor);

    // Settings (main_window_tools.cpp).
    void ApplySettings();

    // Speech (main_window_speech.cpp).
    void SpeakText(const wxString& text) override;
    // Windows built from now on load this speech library instead of the one
    // in the program's folder; empty goes back to that one. Tests only.
    static void SetSpeechLibraryForTesting(const wxString& path);

    // What scripts see of the window (main_window_scripts.cpp).
    std::string GetDocumentText() override;
    void SetDocumentText(const std::string& text) override;
    wxString GetSelectionText() override;
    void SetSelectionText(const wxString& text) override;
    void GetSelection(long* start, long* end) override;
    void SetSelection(long start, long end) override;
    void BeginScriptEdit() override;
    void EndScriptEdit() override;
    wxWindow* GetParentWindow() override { return this; }
    wxMenu* GetScriptsMenu() override;
    void AddScriptMenuItem(wxMenu* menu, int id, const wxString& label) override;
    wxString CommandWithKey(const wxAcceleratorEntry& key) override;
    // Connected at run time to every script menu item.
    void OnScriptMenu(wxCommandEvent& event);
    // The script engine, or null before the first script or Script Manager.
    CScriptRunner* GetScriptEngine() const { return m_engine.get(); }

    // For tests and the scripts' host module.
    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    wxAuiToolBar* GetAuiToolBar() const { return m_toolBar; }
    const std::vector<std::unique_ptr<CDocumentTab>>& GetDocuments() const { return m_documents; }
    wxFileHistory& GetFileHistory() { return m_fileHistory; }
    wxFindReplaceData& GetFindData() { return m_findData; }
    bool IsLineNumbering() const { return m_lineNumbering; }

private:
    // Construction (main_window.cpp, main_window_menus.cpp).
    void BuildMenuBar();
    void BuildToolBar();
    void BuildNotebook();
    void BuildLayout();
    void BuildAccessibility();

    // Accessibility (main_window_accessibility.cpp): each editor is named
    // after its tab and says whether it holds unsaved changes; the tab strip
    // lists its tabs.
    void UpdateAccessibleTabs();
    void UpdateAccessibleState(CDocumentTab& doc);

    // Tabs (main_window_tabs.cpp). A page and its record come and go
    // together, through these two only.
    int AddDocument(wxWindow* page, std::unique_ptr<CDocumentTab> doc);
    void RemoveDocument(int index);
    CDocumentTab* DocumentOfPage(size_t page) const;
    void UpdateLineNumbersOf(CDocumentTab& doc);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnTabDragDone(wxAuiNotebookEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnEditorScrolled(wxCommandEvent& event);
    void OnEditorFilled(wxCommandEvent& event);
    void OnSyncLineNumbers(wxCommandEvent& event);

    // Text between a stream and an editor (main_window_documents.cpp).
    // Fills the tab from the document its chooser picked, or the one at
    // `location`; false when the stream has nothing for the tab to keep.
    bool LoadDocument(CDocumentTab& doc, CStream& stream, const wxString* location);
    // Every save of the current document: through its own stream, or
    // through `renamed` under `location`, which the tab then keeps.
    bool StoreDocument(CDocumentTab& doc, std::unique_ptr<CStream> renamed,
                       const wxString& location);

    // Recovery files (main_window_recovery.cpp).
    void StartRecovery();
    int RestoreRecoveredDocuments();
    void TellRestored(int count);
    void NoteChange(CDocumentTab& doc);
    void ForgetRecovery(CDocumentTab& doc);
    void EndRecovery();
    void OnRecoveryTimer();
    void ReadForRecovery();

    // File commands (main_window_files.cpp).
    void OpenFromCommandLine(const wxString& path);
    void LoadIntoTab(int index, bool created, std::unique_ptr<CStream> stream,
                     const wxString& location);
    int TabForOpening(bool* created);
    void FinishLoad(int index, bool created, bool opened, std::unique_ptr<CStream> stream);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpenRemote(wxCommandEvent& event);
    void OnClearRecent(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSaveAll(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCloseAll(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);

    // Print (main_window_print.cpp).
    void OnPrint(wxCommandEvent& event);

    // Edit commands (main_window_edit.cpp).
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);

    // Find and replace (main_window_find.cpp).
    void OnFind(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnFindDialogFind(wxFindDialogEvent& event);
    void OnFindDialogNext(wxFindDialogEvent& event);
    void OnFindDialogReplace(wxFindDialogEvent& event);
    void OnFindDialogReplaceAll(wxFindDialogEvent& event);
    bool FindInDocument(wxFindDialogEvent& event, const wxString& notFoundMessage);

    // Tools (main_window_tools.cpp).
    void OnOptions(wxCommandEvent& event);
    void OnIndent(wxCommandEvent& event);
    void OnUnindent(wxCommandEvent& event);

    // Speech (main_window_speech.cpp).
    bool LoadSpeechLibrary();
    void BeginLoadingSpeechLibrary();
    void OnSpeakText(wxCommandEvent& event);
    void OnStopSpeaking(wxCommandEvent& event);

    // Scripts (main_window_scripts.cpp).
    void OnScriptManager(wxCommandEvent& event);
    // Starts the scripts installed, loading the engine when there are any.
    void StartScripts();
    // The engine, loaded now if it was not; null when its library cannot be.
    CScriptRunner* LoadScriptEngine();

    // Help (main_window_help.cpp).
    void OnHelpContents(wxCommandEvent& event);
    void OnHelpIndex(wxCommandEvent& event);
    void OnCheckForUpdates(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void ShowHelpPage(const wxString& page);

    CToolBar* m_toolBar = nullptr;
    wxAuiNotebook* m_notebook = nullptr;
    std::vector<std::unique_ptr<CDocumentTab>> m_documents;
    bool m_lineNumbering = false;
    CRecentFiles m_fileHistory;
    wxFindReplaceData m_findData;
    wxDynamicLibrary m_speechLibrary;
    // The library being loaded beside the window's construction.
    struct CSpeechPreload;
    struct CSpeechPreloadEnd
    {
        void operator()(CSpeechPreload* preload) const;
    };
    std::unique_ptr<CSpeechPreload, CSpeechPreloadEnd> m_speechPreload;
    bool m_speechAvailable = false;
    int (*m_initTextToSpeech)() = nullptr;
    void (*m_textToSpeech)(void*, const char16_t*) = nullptr;
    void (*m_stopTextToSpeech)(void*) = nullptr;
    void (*m_freeTextToSpeech)() = nullptr;
    // Loaded at start-up when scripts are installed, else at the first Script
    // Manager (main_window_scripts.cpp); null until then.
    std::unique_ptr<CScriptRunner> m_engine;
    // The editors whose undo group a running script command holds open.
    std::vector<CCustomTextCtrl*> m_scriptEdits;
    std::unique_ptr<CRecoverySet> m_recovery;
    wxTimer m_recoveryTimer;
    int m_nextRecoveryId = 0;
    // The document being read for its recovery file, up to `at`.
    struct CRecoveryRead
    {
        CDocumentTab* doc = nullptr;
        long at = 0;
        unsigned long changes = 0;
        std::string utf8;
    };
    std::unique_ptr<CRecoveryRead> m_read;

    wxDECLARE_EVENT_TABLE();
};

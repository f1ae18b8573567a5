// The File menu's commands: new, open (local, remote, recent, command line),
// save, save as, save all, close, close all and exit, the unsaved-changes
// prompt and the recent-file list. The tabs themselves are kept in
// main_window_tabs.cpp.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <memory>

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "platform/accessibility.h"
#include "settings/settings_keys.h"
#include "storage/document_choosers.h"
#include "storage/file_stream.h"
#include "storage/remote_address.h"
#include "storage/remote_stream.h"
#include "storage/stream.h"

CRecentFiles::CRecentFiles() : wxFileHistory(kRecentFileCount, ID_RECENT_FIRST)
{
}

void CRecentFiles::AddFileToHistory(const wxString& location)
{
    for (size_t i = 0; i < GetCount(); ++i)
    {
#ifdef __WINDOWS__
        const bool same = GetHistoryFile(i).CmpNoCase(location) == 0;
#else
        const bool same = GetHistoryFile(i) == location;
#endif
        if (same)
        {
            RemoveFileFromHistory(i);
            break;
        }
    }
    wxFileHistory::AddFileToHistory(location);
}

bool CMainWindow::SaveDocument()
{
    CDocumentTab* doc = GetCurrentEditor() ? GetCurrentDocument() : nullptr;
    if (!doc)
        return false;
    if (!doc->m_stream)
        return SaveDocumentAs(std::make_unique<CFileStream>());
    return StoreDocument(*doc, nullptr, wxString());
}

bool CMainWindow::SaveDocumentAs(std::unique_ptr<CStream> stream)
{
    CDocumentTab* doc = GetCurrentEditor() ? GetCurrentDocument() : nullptr;
    if (!doc)
        return false;
    const wxString path = ChooseFileToSave(this);
    if (path.empty())
    {
        FocusCurrentEditor();
        return false;
    }
    return StoreDocument(*doc, std::move(stream), path);
}

bool CMainWindow::CloseDocument(int index)
{
    CDocumentTab* doc = DocumentOfPage(size_t(index));
    if (!doc)
        return false;
    if (doc->m_editor->IsModified())
    {
        // A screen reader hears which document is asked about: its editor
        // takes the keys before the prompt, which names it too.
        FocusCurrentEditor();
        Accessibility::DescribeNextMessageBox(m_notebook->GetPageText(size_t(index)));
        const int answer = wxMessageBox("This document has unsaved changes.\n\nWould you like to save these changes?",
                                        "Warning:", wxYES_NO | wxCANCEL | wxICON_INFORMATION);
        FocusCurrentEditor();
        if (answer == wxCANCEL)
            return false;
        // A save that failed or was cancelled keeps the document open: closing
        // it would lose the text.
        if (answer == wxYES && !SaveDocument())
            return false;
    }
    RemoveDocument(index);
    return true;
}

bool CMainWindow::CloseAllDocuments()
{
    while (m_notebook->GetPageCount() > 0)
    {
        m_notebook->SetSelection(0);
        if (!CloseDocument(0))
            return false;
    }
    return true;
}

int CMainWindow::TabForOpening(bool* created)
{
    // The only untitled tab is taken while it holds nothing of the user's:
    // typed text must not be replaced without a word.
    const CDocumentTab* only = m_notebook->GetPageCount() == 1 ? DocumentOfPage(0) : nullptr;
    *created = !(only && !only->m_stream && !only->m_editor->IsModified());
    return *created ? NewTab() : 0;
}

void CMainWindow::OpenDocument(std::unique_ptr<CStream> stream)
{
    // Null: the chooser was cancelled, or its server out of reach.
    if (!stream)
    {
        FocusCurrentEditor();
        return;
    }
    bool created = false;
    const int index = TabForOpening(&created);
    const bool opened = LoadDocument(*DocumentOfPage(size_t(index)), *stream, nullptr);
    if (opened)
        m_fileHistory.AddFileToHistory(stream->GetLocation());
    FinishLoad(index, created, opened, std::move(stream));
}

// Recent files and the command line. A local file is attached whatever the
// load did (a missing one is created by Save); the stream has told the user.
// A remote stream that could not fetch its document is dropped, with the tab
// made for it: a tab bound to an address it never read would overwrite the
// server's copy with its empty text on Save.
void CMainWindow::LoadIntoTab(int index, bool created, std::unique_ptr<CStream> stream,
                              const wxString& location)
{
    const bool opened = LoadDocument(*DocumentOfPage(size_t(index)), *stream, &location);
    FinishLoad(index, created, opened, std::move(stream));
}

// The loaded document's tab: the record keeps the stream, the tab shows its
// name and the column its lines. A tab made for a load that failed goes again.
void CMainWindow::FinishLoad(int index, bool created, bool opened,
                             std::unique_ptr<CStream> stream)
{
    if (!opened)
    {
        if (created)
            RemoveDocument(index);
        FocusCurrentEditor();
        return;
    }
    m_notebook->SetPageText(index, stream->GetDisplayName());
    DocumentOfPage(size_t(index))->m_stream = std::move(stream);
    UpdateAccessibleTabs();
    UpdateLineNumbers();
    SyncLineNumbers();
    FocusCurrentEditor();
}

void CMainWindow::OpenFromCommandLine(const wxString& path)
{
    const int index = NewTab();
    wxFileName name(path);
    name.MakeAbsolute();
    LoadIntoTab(index, false, std::make_unique<CFileStream>(), name.GetFullPath());
}

void CMainWindow::OnRecentFile(wxCommandEvent& event)
{
    const size_t position = size_t(event.GetId() - ID_RECENT_FIRST);
    if (position >= m_fileHistory.GetCount())
        return;
    const wxString entry = m_fileHistory.GetHistoryFile(position);
    if (entry.empty())
        return;
    bool created = false;
    const int index = TabForOpening(&created);
    std::unique_ptr<CStream> stream;
    if (GetAddressScheme(entry) != SCHEME_OTHER)
        stream = std::make_unique<CRemoteStream>();
    else
        stream = std::make_unique<CFileStream>();
    LoadIntoTab(index, created, std::move(stream), entry);
}

void CMainWindow::OnNew(wxCommandEvent&)
{
    NewTab();
}

void CMainWindow::OnOpen(wxCommandEvent&)
{
    OpenDocument(ChooseFileToOpen(this));
}

void CMainWindow::OnOpenRemote(wxCommandEvent&)
{
    OpenDocument(ChooseRemoteDocument(this, DialogStreamUser()));
}

void CMainWindow::OnClearRecent(wxCommandEvent&)
{
    while (m_fileHistory.GetCount() > 0)
        m_fileHistory.RemoveFileFromHistory(0);
}

void CMainWindow::OnSave(wxCommandEvent&)
{
    SaveDocument();
}

void CMainWindow::OnSaveAs(wxCommandEvent&)
{
    SaveDocumentAs(std::make_unique<CFileStream>());
}

void CMainWindow::OnSaveAll(wxCommandEvent&)
{
    const size_t count = m_notebook->GetPageCount();
    for (size_t i = 0; i < count; ++i)
    {
        m_notebook->SetSelection(i);
        CDocumentTab* doc = DocumentOfPage(i);
        if (doc && doc->m_editor->IsModified())
            SaveDocument();
    }
    FocusCurrentEditor();
}

void CMainWindow::OnClose(wxCommandEvent&)
{
    if (m_notebook->GetPageCount() == 0)
        return;
    CloseDocument(m_notebook->GetSelection());
    FocusCurrentEditor();
}

void CMainWindow::OnCloseAll(wxCommandEvent&)
{
    CloseAllDocuments();
    FocusCurrentEditor();
}

void CMainWindow::OnQuit(wxCommandEvent&)
{
    if (CloseAllDocuments())
        Close();
}

void CMainWindow::OnCloseWindow(wxCloseEvent& event)
{
    if (CloseAllDocuments())
        event.Skip();
    else
        event.Veto();
}

void CMainWindow::OnPageClose(wxAuiNotebookEvent& event)
{
    // The close button of a tab does not select it, but the prompt's Yes
    // saves the selected document: show the tab being closed first.
    const int index = event.GetSelection();
    if (index != m_notebook->GetSelection())
        m_notebook->SetSelection(index);
    // The page goes with its record, here, rather than by the notebook's
    // own deletion once the event is allowed.
    event.Veto();
    CloseDocument(index);
    FocusCurrentEditor();
}

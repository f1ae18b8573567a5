// Document tabs, the file commands, the recent-file list and the
// line-number column.
#include "mainwindow/main_window.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "platform/text_view.h"
#include "mainwindow/command_ids.h"
#include "storage/file_stream.h"
#include "storage/remote_address.h"
#include "storage/remote_stream.h"
#include "storage/stream.h"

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

int CMainWindow::NewTab()
{
    auto* panel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* editor = new CCustomTextCtrl(panel, wxID_ANY,
                                       wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_NOHIDESEL | wxTE_RICH2 |
                                           wxALWAYS_SHOW_SB | wxHSCROLL | wxVSCROLL);
    auto* lineNumbers = new wxTextCtrl(panel, wxID_ANY, "1 \n", wxDefaultPosition, wxDefaultSize,
                                       wxTE_MULTILINE | wxTE_READONLY | wxTE_RIGHT | wxTE_RICH2 |
                                           wxTE_NO_VSCROLL | wxNO_BORDER,
                                       wxDefaultValidator, "text");
    lineNumbers->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    lineNumbers->SetForegroundColour(wxColour(150, 150, 150));
    // Same font in both, so their lines line up.
    lineNumbers->SetFont(editor->GetFont());
    TextView::MakeExternallyScrolled(lineNumbers);
    // The column moves on its own too: the widget scrolls to the end after an
    // append, and its height grows in steps while its lines are laid out. Put
    // it back beside the editor afterwards.
    TextView::OnVerticalScroll(
        lineNumbers,
        [editor, lineNumbers] {
            lineNumbers->CallAfter([editor, lineNumbers] {
                if (TextView::GetScrollY(lineNumbers) != TextView::GetScrollY(editor))
                    TextView::SetScrollY(lineNumbers, TextView::GetScrollY(editor));
            });
        },
        true);
    lineNumbers->Bind(wxEVT_DESTROY, [lineNumbers](wxWindowDestroyEvent& event) {
        // The hook must not call into a control that is going away.
        if (event.GetEventObject() == lineNumbers)
            TextView::Detach(lineNumbers);
        event.Skip();
    });

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(lineNumbers, 0, wxEXPAND, 0);
    sizer->SetItemMinSize(lineNumbers, wxSize(50, -1));
    sizer->Add(editor, 1, wxEXPAND, 0);
    panel->SetSizer(sizer);
    if (!m_lineNumbering)
        sizer->Hide(size_t(0));

    m_notebook->AddPage(panel, "[Untitled]", true);
    m_documents.push_back(std::make_unique<CDocumentTab>(editor, lineNumbers));
    FocusCurrentEditor();
    return m_notebook->GetPageIndex(panel);
}

// The notebook moves a dragged tab's page to its new index, so a record is
// found by its page window, never by its position in m_documents.
CDocumentTab* CMainWindow::DocumentOfPage(size_t page) const
{
    if (page >= m_notebook->GetPageCount())
        return nullptr;
    const wxWindow* window = m_notebook->GetPage(page);
    for (const auto& doc : m_documents)
        if (doc->m_editor->GetParent() == window)
            return doc.get();
    return nullptr;
}

void CMainWindow::DeleteDocumentOfPage(size_t page)
{
    const CDocumentTab* doc = DocumentOfPage(page);
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it)
        if (it->get() == doc)
        {
            m_documents.erase(it);
            return;
        }
}

// Keeps the records in the order of the pages after a tab was dragged.
void CMainWindow::OnTabDragDone(wxAuiNotebookEvent& event)
{
    auto pageOf = [this](const std::unique_ptr<CDocumentTab>& doc) {
        return size_t(m_notebook->GetPageIndex(doc->m_editor->GetParent()));
    };
    std::stable_sort(m_documents.begin(), m_documents.end(),
                     [&](const auto& a, const auto& b) { return pageOf(a) < pageOf(b); });
    FocusCurrentEditor();
    event.Skip();
}

CDocumentTab* CMainWindow::GetCurrentDocument()
{
    return DocumentOfPage(size_t(m_notebook->GetSelection()));
}

void CMainWindow::FocusCurrentEditor()
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->SetFocus();
}

// The notebook finishes showing the page after this event: the focus goes
// to its editor once it is shown.
void CMainWindow::OnPageChanged(wxAuiNotebookEvent& event)
{
    CallAfter(&CMainWindow::FocusCurrentEditor);
    event.Skip();
}

void CMainWindow::OnPageClosed(wxAuiNotebookEvent& event)
{
    FocusCurrentEditor();
    event.Skip();
}

// Whenever the window becomes active again (start-up, a dialog or another
// program closed) the keys go to the document on show.
void CMainWindow::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive())
        CallAfter(&CMainWindow::FocusCurrentEditor);
    event.Skip();
}

CCustomTextCtrl* CMainWindow::GetCurrentEditor()
{
    if (!m_notebook || m_notebook->GetPageCount() == 0)
        return nullptr;
    // A page being added is selected a moment before its record exists.
    CDocumentTab* doc = GetCurrentDocument();
    return doc ? doc->m_editor : nullptr;
}

void CMainWindow::UpdateLineNumbers()
{
    UpdateLineNumbersOf(*GetCurrentDocument());
}

void CMainWindow::UpdateLineNumbersOf(CDocumentTab& tab)
{
    // A hidden column is brought up to date when it is shown: a million
    // numbers nobody sees would cost as much memory as a large document.
    if (!m_lineNumbering)
        return;
    CDocumentTab* doc = &tab;
    const int n = doc->m_editor->GetNumberOfLines();
    const int s = doc->m_shownLines;
    if (n > s)
    {
        // The whole difference goes in with one call: one call per line
        // would take tens of seconds on a million-line file.
        std::string numbers;
        numbers.reserve(size_t(n - s) * 9);
        char digits[16];
        for (int k = s + 1; k <= n; ++k)
        {
            const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
            numbers.append(digits, end);
            numbers += " \n";
        }
        TextView::AppendTextUtf8(doc->m_lineNumbers, numbers);
    }
    else if (n < s)
    {
        doc->m_lineNumbers->Remove(doc->m_lineNumbers->XYToPosition(0, n), -1);
    }
    doc->m_shownLines = n;
}

void CMainWindow::SyncLineNumbers()
{
    CDocumentTab* doc = GetCurrentDocument();
    TextView::SetScrollY(doc->m_lineNumbers, TextView::GetScrollY(doc->m_editor));
}

void CMainWindow::OnTextUpdated(wxCommandEvent& event)
{
    if (!GetCurrentEditor())
        return;
    if (event.GetEventObject() != GetCurrentDocument()->m_lineNumbers)
        UpdateLineNumbers();
    event.Skip();
}

void CMainWindow::OnEditorScrolled(wxCommandEvent& event)
{
    wxCommandEvent sync(EVT_SYNC_LINE_NUMBERS, event.GetId());
    sync.SetEventObject(event.GetEventObject());
    AddPendingEvent(sync);
}

void CMainWindow::OnSyncLineNumbers(wxCommandEvent&)
{
    if (GetCurrentEditor())
        SyncLineNumbers();
}

bool CMainWindow::SaveDocument()
{
    CDocumentTab* doc = GetCurrentEditor() ? GetCurrentDocument() : nullptr;
    if (!doc)
        return false;
    if (!doc->m_stream)
        return SaveDocumentAs(new CFileStream);
    const bool saved = doc->m_stream->Save(this, doc->m_editor);
    if (saved)
        doc->m_editor->DiscardEdits();
    FocusCurrentEditor();
    return saved;
}

bool CMainWindow::SaveDocumentAs(CStream* stream)
{
    std::unique_ptr<CStream> owned(stream);
    CDocumentTab* doc = GetCurrentEditor() ? GetCurrentDocument() : nullptr;
    if (!doc)
        return false;
    const bool saved = stream->SaveAs(this, doc->m_editor);
    if (saved)
    {
        delete doc->m_stream;
        doc->m_stream = owned.release();
        doc->m_editor->DiscardEdits();
        m_notebook->SetPageText(m_notebook->GetSelection(), stream->GetDisplayName());
        m_fileHistory.AddFileToHistory(stream->GetLocation());
    }
    FocusCurrentEditor();
    return saved;
}

bool CMainWindow::CloseDocument(int index)
{
    CDocumentTab* doc = DocumentOfPage(size_t(index));
    if (!doc)
        return false;
    if (doc->m_editor->IsModified())
    {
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
    DeleteDocumentOfPage(size_t(index));
    return true;
}

bool CMainWindow::CloseAllDocuments()
{
    while (m_notebook->GetPageCount() > 0)
    {
        m_notebook->SetSelection(0);
        if (!CloseDocument(0))
            return false;
        m_notebook->DeletePage(0);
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

void CMainWindow::RemoveTab(int index)
{
    DeleteDocumentOfPage(size_t(index));
    m_notebook->DeletePage(index);
}

void CMainWindow::OpenDocument(CStream* stream)
{
    std::unique_ptr<CStream> owned(stream);
    bool created = false;
    const int index = TabForOpening(&created);
    CDocumentTab* doc = DocumentOfPage(size_t(index));
    if (!stream->Open(this, doc->m_editor))
    {
        if (created)
            RemoveTab(index);
        FocusCurrentEditor();
        return;
    }
    doc->m_stream = owned.release();
    m_notebook->SetPageText(index, stream->GetDisplayName());
    m_fileHistory.AddFileToHistory(stream->GetLocation());
    UpdateLineNumbers();
    SyncLineNumbers();
    FocusCurrentEditor();
}

// Recent files and the command line. A local file is attached whatever the
// load did (a missing one is created by Save); the stream has told the user.
// A remote stream that could not fetch its document is dropped, with the tab
// made for it: a tab bound to an address it never read would overwrite the
// server's copy with its empty text on Save.
void CMainWindow::LoadIntoTab(int index, bool created, CStream* stream,
                              const wxString& location)
{
    std::unique_ptr<CStream> owned(stream);
    CDocumentTab* doc = DocumentOfPage(size_t(index));
    if (!stream->OpenLocation(location, doc->m_editor))
    {
        if (created)
            RemoveTab(index);
        FocusCurrentEditor();
        return;
    }
    owned.release();
    m_notebook->SetPageText(index, stream->GetDisplayName());
    delete doc->m_stream;
    doc->m_stream = stream;
    UpdateLineNumbers();
    SyncLineNumbers();
    FocusCurrentEditor();
}

void CMainWindow::OpenFromCommandLine(const wxString& path)
{
    const int index = NewTab();
    wxFileName name(path);
    name.MakeAbsolute();
    LoadIntoTab(index, false, new CFileStream, name.GetFullPath());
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
    CStream* stream = GetAddressScheme(entry) != SCHEME_OTHER ? static_cast<CStream*>(new CRemoteStream)
                                              : static_cast<CStream*>(new CFileStream);
    LoadIntoTab(index, created, stream, entry);
}

void CMainWindow::OnNew(wxCommandEvent&)
{
    NewTab();
}

void CMainWindow::OnOpen(wxCommandEvent&)
{
    OpenDocument(new CFileStream);
}

void CMainWindow::OnOpenRemote(wxCommandEvent&)
{
    OpenDocument(new CRemoteStream);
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
    SaveDocumentAs(new CFileStream);
}

void CMainWindow::OnSaveAll(wxCommandEvent&)
{
    const size_t count = m_notebook->GetPageCount();
    for (size_t i = 0; i < count; ++i)
    {
        m_notebook->SetSelection(i);
        CDocumentTab* doc = DocumentOfPage(i);
        if (!doc || !doc->m_editor->IsModified())
            continue;
        if (doc->m_stream)
            doc->m_stream->Save(this, doc->m_editor);
        else
            SaveDocumentAs(new CFileStream);
    }
    FocusCurrentEditor();
}

void CMainWindow::OnClose(wxCommandEvent&)
{
    if (m_notebook->GetPageCount() == 0)
        return;
    const int index = m_notebook->GetSelection();
    if (CloseDocument(index))
        m_notebook->DeletePage(index);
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
    if (!CloseDocument(index))
        event.Veto();
}

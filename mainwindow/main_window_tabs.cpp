// Document tabs, the file commands, the recent-file list and the
// line-number column.
#include "mainwindow/main_window.h"

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "platform/text_view.h"
#include "storage/stream.h"

void CRecentFiles::AddFileToHistory(const wxString& location)
{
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

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(lineNumbers, 0, wxEXPAND, 0);
    sizer->SetItemMinSize(lineNumbers, wxSize(50, -1));
    sizer->Add(editor, 1, wxEXPAND, 0);
    panel->SetSizer(sizer);
    if (!m_lineNumbering)
        sizer->Hide(size_t(0));

    m_notebook->AddPage(panel, "[Untitled]", true);
    m_documents.push_back(std::make_unique<CDocumentTab>(editor, lineNumbers));
    return int(m_documents.size()) - 1;
}

CDocumentTab* CMainWindow::GetCurrentDocument()
{
    return m_documents[m_notebook->GetSelection()].get();
}

CCustomTextCtrl* CMainWindow::GetCurrentEditor()
{
    if (!m_notebook || m_notebook->GetPageCount() == 0)
        return nullptr;
    return GetCurrentDocument()->m_editor;
}

void CMainWindow::UpdateLineNumbers()
{
    CDocumentTab* doc = GetCurrentDocument();
    const int n = doc->m_editor->GetNumberOfLines();
    const int s = doc->m_shownLines;
    if (n > s)
    {
        // The whole difference goes in with one call: one call per line
        // would take tens of seconds on a million-line file.
        wxString numbers;
        numbers.reserve(size_t(n - s) * 8);
        for (int k = s + 1; k <= n; ++k)
        {
            numbers << k;
            numbers += " \n";
        }
        doc->m_lineNumbers->AppendText(numbers);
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
    if (!m_notebook || m_notebook->GetPageCount() == 0)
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
    if (m_notebook && m_notebook->GetPageCount() > 0)
        SyncLineNumbers();
}

// File commands; the streams arrive with the local and remote storage.
void CMainWindow::SaveDocument() {}
void CMainWindow::SaveDocumentAs(CStream* stream) { delete stream; }
bool CMainWindow::CloseDocument(int index)
{
    m_documents.erase(m_documents.begin() + index);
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
void CMainWindow::OpenDocument(CStream* stream) { delete stream; }
void CMainWindow::OpenFromCommandLine(const wxString&) { NewTab(); }
void CMainWindow::OnNew(wxCommandEvent&) { NewTab(); }
void CMainWindow::OnOpen(wxCommandEvent&) {}
void CMainWindow::OnOpenRemote(wxCommandEvent&) {}
void CMainWindow::OnClearRecent(wxCommandEvent&) {}
void CMainWindow::OnSave(wxCommandEvent&) { SaveDocument(); }
void CMainWindow::OnSaveAs(wxCommandEvent&) {}
void CMainWindow::OnSaveAll(wxCommandEvent&) {}
void CMainWindow::OnClose(wxCommandEvent&) {}
void CMainWindow::OnCloseAll(wxCommandEvent&) { CloseAllDocuments(); }
void CMainWindow::OnQuit(wxCommandEvent&)
{
    if (CloseAllDocuments())
        Close();
}
void CMainWindow::OnRecentFile(wxCommandEvent&) {}
void CMainWindow::OnCloseWindow(wxCloseEvent& event)
{
    if (CloseAllDocuments())
        event.Skip();
}
void CMainWindow::OnPageClose(wxAuiNotebookEvent& event)
{
    if (!CloseDocument(event.GetSelection()))
        event.Veto();
}

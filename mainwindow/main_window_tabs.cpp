// Tab bookkeeping: the pages of the notebook and their document records, the
// current document, the keyboard focus, and the line-number column.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "storage/document_choosers.h"
#include "storage/stream.h"

int CMainWindow::NewTab()
{
    auto* panel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* editor = new CCustomTextCtrl(panel, wxID_ANY,
                                       wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_NOHIDESEL | wxTE_RICH2 |
                                           wxALWAYS_SHOW_SB | wxHSCROLL | wxVSCROLL);
    auto* lineNumbers = new CLineNumberColumn(panel, editor);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(lineNumbers, 0, wxEXPAND, 0);
    sizer->SetItemMinSize(lineNumbers, wxSize(50, -1));
    sizer->Add(editor, 1, wxEXPAND, 0);
    panel->SetSizer(sizer);
    if (!m_lineNumbering)
        sizer->Hide(size_t(0));

    const int index = AddDocument(panel, std::make_unique<CDocumentTab>(editor, lineNumbers));
    FocusCurrentEditor();
    return index;
}

int CMainWindow::AddDocument(wxWindow* page, std::unique_ptr<CDocumentTab> doc)
{
    // The record first: the notebook selects the page while adding it, and
    // whatever that wakes finds the page's record in place.
    doc->m_recoveryId = ++m_nextRecoveryId;
    m_documents.push_back(std::move(doc));
    m_notebook->AddPage(page, "[Untitled]", true);
    UpdateAccessibleTabs();
    return m_notebook->GetPageIndex(page);
}

void CMainWindow::RemoveDocument(int index)
{
    CDocumentTab* doc = DocumentOfPage(size_t(index));
    if (doc)
        ForgetRecovery(*doc);
    m_documents.erase(std::remove_if(m_documents.begin(), m_documents.end(),
                                     [doc](const auto& each) { return each.get() == doc; }),
                      m_documents.end());
    m_notebook->DeletePage(size_t(index));
    UpdateAccessibleTabs();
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

// Keeps the records in the order of the pages after a tab was dragged.
void CMainWindow::OnTabDragDone(wxAuiNotebookEvent& event)
{
    auto pageOf = [this](const std::unique_ptr<CDocumentTab>& doc) {
        return size_t(m_notebook->GetPageIndex(doc->m_editor->GetParent()));
    };
    std::stable_sort(m_documents.begin(), m_documents.end(),
                     [&](const auto& a, const auto& b) { return pageOf(a) < pageOf(b); });
    UpdateAccessibleTabs();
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
    UpdateAccessibleTabs();
    CallAfter(&CMainWindow::FocusCurrentEditor);
    event.Skip();
}

// Ctrl+PageDown and Ctrl+PageUp show the next and previous document from
// anywhere in the window, as in other tabbed programs: the notebook's own
// keys, which the text would otherwise take for moves of the caret.
void CMainWindow::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool next = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN;
    const bool previous = key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
    const size_t count = m_notebook->GetPageCount();
    if (event.GetModifiers() != wxMOD_CONTROL || !(next || previous) || count == 0)
    {
        event.Skip();
        return;
    }
    const size_t shown = size_t(m_notebook->GetSelection());
    m_notebook->SetSelection(next ? (shown + 1) % count : (shown + count - 1) % count);
}

// Whenever the window becomes active again (start-up, a dialog or another
// program closed) the keys go to the document on show.
void CMainWindow::OnActivate(wxActivateEvent& event)
{
    // Only while still active: giving a control the keys brings its window
    // to the front, over a dialog the user has gone on to meanwhile.
    if (event.GetActive())
        CallAfter([this] {
            if (IsActive())
                FocusCurrentEditor();
        });
    event.Skip();
}

CCustomTextCtrl* CMainWindow::GetCurrentEditor()
{
    if (!m_notebook || m_notebook->GetPageCount() == 0)
        return nullptr;
    // No record while a page is being removed: the record goes first.
    CDocumentTab* doc = GetCurrentDocument();
    return doc ? doc->m_editor : nullptr;
}

void CMainWindow::UpdateLineNumbers()
{
    UpdateLineNumbersOf(*GetCurrentDocument());
}

void CMainWindow::UpdateLineNumbersOf(CDocumentTab& doc)
{
    // A hidden column is brought up to date when it is shown: a million
    // numbers nobody sees would cost as much memory as a large document.
    if (m_lineNumbering)
        doc.m_lineNumbers->UpdateNumbers();
}

void CMainWindow::SyncLineNumbers()
{
    GetCurrentDocument()->m_lineNumbers->FollowEditor();
}

void CMainWindow::OnTextUpdated(wxCommandEvent& event)
{
    if (!GetCurrentEditor())
        return;
    for (const auto& doc : m_documents)
        if (event.GetEventObject() == doc->m_editor)
            NoteChange(*doc);
    UpdateLineNumbers();
    UpdateAccessibleState(*GetCurrentDocument());
    event.Skip();
}

void CMainWindow::OnEditorScrolled(wxCommandEvent& event)
{
    // Now for a move already made (nothing waiting for idle time runs while
    // a large text is laid out), and once more after a key that moves the
    // view only once its own event is over.
    if (GetCurrentEditor() && event.GetEventObject() == GetCurrentEditor() && m_lineNumbering)
        SyncLineNumbers();
    wxCommandEvent sync(EVT_SYNC_LINE_NUMBERS, event.GetId());
    sync.SetEventObject(event.GetEventObject());
    AddPendingEvent(sync);
}

// A document still filling may be on any tab: its own column follows it.
void CMainWindow::OnEditorFilled(wxCommandEvent& event)
{
    for (const auto& doc : m_documents)
        if (doc->m_editor == event.GetEventObject())
        {
            UpdateLineNumbersOf(*doc);
            if (m_lineNumbering)
                doc->m_lineNumbers->FollowEditor();
            // The file went unreadable while its first screen showed: said
            // as a load that fails says it, once the event is over.
            if (doc->m_editor->TakeFillFailure())
                CallAfter([] {
                    DialogStreamUser().Tell("File couldn't be loaded.", CStreamUser::Message::Error);
                });
        }
}

void CMainWindow::OnSyncLineNumbers(wxCommandEvent&)
{
    if (GetCurrentEditor())
        SyncLineNumbers();
}

// Tab bookkeeping: the pages of the notebook and their document records, the
// current document, the keyboard focus, and the line-number column.
#include "mainwindow/main_window.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "platform/text_view.h"
#include "mainwindow/command_ids.h"
#include "storage/stream.h"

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

void CMainWindow::RemoveTab(int index)
{
    DeleteDocumentOfPage(size_t(index));
    m_notebook->DeletePage(index);
}


// The main window's side of scripting: the Scripts menu's Script Manager
// command, the current document for the host module, and script menu
// commands handed back to the engine.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "platform/text_view.h"
#include "scripting/script_engine.h"

// The text travels as UTF-8 both ways, as a load and a save do: a wide copy
// of a large document costs the toolkit many times the text itself.
std::string CMainWindow::GetDocumentText()
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return std::string();
    // The whole text, not the part of a large file in so far.
    editor->CompleteFill();
    return TextView::GetRangeUtf8(editor, 0, editor->GetLastPosition());
}

void CMainWindow::SetDocumentText(const std::string& text)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    const bool changed = GetDocumentText() != text;
    // No change notification, and the caret goes to the start.
    if (!editor->ChangeValueUtf8(text))
        editor->ChangeValue(wxString::FromUTF8(text.data(), text.size()));
    // The script's text is not on disk yet: closing the tab must still ask.
    if (changed)
        editor->MarkDirty();
    UpdateLineNumbers();
}

wxString CMainWindow::GetSelectionText()
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    return editor ? editor->GetStringSelection() : wxString();
}

void CMainWindow::SetSelectionText(const wxString& text)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    long start = 0, end = 0;
    editor->GetSelection(&start, &end);
    const bool changed = editor->GetStringSelection() != text;
    editor->Replace(start, end, text);
    // The control does not count a replacement as an edit; closing the tab
    // must still ask.
    if (changed)
        editor->MarkDirty();
    // The same two positions as before, whatever the new text's length.
    editor->SetSelection(start, end);
}

void CMainWindow::GetSelection(long* start, long* end)
{
    *start = *end = 0;
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->GetSelection(start, end);
}

void CMainWindow::SetSelection(long start, long end)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    editor->SetSelection(start, end);
    if (start == -1 && end == -1)
        return; // everything selected: the view stays, as for Select All
    // The control does not scroll by itself: the caret (the range's end) a
    // script moves to a far line is brought into view, as Find does.
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    editor->ShowPosition(to);
}

void CMainWindow::OnScriptMenu(wxCommandEvent& event)
{
    m_engine->RunMenuCallback(event.GetId() - ID_SCRIPT_MENU_FIRST);
}

const CScriptEngine& CMainWindow::GetScriptEngine() const
{
    return *m_engine;
}

void CMainWindow::OnScriptManager(wxCommandEvent&)
{
    m_engine->ShowManager();
}

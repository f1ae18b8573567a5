// The Edit menu's clipboard, undo and select-all commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include "editor/custom_text_ctrl.h"

void CMainWindow::OnUndo(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->Undo();
}

void CMainWindow::OnRedo(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->Redo();
}

void CMainWindow::OnCut(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->Cut();
}

void CMainWindow::OnCopy(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->Copy();
}

void CMainWindow::OnPaste(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->Paste();
}

void CMainWindow::OnSelectAll(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
    {
        // All of it: what Copy or Cut then takes is the whole document.
        editor->CompleteFill();
        editor->SetSelection(-1, -1);
    }
}

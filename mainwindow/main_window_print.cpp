// The Print command: the current document's text through the print dialog
// (the printing itself is in document_printing.cpp).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include "editor/custom_text_ctrl.h"
#include "mainwindow/document_printing.h"
#include "storage/stream.h"

void CMainWindow::OnPrint(wxCommandEvent&)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    editor->CompleteFill();
    const CStream* stream = GetCurrentDocument()->m_stream.get();
    PrintDocument(this, editor->GetValue(), editor->GetFont(),
                  stream ? stream->GetDisplayName() : wxString("[Untitled]"));
}

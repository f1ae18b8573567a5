// The Tools menu's Options, Indent and Unindent commands, and applying the
// settings to the window. Speech has its own file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/options_dialog.h"
#include "settings/settings_keys.h"

// Takes three switches from the global configuration: two go into static settings of the editor
// control, the third into a member, and then the open documents are brought into line one by one.
// The Options command calls this however its dialog was closed, because the dialog hands its
// result over through the configuration. Indent and Unindent do nothing without a current editor.
void CMainWindow::ApplySettings()
{
    const wxConfigBase& config = *wxConfigBase::Get();
    const bool wordWrap = ReadSwitch(config, kWordWrapKey);
    const bool autoIndent = ReadSwitch(config, kAutoIndentKey);
    const bool lineNumbering = ReadSwitch(config, kLineNumberingKey);

    CCustomTextCtrl::SetAutoIndent(autoIndent);
    CCustomTextCtrl::SetWordWrap(wordWrap);
    m_lineNumbering = lineNumbering;

    for (const auto& doc : m_documents)
    {
        doc->m_editor->ApplyWordWrap();
        wxSizer* sizer = doc->m_editor->GetParent()->GetSizer();
        // The cast picks the overload taking an index; a bare 0 could also mean a null window or
        // sizer.
        sizer->Show(size_t(0), m_lineNumbering);
        sizer->Layout();
        UpdateLineNumbersOf(*doc);
    }
}

void CMainWindow::OnOptions(wxCommandEvent&)
{
    {
        COptionsDialog dialog(this);
        dialog.ShowModal();
    }
    ApplySettings();
    FocusCurrentEditor();
}

void CMainWindow::OnIndent(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->IndentSelection(true);
}

void CMainWindow::OnUnindent(wxCommandEvent&)
{
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->IndentSelection(false);
}

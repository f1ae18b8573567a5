// Applying the settings to the window, and the Options command.
#include "mainwindow/main_window.h"

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/options_dialog.h"

// Reads word wrap, auto-indent and line numbering from the configuration, each off when missing,
// keeps them for later tabs and brings the open ones into line. The Options command runs its modal
// dialog first, then applies what is stored however the dialog was closed.
void CMainWindow::ApplySettings()
{
    wxConfigBase* config = wxConfigBase::Get();
    bool wordWrap = false, autoIndent = false, lineNumbering = false;
    config->Read("WordWrap", &wordWrap, false);
    config->Read("AutoIndent", &autoIndent, false);
    config->Read("LineNumbering", &lineNumbering, false);

    CCustomTextCtrl::SetAutoIndent(autoIndent);
    CCustomTextCtrl::SetWordWrap(wordWrap);
    m_lineNumbering = lineNumbering;

    for (const auto& doc : m_documents)
    {
        doc->m_editor->ApplyWordWrap();
        wxSizer* sizer = doc->m_editor->GetParent()->GetSizer();
        // Item 0 is the line-number column, which NewTab adds before the editor; Layout then
        // shares out the width again.
        sizer->Show(size_t(0), m_lineNumbering);
        sizer->Layout();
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

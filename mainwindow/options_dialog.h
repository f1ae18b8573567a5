// The Options dialog: the five user settings as check boxes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/dialog.h>

class wxCheckBox;

class COptionsDialog : public wxDialog
{
public:
    // The check boxes' window identifiers.
    enum OptionId
    {
        ID_WORD_WRAP = 50,
        ID_AUTO_INDENT = 51,
        ID_LINE_NUMBERING = 52,
        ID_AUTO_UPDATE = 53,
        ID_TEXT_LABELS = 54,
    };

    explicit COptionsDialog(wxWindow* parent);
    ~COptionsDialog() override;

    wxCheckBox* m_wordWrapCheck;
    wxCheckBox* m_autoIndentCheck;
    wxCheckBox* m_lineNumberingCheck;
    wxCheckBox* m_autoUpdateCheck;
    wxCheckBox* m_textLabelsCheck;

    void OnOK(wxCommandEvent& event);
    void OnTextLabelsClicked(wxCommandEvent& event);
};

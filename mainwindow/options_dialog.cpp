// COptionsDialog: reads the settings into check boxes; OK writes them back.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/options_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/accessibility.h"
#include "settings/settings_keys.h"

namespace
{

// Builds one check box and appends it to the sizer, so the order of the calls is the order on
// screen. The parent window owns the box; the returned pointer is only kept for reading the tick
// later.
wxCheckBox* AddCheck(wxWindow* parent, wxSizer* sizer, int id, const wxString& label,
                     const wxString& tooltip, const CSwitchKey& key)
{
    auto* check = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "check");
    check->SetToolTip(tooltip);
    // The box starts from the stored setting. SetValue sends no wxEVT_CHECKBOX, so filling in the
    // boxes never sets off a click handler.
    check->SetValue(ReadSwitch(*wxConfigBase::Get(), key));
    sizer->Add(check, 0, wxALL, 8);
    return check;
}

} // namespace

// Lays out the intro and five boxes above the OK and Cancel buttons. Each box is tied to its
// settings key here, and OnOK must write the same box to the same key.
COptionsDialog::COptionsDialog(wxWindow* parent)
    : wxDialog(parent, -1, "Options", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialogBox")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);

    auto* intro = new wxStaticText(this, -1, "These options allow you to customize the behavior of Scribbix",
                                   wxDefaultPosition, wxDefaultSize, 0, "staticText");
    content->Add(intro, 1, wxALL | wxEXPAND, 10);
    m_wordWrapCheck = AddCheck(this, content, ID_WORD_WRAP, "Word wrap",
                               "Lines that extend beyond the viewable area of the\nscreen will continue on the next line.",
                               kWordWrapKey);
    m_autoIndentCheck = AddCheck(this, content, ID_AUTO_INDENT, "Auto-indent",
                                 "Pressing the return key will automatically indent\n the next line to match the previous line.",
                                 kAutoIndentKey);
    m_lineNumberingCheck = AddCheck(this, content, ID_LINE_NUMBERING, "Line numbering",
                                    "Each line has its corresponding line number beside it.\n\nThis CANNOT be used with Word wrap.",
                                    kLineNumberingKey);
    m_autoUpdateCheck = AddCheck(this, content, ID_AUTO_UPDATE, "Check for updates at startup",
                                 "Scribbix will check for updates every time it starts.", kAutoUpdateKey);
    m_textLabelsCheck = AddCheck(this, content, ID_TEXT_LABELS, "Show labels under toolbar",
                                 "The toolbar will display text labels under the icons", kTextLabelsKey);
    // The introduction is no check box's label: each box has its own.
    Accessibility::SetLabelsNothing(intro);

    auto* ok = new wxButton(this, wxID_OK, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    // Return on a check box presses OK instead of ticking the box.
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 12);
    // Cancel has no handler here: wxDialog's own handling closes the dialog, and the settings stay
    // as they were because only OnOK writes them.
    buttons->Add(new wxButton(this, wxID_CANCEL, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "button"),
                 0, wxALL, 12);
    top->Add(content, 0, 0, 0);
    top->Add(buttons, 0, wxALIGN_CENTER, 0);
    SetSizer(top);
    // Fits the dialog to its contents and makes that its smallest size, so it has to come after
    // everything has been added.
    top->SetSizeHints(this);

    // OnOK does not skip the event, so it takes the place of wxDialog's own OK handling and has to
    // close the dialog itself.
    Bind(wxEVT_BUTTON, &COptionsDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &COptionsDialog::OnTextLabelsClicked, this, ID_TEXT_LABELS);
}

COptionsDialog::~COptionsDialog() = default;

// Stores all five boxes, settles the one forbidden pair, then ends with return code 0, not
// wxID_OK: a caller of ShowModal must not test for wxID_OK.
void COptionsDialog::OnOK(wxCommandEvent&)
{
    wxConfigBase* config = wxConfigBase::Get();
    WriteSwitch(*config, kWordWrapKey, m_wordWrapCheck->GetValue());
    WriteSwitch(*config, kAutoIndentKey, m_autoIndentCheck->GetValue());
    WriteSwitch(*config, kLineNumberingKey, m_lineNumberingCheck->GetValue());
    WriteSwitch(*config, kAutoUpdateKey, m_autoUpdateCheck->GetValue());
    WriteSwitch(*config, kTextLabelsKey, m_textLabelsCheck->GetValue());

    // With both boxes ticked, word wrap wins: line numbering, stored as true just above, is
    // overwritten with false before the user is told.
    if (m_wordWrapCheck->GetValue() && m_lineNumberingCheck->GetValue())
    {
        WriteSwitch(*config, kLineNumberingKey, false);
        wxMessageBox("Word wrap cannot be used while line numbering is enabled.\n\nLine numbering has been disabled.",
                     "Message", wxOK | wxCENTRE);
    }
    // Tests answer the dialog without showing it.
    if (IsModal())
        EndModal(0);
    else
        SetReturnCode(0);
}

// Runs on ticking and on unticking alike, and only informs: the new value is stored if OK follows.
void COptionsDialog::OnTextLabelsClicked(wxCommandEvent& event)
{
    if (event.GetId() == ID_TEXT_LABELS)
        wxMessageBox("This option will take effect when Scribbix is restarted.", "Message", wxOK | wxCENTRE);
}

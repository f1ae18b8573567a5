// The dialog that asks where a remote document is.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/open_remote_dialog.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "storage/remote_messages.h"

namespace
{

// Builds a two-page dialog for a remote address and, on OK, copies the fields into the public
// result members before closing. The constructor creates the controls and binds the two buttons;
// OnOK and OnCancel both finish through End, whose code 1 or 0 is what ShowModal returns. The page
// selected at that moment decides which address is taken, so this index must match the order of
// the AddPage calls: HTTP is page 0, FTP page 1.
const int kFtpPage = 1;

void AddLabel(wxWindow* page, wxSizer* sizer, const wxString& text)
{
    sizer->Add(new wxStaticText(page, wxID_ANY, text), 0, wxALL, 3);
}

// The page owns the new control; the pointer returned is borrowed and valid as long as the page
// lives.
wxTextCtrl* AddField(wxWindow* page, wxSizer* sizer, const wxString& value, long style = 0)
{
    auto* field = new wxTextCtrl(page, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, style);
    sizer->Add(field, 0, wxALL | wxEXPAND, 5);
    return field;
}

} // namespace

COpenRemoteDialog::COpenRemoteDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Open Remote File", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialogBox")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY);

    auto* httpPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* httpSizer = new wxBoxSizer(wxVERTICAL);
    AddLabel(httpPage, httpSizer, "Please enter the URL you wish to open:");
    m_httpAddress = AddField(httpPage, httpSizer, "http://");
    httpPage->SetSizer(httpSizer);

    auto* ftpPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* ftpSizer = new wxBoxSizer(wxVERTICAL);
    AddLabel(ftpPage, ftpSizer, "Please enter the URL you wish to connect to:");
    m_ftpAddress = AddField(ftpPage, ftpSizer, "");
    AddLabel(ftpPage, ftpSizer, "Username:");
    m_userField = AddField(ftpPage, ftpSizer, "");
    AddLabel(ftpPage, ftpSizer, "Password:");
    m_passwordField = AddField(ftpPage, ftpSizer, "", wxTE_PASSWORD);
    ftpPage->SetSizer(ftpSizer);

    m_notebook->AddPage(httpPage, "HTTP");
    m_notebook->AddPage(ftpPage, "FTP");
    top->Add(m_notebook, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK);
    // Return in a field presses OK.
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 12);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxALL, 12);
    top->Add(buttons, 0);

    SetSizer(top);
    top->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &COpenRemoteDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndRemoteDialog(*this, 0); }, wxID_CANCEL);
}

void COpenRemoteDialog::OnOK(wxCommandEvent&)
{
    m_user = m_userField->GetValue();
    m_password = m_passwordField->GetValue();
    if (m_notebook->GetSelection() == kFtpPage)
    {
        m_protocol = 1;
        m_url = m_ftpAddress->GetValue();
    }
    else
    {
        m_protocol = 2;
        m_url = m_httpAddress->GetValue();
    }
    EndRemoteDialog(*this, 1);
}

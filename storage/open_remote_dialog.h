// The dialog that asks where a remote document is: an HTTP address, or an
// FTP server with user name and password. It opens no connection itself.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/dialog.h>

class wxCommandEvent;
class wxNotebook;
class wxTextCtrl;

class COpenRemoteDialog : public wxDialog
{
public:
    explicit COpenRemoteDialog(wxWindow* parent);

    wxNotebook* GetNotebook() const { return m_notebook; }
    wxTextCtrl* GetFtpAddressField() const { return m_ftpAddress; }
    wxTextCtrl* GetUserField() const { return m_userField; }
    wxTextCtrl* GetPasswordField() const { return m_passwordField; }
    wxTextCtrl* GetHttpAddressField() const { return m_httpAddress; }

private:
    void OnOK(wxCommandEvent& event);

    wxNotebook* m_notebook;
    wxTextCtrl* m_ftpAddress;
    wxTextCtrl* m_userField;
    wxTextCtrl* m_passwordField;
    wxTextCtrl* m_httpAddress;

public:
    // Results, read after ShowModal() returned 1 (they keep their initial
    // values otherwise).
    wxString m_url;
    wxString m_user;
    wxString m_password;
    int m_protocol = 0; // 1: the FTP page, 2: the HTTP page
};

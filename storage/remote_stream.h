// The stream of documents on servers: read and written over FTP, read only
// over HTTP. Every operation opens its own connection.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

#include "storage/ftp_operations.h"
#include "storage/stream.h"

enum RemoteProtocol
{
    PROTOCOL_NONE = 0,
    PROTOCOL_HTTP = 1,
    PROTOCOL_FTP = 2
};

class CRemoteStream : public CStream
{
public:
    CRemoteStream() = default;

    bool Open(wxWindow* parent, wxTextCtrl* control) override;
    bool Save(wxWindow* parent, wxTextCtrl* control) override;
    bool SaveAs(wxWindow* parent, wxTextCtrl* control) override;
    wxString GetLocation() const override;
    wxString GetDisplayName() const override;
    bool OpenLocation(const wxString& location, wxTextCtrl* control) override;

private:
    bool DownloadHTTP(const wxString& address, wxTextCtrl* control);
    CFtpAccount GetAccount() const;
    // Shows the message of a failed FTP step; true when it was done.
    bool ReportFtp(FtpOutcome outcome, bool upload) const;

    RemoteProtocol m_protocol = PROTOCOL_NONE;
    wxString m_server;    // host name, without scheme or port
    wxString m_directory; // always ends in "/"
    wxString m_file;
    // Kept in memory only, for later saves of the same document.
    wxString m_user;
    wxString m_password;
    unsigned short m_port = 0; // 0: the protocol's standard port
    wxString m_query;          // HTTP only, without the "?"
};

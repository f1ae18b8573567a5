// The stream of documents on servers: read and written over FTP, read only
// over HTTP. Every operation opens its own connection.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/string.h>

#include "storage/ftp_operations.h"
#include "storage/stream.h"

class wxFTP;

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

    OpenOutcome Open(CStreamUser& user, CLoadedText& text) override;
    bool Save(CStreamUser& user, const CTextToSave& text) override;
    bool SaveAs(const wxString& location, CStreamUser& user, const CTextToSave& text) override;
    wxString GetLocation() const override;
    wxString GetDisplayName() const override;
    OpenOutcome OpenLocation(const wxString& location, CStreamUser& user,
                             CLoadedText& text) override;

    // What the remote chooser binds: an HTTP address, downloaded by Open;
    // or an FTP server with its login, then the file picked on it and its
    // text, which Open hands on.
    void ChooseHttp(const wxString& address);
    void ChooseFtpServer(const wxString& server, const wxString& user, const wxString& password);
    // Connects and logs in to the chosen server; false after telling why.
    bool ConnectFtp(wxFTP& ftp, CStreamUser& user) const;
    void ChooseFtpFile(const wxString& serverPath, CLoadedText text);

private:
    OpenOutcome DownloadHTTP(const wxString& address, CStreamUser& user, CLoadedText& text);
    CFtpAccount GetAccount() const;
    // Tells the user the message of a failed FTP step; true when it was done.
    bool ReportFtp(FtpOutcome outcome, bool upload, CStreamUser& user) const;

    RemoteProtocol m_protocol = PROTOCOL_NONE;
    wxString m_server;    // host name, without scheme or port
    wxString m_directory; // always ends in "/"
    wxString m_file;
    // Kept in memory only, for later saves of the same document.
    wxString m_user;
    wxString m_password;
    unsigned short m_port = 0; // 0: the protocol's standard port
    wxString m_query;          // HTTP only, without the "?"
    // Chosen and not yet opened.
    wxString m_chosenAddress;
    CLoadedText m_chosenText;
    bool m_chosenFile = false;
};

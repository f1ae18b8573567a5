// Plain rules for the addresses of remote documents: the scheme test, host
// and port, splitting a server path, and the location kept in the recent list.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

enum RemoteScheme
{
    SCHEME_OTHER,
    SCHEME_HTTP,
    SCHEME_FTP
};

// The text before the first "/" (the whole address without one), compared
// case-sensitively with "http:" and "ftp:".
RemoteScheme GetAddressScheme(const wxString& address);

// Splits a server path at its last "/": the directory always ends in "/"
// ("/" when the path has no "/" or only a leading one), the file is the rest.
void SplitServerPath(const wxString& path, wxString& directory, wxString& file);

// "host:port" with a decimal port from 1 to 65535 gives the host and that
// port; any other text is all host, with port 0 for the standard port.
void SplitHostPort(const wxString& server, wxString& host, unsigned short& port);

// The host, followed by ":" and the port unless the port is 0.
wxString JoinHostPort(const wxString& host, unsigned short port);

// The parts of an "ftp:" or "http:" address this program keeps. User
// information and fragment are dropped on purpose: no location may carry a
// password.
struct CRemoteAddressParts
{
    wxString m_host;           // with ":" and the port text when that is no valid port
    unsigned short m_port = 0; // 0: standard port
    wxString m_path;           // as written (escaped)
    wxString m_query;          // without the "?"
};

CRemoteAddressParts ParseRemoteAddress(const wxString& address);

// "ftp://" or "http://", host, ":port" when not 0, directory, file, and
// "?query" when there is one.
wxString BuildRemoteLocation(RemoteScheme scheme, const wxString& host, unsigned short port,
                             const wxString& directory, const wxString& file,
                             const wxString& query);

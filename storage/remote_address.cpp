// Plain rules for the addresses of remote documents.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/remote_address.h"

#include <wx/uri.h>

RemoteScheme GetAddressScheme(const wxString& address)
{
    const wxString scheme = address.BeforeFirst('/');
    if (scheme == "http:")
        return SCHEME_HTTP;
    if (scheme == "ftp:")
        return SCHEME_FTP;
    return SCHEME_OTHER;
}

void SplitServerPath(const wxString& path, wxString& directory, wxString& file)
{
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND)
    {
        directory = "/";
        file = path;
        return;
    }
    directory = path.Left(slash) + "/";
    file = path.Mid(slash + 1);
}

namespace
{

// A decimal port from 1 to 65535, or 0.
unsigned short ParsePort(const wxString& text)
{
    if (text.empty() || text.length() > 5)
        return 0;
    unsigned long value = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c.GetValue() - '0');
    }
    return value <= 65535 ? static_cast<unsigned short>(value) : 0;
}

} // namespace

void SplitHostPort(const wxString& server, wxString& host, unsigned short& port)
{
    host = server;
    port = 0;
    const int colon = server.Find(':', true);
    if (colon == wxNOT_FOUND || colon == 0)
        return;
    const wxString name = server.Left(colon);
    // Anything with a second colon (a scheme, an IPv6 address) is left whole.
    if (name.Find(':') != wxNOT_FOUND)
        return;
    const unsigned short value = ParsePort(server.Mid(colon + 1));
    if (value == 0)
        return;
    host = name;
    port = value;
}

wxString JoinHostPort(const wxString& host, unsigned short port)
{
    return port == 0 ? host : host + wxString::Format(":%u", unsigned(port));
}

CRemoteAddressParts ParseRemoteAddress(const wxString& address)
{
    const wxURI uri(address);
    CRemoteAddressParts parts;
    parts.m_host = uri.GetServer();
    if (uri.HasPort())
    {
        parts.m_port = ParsePort(uri.GetPort());
        // An unusable port must not quietly become the standard one: kept in
        // the host, it makes the connection fail and the message name it.
        if (parts.m_port == 0)
            parts.m_host += ":" + uri.GetPort();
    }
    parts.m_path = uri.GetPath();
    parts.m_query = uri.GetQuery();
    return parts;
}

wxString BuildRemoteLocation(RemoteScheme scheme, const wxString& host, unsigned short port,
                             const wxString& directory, const wxString& file,
                             const wxString& query)
{
    wxString location = scheme == SCHEME_FTP ? "ftp://" : "http://";
    location += JoinHostPort(host, port) + directory + file;
    if (!query.empty())
        location += "?" + query;
    return location;
}

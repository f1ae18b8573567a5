// Where the vendor web server is, and fetching one answer from it within the
// time-out every server wait shares (storage/socket_io.h).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/string.h>

// The scheme (as the build names it, "http" unless a packager chose
// "https") + "://" + host (with ":port" unless it is the scheme's own) + path
// and query.
wxString VendorAddress(const wxString& pathAndQuery);
// The same on the vendor's own server as the build names it, whatever
// SetVendorServer chose: the address the user is shown.
wxString VendorSiteAddress(const wxString& path);
// Points every request at another server: the tests' own, on a free port,
// plain or over TLS.
void SetVendorServer(const wxString& host, unsigned short port);
void SetVendorServer(const wxString& scheme, const wxString& host, unsigned short port);
// Certificates trusted besides the system's for the vendor's TLS (a test
// authority); empty for the system's alone.
void SetVendorAuthorities(const std::string& file);

enum class VendorFetch
{
    Ok,
    NoConnection, // the server could not be reached
    Failed,       // error status, no body, a body cut short or over the limit
};

// GET of path and query on the vendor server; the whole body goes into `body`.
VendorFetch FetchVendorRequest(const wxString& pathAndQuery, std::string& body, size_t limit);
// GET of a full address on the vendor server. The whole exchange, from
// connecting to the last byte, ends after GetRemoteTimeout() seconds.
VendorFetch FetchVendorAddress(const wxString& address, std::string& body, size_t limit);

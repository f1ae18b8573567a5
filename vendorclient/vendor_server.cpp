// The vendor web server's address and the one way its answers are read.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vendorclient/vendor_server.h"

#include <mutex>

#include "storage/http_transfer.h"
#include "storage/socket_io.h"

#include "vendorclient/vendor_settings.h"

namespace
{

// Set by the tests before any request; read by the update check's worker.
std::mutex s_lock;
wxString s_scheme = kVendorScheme;
wxString s_host = kVendorHost;
unsigned short s_port = kVendorPort;
std::string s_authorities;

wxString AddressOn(const wxString& scheme, const wxString& host, unsigned short port,
                   const wxString& pathAndQuery)
{
    wxString address = scheme + "://" + host;
    if (port != (scheme == "https" ? 443 : 80))
        address << ":" << port;
    return address + pathAndQuery;
}

} // namespace

wxString VendorAddress(const wxString& pathAndQuery)
{
    std::lock_guard<std::mutex> lock(s_lock);
    return AddressOn(s_scheme, s_host, s_port, pathAndQuery);
}

wxString VendorSiteAddress(const wxString& path)
{
    return AddressOn(kVendorScheme, kVendorHost, kVendorPort, path);
}

void SetVendorServer(const wxString& host, unsigned short port)
{
    SetVendorServer(kVendorScheme, host, port);
}

void SetVendorServer(const wxString& scheme, const wxString& host, unsigned short port)
{
    std::lock_guard<std::mutex> lock(s_lock);
    s_scheme = scheme;
    s_host = host;
    s_port = port;
}

void SetVendorAuthorities(const std::string& file)
{
    std::lock_guard<std::mutex> lock(s_lock);
    s_authorities = file;
}

VendorFetch FetchVendorRequest(const wxString& pathAndQuery, std::string& body, size_t limit)
{
    return FetchVendorAddress(VendorAddress(pathAndQuery), body, limit);
}

VendorFetch FetchVendorAddress(const wxString& address, std::string& body, size_t limit)
{
    body.clear();
    CHttpRequest request;
    request.address = address.utf8_string();
    request.timeoutSeconds = GetRemoteTimeout();
    request.limit = limit;
    request.headers.push_back("Content-type: text/html; charset=utf-8");
    {
        std::lock_guard<std::mutex> lock(s_lock);
        // https only when the vendor is reached over it: an http build never
        // follows an address into TLS it was not set up for, and the other
        // way round the certificate is always checked.
        request.allowHttps = s_scheme == "https";
        request.authorityFile = s_authorities;
    }
    CHttpAnswer answer = FetchHttp(request);
    if (answer.outcome == HttpFetch::Ok)
    {
        body = std::move(answer.body);
        return VendorFetch::Ok;
    }
    return answer.connected ? VendorFetch::Failed : VendorFetch::NoConnection;
}

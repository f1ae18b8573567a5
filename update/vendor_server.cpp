// The vendor web server's address and the one way its answers are read.
#include "update/vendor_server.h"

#include <atomic>
#include <memory>

#include <wx/protocol/http.h>

#include "storage/http_transfer.h"

#include "update/vendor_settings.h"

namespace
{

// Keeps the current server's host, port and time-out, and runs GET requests with them. Later
// addresses and requests pick up what the setters store, while VendorSiteAddress stays on the
// build's constants. FetchVendorRequest connects the caller's client, asks for the path and then
// reads the body; FetchVendorAddress takes a full address and uses only the stored time-out.
wxString s_host = kVendorHost;
unsigned short s_port = kVendorPort;
// Read by the update check's worker thread.
std::atomic<int> s_timeoutSeconds{kVendorTimeoutSeconds};

wxString AddressOn(const wxString& host, unsigned short port, const wxString& pathAndQuery)
{
    wxString address = "http://" + host;
    if (port != 80)
        address << ":" << port;
    return address + pathAndQuery;
}

bool IsSuccess(const wxHTTP& http)
{
    const int status = http.GetResponse();
    return status >= 200 && status < 300;
}

} // namespace

wxString VendorHost()
{
    return s_host;
}

unsigned short VendorPort()
{
    return s_port;
}

wxString VendorAddress(const wxString& pathAndQuery)
{
    return AddressOn(s_host, s_port, pathAndQuery);
}

wxString VendorSiteAddress(const wxString& path)
{
    return AddressOn(kVendorHost, kVendorPort, path);
}

void SetVendorServer(const wxString& host, unsigned short port)
{
    s_host = host;
    s_port = port;
}

int GetVendorTimeout()
{
    return s_timeoutSeconds;
}

void SetVendorTimeout(int seconds)
{
    s_timeoutSeconds = seconds;
}

// FetchVendorRequest does not call this, so a caller that wants the header and time-out on its
// client does so first.
void PrepareVendorClient(wxHTTP& http)
{
    http.SetHeader("Content-type", "text/html; charset=utf-8");
    http.SetTimeout(s_timeoutSeconds);
}

VendorFetch FetchVendorRequest(wxHTTP& http, const wxString& pathAndQuery, std::string& body,
                               size_t limit)
{
    // The client connects when the request is made; a connection error is
    // told apart from a bad answer by the error it leaves behind.
    if (!http.Connect(s_host, s_port))
        return VendorFetch::NoConnection;
    std::unique_ptr<wxInputStream> stream(http.GetInputStream(pathAndQuery));
    // This has to come before the next test, which would report the same missing stream as Failed.
    if (!stream && http.GetError() == wxPROTO_CONNERR)
        return VendorFetch::NoConnection;
    if (!stream || http.GetError() != wxPROTO_NOERR || !IsSuccess(http))
        return VendorFetch::Failed;
    return ReadHttpBody(http, body, s_timeoutSeconds, limit) ? VendorFetch::Ok
                                                                  : VendorFetch::Failed;
}

VendorFetch FetchVendorAddress(const wxString& address, std::string& body, size_t limit)
{
    // Every outcome but Ok becomes Failed, so NoConnection is never returned here.
    return FetchHttpAddress(address, body, s_timeoutSeconds, limit) == HttpFetch::Ok
               ? VendorFetch::Ok
               : VendorFetch::Failed;
}

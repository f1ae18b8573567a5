// The vendor web server's address and the one way its answers are read.
#include "update/vendor_server.h"

#include <memory>

#include <wx/protocol/http.h>
#include <wx/url.h>

#include "update/vendor_settings.h"

namespace
{

wxString s_host = kVendorHost;
unsigned short s_port = kVendorPort;

wxString AddressOn(const wxString& host, unsigned short port, const wxString& pathAndQuery)
{
    wxString address = "http://" + host;
    if (port != 80)
        address << ":" << port;
    return address + pathAndQuery;
}

// Reads the body to its end; a body longer than the limit or shorter than
// its announced length is not the answer the server meant to send.
VendorFetch ReadBody(wxInputStream& stream, const wxHTTP& http, std::string& body, size_t limit)
{
    body.clear();
    char buffer[16384];
    while (true)
    {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        body.append(buffer, got);
        if (body.size() > limit)
            return VendorFetch::Failed;
        if (got == 0 || stream.GetLastError() != wxSTREAM_NO_ERROR)
            break;
    }
    if (stream.GetLastError() == wxSTREAM_READ_ERROR)
        return VendorFetch::Failed;
    unsigned long announced = 0;
    if (http.GetHeader("Content-Length").ToULong(&announced) && body.size() < announced)
        return VendorFetch::Failed;
    return VendorFetch::Ok;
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

void PrepareVendorClient(wxHTTP& http)
{
    http.SetHeader("Content-type", "text/html; charset=utf-8");
    http.SetTimeout(kVendorTimeoutSeconds);
}

VendorFetch FetchVendorRequest(wxHTTP& http, const wxString& pathAndQuery, std::string& body,
                               size_t limit)
{
    // The client connects when the request is made; a connection error is
    // told apart from a bad answer by the error it leaves behind.
    if (!http.Connect(s_host, s_port))
        return VendorFetch::NoConnection;
    std::unique_ptr<wxInputStream> stream(http.GetInputStream(pathAndQuery));
    if (!stream && http.GetError() == wxPROTO_CONNERR)
        return VendorFetch::NoConnection;
    if (!stream || http.GetError() != wxPROTO_NOERR || !IsSuccess(http))
        return VendorFetch::Failed;
    return ReadBody(*stream, http, body, limit);
}

VendorFetch FetchVendorAddress(const wxString& address, std::string& body, size_t limit)
{
    wxURL url(address);
    if (url.GetError() != wxURL_NOERR || url.GetScheme().Lower() != "http")
        return VendorFetch::Failed;
    url.GetProtocol().SetTimeout(kVendorTimeoutSeconds);
    std::unique_ptr<wxInputStream> stream(url.GetInputStream());
    const auto* http = wxDynamicCast(&url.GetProtocol(), wxHTTP);
    if (!stream || !http || !IsSuccess(*http))
        return VendorFetch::Failed;
    return ReadBody(*stream, *http, body, limit);
}

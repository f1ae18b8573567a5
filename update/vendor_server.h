// Where the vendor web server is, and fetching one answer from it with the
// time-out every vendor request keeps.
#pragma once

#include <string>

#include <wx/string.h>

class wxHTTP;

constexpr int kVendorTimeoutSeconds = 10;

wxString VendorHost();
unsigned short VendorPort();
// "http://" + host (with ":port" unless it is 80) + path and query.
wxString VendorAddress(const wxString& pathAndQuery);
// The same on the vendor's own server as the build names it, whatever
// SetVendorServer chose: the address the user is shown.
wxString VendorSiteAddress(const wxString& path);
// Points every request at another server: the tests' own, on a free port.
void SetVendorServer(const wxString& host, unsigned short port);

// Sets up a client the way every vendor request sends: the content-type
// header and the time-out.
void PrepareVendorClient(wxHTTP& http);

enum class VendorFetch
{
    Ok,
    NoConnection, // the server could not be reached
    Failed,       // error status, no body, a body cut short or over the limit
};

// GET of path and query through `http`, which is left connected to the
// server; the whole body goes into `body`.
VendorFetch FetchVendorRequest(wxHTTP& http, const wxString& pathAndQuery, std::string& body,
                               size_t limit);
// GET of a full "http://" address through the toolkit's URL reader, with the
// vendor time-out.
VendorFetch FetchVendorAddress(const wxString& address, std::string& body, size_t limit);

// Fetching a document over HTTP and reading answers' bodies.
#include "storage/http_transfer.h"

#include <memory>

#include <wx/protocol/http.h>
#include <wx/url.h>

#include "storage/http_body.h"
#include "storage/socket_io.h"

bool ReadHttpBody(wxHTTP& http, std::string& bytes, int timeoutSeconds, size_t limit)
{
    bytes.clear();
    CHttpBody body(http.GetHeader("Transfer-Encoding"), http.GetHeader("Content-Length"));
    std::string part;
    while (!body.IsComplete())
    {
        part.clear();
        const SocketWait got = ReadSocket(http, part, timeoutSeconds * 1000L);
        if (got == SocketWait::Closed && body.EndsAtClose())
            break;
        if (got != SocketWait::Done || !body.Feed(part.data(), part.size()) ||
            body.Body().size() > limit)
            return false;
    }
    bytes = std::move(body.Body());
    return true;
}

HttpFetch FetchHttpAddress(const wxString& address, std::string& bytes, int timeoutSeconds,
                           size_t limit)
{
    bytes.clear();
    // Only HTTP addresses: the URL class would also fetch other schemes.
    wxURL url(address);
    if (url.GetError() != wxURL_NOERR || url.GetScheme().Lower() != "http" ||
        url.GetServer().empty())
        return HttpFetch::NoAnswer;
    url.GetProtocol().SetTimeout(timeoutSeconds);
    std::unique_ptr<wxInputStream> stream(url.GetInputStream());
    // Only a 2xx answer delivers the document; anything else is a page about
    // the failure.
    auto* http = wxDynamicCast(&url.GetProtocol(), wxHTTP);
    if (!stream || !http || http->GetResponse() < 200 || http->GetResponse() >= 300)
        return HttpFetch::NoAnswer;
    return ReadHttpBody(*http, bytes, timeoutSeconds, limit) ? HttpFetch::Ok : HttpFetch::CutShort;
}

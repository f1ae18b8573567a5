// The HTTP client, over libcurl: framing, lengths, TLS and time limits are
// the library's; what counts as an answer is ours.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/http_transfer.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <wx/string.h>

namespace
{

void StartLibraryOnce()
{
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CTransfer
{
    size_t limit = 0;
    std::string body;
    bool overLimit = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<CTransfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->limit)
    {
        transfer->overLimit = true;
        return 0; // ends the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

struct CEasyDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct CListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

CHttpAnswer FetchHttp(const CHttpRequest& request)
{
    CHttpAnswer answer;
    StartLibraryOnce();
    std::unique_ptr<CURL, CEasyDeleter> curl(curl_easy_init());
    if (!curl)
        return answer;

    CTransfer transfer;
    transfer.limit = request.limit;
    std::unique_ptr<curl_slist, CListDeleter> headers;
    for (const std::string& header : request.headers)
        headers.reset(curl_slist_append(headers.release(), header.c_str()));
    const long timeoutMs = long(request.timeoutSeconds) * 1000L;
    const char* protocols = request.allowHttps ? "http,https" : "http";

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    // No redirects: an answer comes from the address asked, not from
    // wherever a server sends the client.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Worker threads call this too: no signals for name look-ups.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!request.authorityFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, request.authorityFile.c_str());

    const CURLcode result = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    long connects = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    answer.connected = connects > 0 || status != 0;

    // Only a 2xx answer delivers the document; anything else is a page
    // about the failure. One that began and then broke off (a reset, a
    // stall, a lying length, a broken chunk) is not the document either.
    const bool success = status >= 200 && status < 300;
    if (!success)
        return answer;
    if (result != CURLE_OK || transfer.overLimit)
    {
        answer.outcome = HttpFetch::CutShort;
        return answer;
    }
    answer.outcome = HttpFetch::Ok;
    answer.body = std::move(transfer.body);
    return answer;
}

HttpFetch FetchHttpAddress(const wxString& address, std::string& bytes, int timeoutSeconds,
                           size_t limit)
{
    bytes.clear();
    CHttpRequest request;
    request.address = address.utf8_string();
    request.timeoutSeconds = timeoutSeconds;
    request.limit = limit;
    CHttpAnswer answer = FetchHttp(request);
    if (answer.outcome == HttpFetch::Ok)
        bytes = std::move(answer.body);
    return answer.outcome;
}

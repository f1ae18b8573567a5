// The HTTP client, over libcurl: framing, lengths, TLS and time limits are
// the library's; what counts as an answer is ours.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/http_transfer.h"

#include <dlfcn.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <wx/string.h>

namespace
{

// libcurl, with the TLS, Kerberos, LDAP and SSH libraries it brings, is some
// 5 MiB that a window showing a local file never needs: it is loaded at the
// first request instead of with the program.
struct CCurl
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

template <typename F>
bool Find(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Null when the library cannot be loaded; then no request is made.
const CCurl* Curl()
{
    static CCurl curl;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // The soname the program was built against; kept loaded for good.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        loaded = library && Find(library, "curl_global_init", curl.globalInit) &&
                 Find(library, "curl_easy_init", curl.easyInit) &&
                 Find(library, "curl_easy_cleanup", curl.easyCleanup) &&
                 Find(library, "curl_easy_setopt", curl.easySetopt) &&
                 Find(library, "curl_easy_perform", curl.easyPerform) &&
                 Find(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                 Find(library, "curl_slist_append", curl.slistAppend) &&
                 Find(library, "curl_slist_free_all", curl.slistFreeAll) &&
                 curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!loaded)
            std::fprintf(stderr, "Scribbix: the HTTP library could not be loaded: %s\n",
                         library ? "a function is missing" : dlerror());
    });
    return loaded ? &curl : nullptr;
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
    void operator()(CURL* handle) const { Curl()->easyCleanup(handle); }
};
struct CListDeleter
{
    void operator()(curl_slist* list) const { Curl()->slistFreeAll(list); }
};

} // namespace

CHttpAnswer FetchHttp(const CHttpRequest& request)
{
    CHttpAnswer answer;
    const CCurl* library = Curl();
    if (!library)
        return answer;
    std::unique_ptr<CURL, CEasyDeleter> curl(library->easyInit());
    if (!curl)
        return answer;

    CTransfer transfer;
    transfer.limit = request.limit;
    std::unique_ptr<curl_slist, CListDeleter> headers;
    for (const std::string& header : request.headers)
        headers.reset(library->slistAppend(headers.release(), header.c_str()));
    const long timeoutMs = long(request.timeoutSeconds) * 1000L;
    const char* protocols = request.allowHttps ? "http,https" : "http";

    CURL* c = curl.get();
    library->easySetopt(c, CURLOPT_URL, request.address.c_str());
    library->easySetopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    // No redirects: an answer comes from the address asked, not from
    // wherever a server sends the client.
    library->easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    library->easySetopt(c, CURLOPT_HTTPGET, 1L);
    if (request.endOnlyOnStall)
    {
        // Less than 1 KiB a second over the whole time-out, headers
        // included (they move no body), ends it; a steady body may take
        // as long as it needs.
        library->easySetopt(c, CURLOPT_LOW_SPEED_LIMIT, 1024L);
        library->easySetopt(c, CURLOPT_LOW_SPEED_TIME, long(request.timeoutSeconds));
    }
    else
    {
        library->easySetopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    }
    library->easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Worker threads call this too: no signals for name look-ups.
    library->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    // A body announced as longer than the limit is refused before it comes.
    if (request.limit < std::numeric_limits<curl_off_t>::max())
        library->easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limit));
    library->easySetopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    library->easySetopt(c, CURLOPT_WRITEDATA, &transfer);
    if (headers)
        library->easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!request.authorityFile.empty())
        library->easySetopt(c, CURLOPT_CAINFO, request.authorityFile.c_str());

    const CURLcode result = library->easyPerform(c);
    long status = 0;
    library->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    long connects = 0;
    library->easyGetinfo(c, CURLINFO_NUM_CONNECTS, &connects);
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
    request.endOnlyOnStall = true;
    request.limit = limit;
    CHttpAnswer answer = FetchHttp(request);
    if (answer.outcome == HttpFetch::Ok)
        bytes = std::move(answer.body);
    return answer.outcome;
}

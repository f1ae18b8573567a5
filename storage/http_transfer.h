// Every HTTP exchange the program makes (remote documents and the vendor web
// server alike) is one GET through this client: the vendor's small requests
// with one deadline for the whole exchange, documents ended by a stall.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

class wxString;

enum class HttpFetch
{
    Ok,
    NoAnswer, // not a fetchable address, no connection, or no 2xx answer in time
    CutShort, // a 2xx answer whose body did not end as announced, or too long
};

struct CHttpRequest
{
    std::string address;        // a full "http://" or "https://" address
    bool allowHttps = false;    // remote documents are "http:" only
    int timeoutSeconds = 10;    // from the first connect to the last byte
    // Documents: no deadline on the whole exchange; it ends once less than
    // 1 KiB a second of body has come for timeoutSeconds (a stall, a drip,
    // headers that never end).
    bool endOnlyOnStall = false;
    size_t limit = std::numeric_limits<size_t>::max();
    std::vector<std::string> headers; // "Name: value" lines sent with the request
    std::string authorityFile; // certificates trusted besides the system's, or empty
};

struct CHttpAnswer
{
    HttpFetch outcome = HttpFetch::NoAnswer;
    bool connected = false; // a connection to the server was made
    std::string body;       // the whole body, only when the outcome is Ok
};

// Whatever the server does (resets, closes, stays silent, drips, sends
// endless headers or an endless body), the exchange ends by the deadline,
// or for a document within one time-out of the server's stall or drip (an
// endless body fast enough ends at the limit).
// A body counts only when it ends as announced: after its length, at its last
// chunk, or, with neither, where the server closes the connection cleanly.
CHttpAnswer FetchHttp(const CHttpRequest& request);

// GET of a full "http://" address (port and query included) for a
// document, ended only by a stall or drip of `timeoutSeconds`; the body of a
// 2xx answer goes into `bytes`.
HttpFetch FetchHttpAddress(const wxString& address, std::string& bytes, int timeoutSeconds,
                           size_t limit = std::numeric_limits<size_t>::max());

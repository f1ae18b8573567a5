// Fetching a document over HTTP: the one way an answer's body is read, for
// remote documents and the vendor web server alike.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

class wxHTTP;
class wxString;

enum class HttpFetch
{
    Ok,
    NoAnswer, // not an "http:" address, no connection, or no 2xx answer in time
    CutShort, // a 2xx answer whose body did not end as announced, or too long
};

// Reads the body of an answer whose headers `http` has read. It counts only
// when it ends as announced: after its length, at its last chunk, or, with
// neither, where the server closes the connection cleanly; and when it is no
// longer than `limit`. A body that stops short, stalls for `timeoutSeconds`
// or breaks off would otherwise pass for the whole document.
bool ReadHttpBody(wxHTTP& http, std::string& bytes, int timeoutSeconds,
                  size_t limit = std::numeric_limits<size_t>::max());

// GET of a full "http://" address (port and query included) through the
// toolkit's URL reader; the body of a 2xx answer goes into `bytes`.
HttpFetch FetchHttpAddress(const wxString& address, std::string& bytes, int timeoutSeconds,
                           size_t limit = std::numeric_limits<size_t>::max());

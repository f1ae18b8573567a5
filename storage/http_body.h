// How an HTTP body ends: after Content-Length bytes, at its last chunk, or,
// with neither, when the server closes the connection. A body that stops
// anywhere else was cut short.
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

class CHttpBody
{
public:
    // From the answer's Transfer-Encoding and Content-Length header values
    // (empty when absent).
    CHttpBody(const wxString& transferEncoding, const wxString& contentLength);

    // Takes the next bytes of the body as they came; false once the framing
    // is broken (a bad length or chunk size).
    bool Feed(const char* data, size_t size);
    // Nothing more belongs to the body.
    bool IsComplete() const { return m_state == State::Done; }
    // The server closed the connection here: true when that is where the
    // body ends (after the last chunk, its trailer may be left unfinished).
    bool EndsAtClose() const
    {
        return m_state == State::UntilClose || m_state == State::Trailer || IsComplete();
    }
    bool IsBroken() const { return m_state == State::Broken; }

    // The body, without the chunk framing.
    std::string& Body() { return m_body; }

private:
    enum class State
    {
        UntilClose, // no length given: the body is all the server sends
        Length,     // m_left more bytes
        ChunkSize,  // reading a chunk-size line
        ChunkData,  // m_left more bytes of a chunk
        ChunkEnd,   // the CR LF after a chunk's data
        Trailer,    // header lines after the last chunk, up to an empty one
        Done,
        Broken
    };

    bool FeedChunked(const char* data, size_t size);
    // Takes one line of chunk framing (without its line end).
    void TakeLine(const std::string& line);

    State m_state;
    unsigned long long m_left = 0;
    std::string m_line; // framing line gathered so far
    std::string m_body;
};

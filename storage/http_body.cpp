// Framing of HTTP bodies: Content-Length, chunked transfer coding, or the end
// of the connection.
#include "storage/http_body.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <wx/arrstr.h>

namespace
{

// Accepts the whole text as a number or fails. The first character is checked because strtoull
// would skip leading blanks and take a sign, turning "-1" into a huge value.
bool ParseNumber(const std::string& text, int base, unsigned long long& value)
{
    const auto first = static_cast<unsigned char>(text.empty() ? ' ' : text[0]);
    if (!(base == 16 ? std::isxdigit(first) : std::isdigit(first)))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text.c_str(), &end, base);
    // errno catches a value too large for the type, the end pointer trailing characters such as
    // the "x" in "12x".
    return errno == 0 && *end == '\0';
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

CHttpBody::CHttpBody(const wxString& transferEncoding, const wxString& contentLength)
    : m_state(State::UntilClose)
{
    // Chunked is always the last coding when it is there; a server that
    // sends it is believed whatever the request's version.
    const wxString codings = transferEncoding.Lower().Trim().Trim(false);
    // Without a comma AfterLast() gives the whole text, so "chunked" and "gzip, chunked" both
    // match.
    if (codings.AfterLast(',').Trim(false) == "chunked")
    {
        m_state = State::ChunkSize;
        return;
    }
    // Any other coding overrides the length, and the body then runs until the connection closes.
    if (!transferEncoding.empty() || contentLength.empty())
        return;
    // Several equal values may come folded into one ("12, 12").
    unsigned long long length = 0;
    bool first = true;
    // The null escape character turns off backslash escaping in wxSplit. "12, 12" yields 12, while
    // "12, 13" breaks the body.
    for (const wxString& part : wxSplit(contentLength, ',', '\0'))
    {
        unsigned long long value = 0;
        if (!ParseNumber(Trimmed(part.ToStdString()), 10, value) || (!first && value != length))
        {
            m_state = State::Broken;
            return;
        }
        length = value;
        first = false;
    }
    // A zero length is done at once, since no data may ever arrive to finish it.
    m_left = length;
    m_state = length == 0 ? State::Done : State::Length;
}

// Takes the body in pieces cut at any point. False means the framing is broken, and it stays so
// for later calls.
bool CHttpBody::Feed(const char* data, size_t size)
{
    switch (m_state)
    {
    case State::UntilClose:
        m_body.append(data, size);
        return true;
    case State::Length:
    {
        // Whatever follows the announced length is not the document's.
        const size_t take = size_t(std::min<unsigned long long>(m_left, size));
        m_body.append(data, take);
        m_left -= take;
        if (m_left == 0)
            m_state = State::Done;
        return true;
    }
    case State::Done:
        return true;
    case State::Broken:
        return false;
    default:
        return FeedChunked(data, size);
    }
}

// For "3\r\nabc\r\n0\r\n\r\n" the size line sets m_left to 3, "abc" is stored, the empty line
// closes the chunk, 0 leads to the trailer and the last empty line ends the body.
bool CHttpBody::FeedChunked(const char* data, size_t size)
{
    const char* end = data + size;
    while (data < end && m_state != State::Done && m_state != State::Broken)
    {
        if (m_state == State::ChunkData)
        {
            // Compared in the wider type, so a huge m_left is not cut short; the result never
            // exceeds the bytes at hand.
            const size_t take = size_t(std::min<unsigned long long>(m_left, size_t(end - data)));
            m_body.append(data, take);
            data += take;
            m_left -= take;
            if (m_left == 0)
                m_state = State::ChunkEnd;
            continue;
        }
        const char* newline = std::find(data, end, '\n');
        // An unfinished line waits in m_line for the next piece: "1" and then "0\r\n" make "10", a
        // chunk of 16 bytes.
        m_line.append(data, newline);
        // Keeps a line that never ends from growing without limit.
        if (m_line.size() > 8192)
        {
            m_state = State::Broken;
            break;
        }
        if (newline == end)
            break;
        data = newline + 1;
        if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
        const std::string line = std::move(m_line);
        // A moved-from string has no guaranteed content, and the next line must start empty.
        m_line.clear();
        TakeLine(line);
    }
    return m_state != State::Broken;
}

void CHttpBody::TakeLine(const std::string& line)
{
    switch (m_state)
    {
    case State::ChunkSize:
    {
        // Chunk extensions after ";" carry nothing for us.
        const std::string size = Trimmed(line.substr(0, line.find(';')));
        if (!ParseNumber(size, 16, m_left))
        {
            m_state = State::Broken;
            return;
        }
        m_state = m_left == 0 ? State::Trailer : State::ChunkData;
        return;
    }
    case State::ChunkEnd:
        // Only a line break may follow the chunk's data; anything else means the size did not
        // match.
        m_state = line.empty() ? State::ChunkSize : State::Broken;
        return;
    case State::Trailer:
        // Trailer fields are dropped; the empty line after them ends the body.
        if (line.empty())
            m_state = State::Done;
        return;
    default:
        return;
    }
}

// Chunked plain substring search and the Replace All planner.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/text_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace
{

// Lower case as towlower gives it under a UTF-8 locale, whatever locale the
// program was started in: under "C" it folds A to Z alone, and "ÄPFEL"
// would never match "äpfel".
class CCaseFold
{
public:
    static const CCaseFold& Get()
    {
        static const CCaseFold fold;
        return fold;
    }

    uint32_t Lower(uint32_t c) const
    {
        return c < m_table.size() ? m_table[c] : Slow(c);
    }

private:
    CCaseFold() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0)))
    {
        // Every character of the first plane looked up once, so that a long
        // text costs one table read a character; the others are rare.
        m_table.resize(0x10000);
        for (uint32_t c = 0; c < m_table.size(); ++c)
            m_table[c] = static_cast<char16_t>(Slow(c));
    }

    uint32_t Slow(uint32_t c) const
    {
        const wint_t wide = static_cast<wint_t>(c);
        return static_cast<uint32_t>(m_locale ? towlower_l(wide, m_locale) : towlower(wide));
    }

    locale_t m_locale;
    std::vector<char16_t> m_table; // no character of that plane lowers to one beyond it
};

// Lower-casing one character at a time keeps the length, so lowering each
// chunk gives the same text, position for position, as lowering the whole.
wxString Prepare(const wxString& text, bool matchCase)
{
    if (matchCase)
        return text;
    const CCaseFold& fold = CCaseFold::Get();
    wxString lowered;
    lowered.reserve(text.length());
    for (wxUniChar c : text)
        lowered += wxUniChar(fold.Lower(c.GetValue()));
    return lowered;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CountChars(const char* p, size_t size)
{
    size_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += !IsContinuation(p[i]);
    return count;
}

// Writes code point `c` as UTF-8 at `out`; returns the bytes written (1 to 4).
size_t PutCodePointUtf8(char* out, uint32_t c)
{
    if (c < 0x80)
    {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800)
    {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000)
    {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// Eight ASCII bytes lower-cased at once; false, with nothing done, when
// any of them is not ASCII.
bool LowerEightAscii(const char* in, char* out)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t w;
    std::memcpy(&w, in, 8);
    if (w & kHigh)
        return false;
    // A byte's high bit ends up set where it is at least 'A' and not above 'Z'.
    const uint64_t atLeastA = w + 0x3F3F3F3F3F3F3F3Full;
    const uint64_t aboveZ = w + 0x2525252525252525ull;
    w |= (atLeastA & ~aboveZ & kHigh) >> 2;
    std::memcpy(out, &w, 8);
    return true;
}

// Appends well-formed UTF-8 lower-cased a character at a time, as Prepare
// does: the number of characters stays the same.
void AppendLowerUtf8(std::string& out, const char* p, size_t size)
{
    const CCaseFold& fold = CCaseFold::Get();
    char block[4096];
    size_t n = 0;
    size_t i = 0;
    while (i < size)
    {
        if (n > sizeof block - 8)
        {
            out.append(block, n);
            n = 0;
        }
        // ASCII, which most text is, eight bytes at a time and without decoding.
        if (i + 8 <= size && LowerEightAscii(p + i, block + n))
        {
            i += 8;
            n += 8;
            continue;
        }
        const auto lead = static_cast<unsigned char>(p[i]);
        if (lead < 0x80)
        {
            block[n++] = (lead >= 'A' && lead <= 'Z') ? char(lead + 32) : char(lead);
            ++i;
            continue;
        }
        const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        uint32_t cp = lead & (0x7Fu >> len);
        for (size_t k = 1; k < len && i + k < size; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(p[i + k]) & 0x3F);
        i += len;
        n += PutCodePointUtf8(block + n, fold.Lower(cp));
    }
    out.append(block, n);
}

// Calls onMatch with each match starting at or after `from`, each beginning
// after the end of the one before, until it returns false or the text ends.
// The text is searched as UTF-8 bytes: a byte match of well-formed UTF-8
// is a character match, and the widget's text needs no conversion. Each
// piece is searched where it lies; only the few bytes where a match may
// cross from one piece to the next are copied.
template <typename OnMatch>
void ScanForwardUtf8(const CTextSource& source, long from, const wxString& key,
                     const CSearchOptions& options, OnMatch onMatch)
{
    const std::string needle = key.utf8_string();
    const size_t m = needle.size();
    from = std::clamp(from, 0L, source.Length());
    auto find = [&](const char* text, size_t size, size_t at) -> size_t {
        if (at > size || size - at < m)
            return std::string::npos;
        const void* hit = memmem(text + at, size - at, needle.data(), m);
        return hit ? size_t(static_cast<const char*>(hit) - text) : std::string::npos;
    };

    std::string lowered; // the piece lower-cased, when case is ignored
    // The end of the text before the piece, where a match running into the
    // piece may begin: whole characters, fewer than m bytes if it can, none
    // inside a match already found.
    std::string seam;
    size_t seamChars = 0;
    source.ReadUtf8(from, std::max(options.m_chunkSize, long(key.length())),
                    [&](long start, const char* text, size_t size) {
        if (!options.m_matchCase)
        {
            lowered.clear();
            AppendLowerUtf8(lowered, text, size);
            text = lowered.data();
            size = lowered.size();
        }
        size_t next = 0; // no match may begin before this byte of the piece
        const size_t own = seam.size();
        if (own > 0)
        {
            seam.append(text, std::min(size, m - 1));
            const size_t i = find(seam.data(), seam.size(), 0);
            if (i < own)
            {
                if (!onMatch(start - long(seamChars) + long(CountChars(seam.data(), i))))
                    return false;
                next = i + m - own;
            }
        }
        size_t counted = 0;
        long countedChars = start;
        for (size_t i = find(text, size, next); i != std::string::npos; i = find(text, size, next))
        {
            countedChars += long(CountChars(text + counted, i - counted));
            counted = i;
            if (!onMatch(countedChars))
                return false;
            next = i + m;
        }
        // A piece shorter than the needle joins the seam before it.
        const char* tail = text;
        size_t tailSize = size;
        if (size < m - 1 && own > 0)
        {
            tail = seam.data();
            tailSize = seam.size();
            next += own;
        }
        size_t keep = std::max(next, tailSize - std::min(tailSize, m - 1));
        while (keep > next && keep < tailSize && IsContinuation(tail[keep]))
            --keep;
        std::string rest(tail + std::min(keep, tailSize), tail + tailSize);
        seam.swap(rest);
        seamChars = CountChars(seam.data(), seam.size());
        return true;
    });
}

// Calls onMatch with the last match lying wholly before `before`, then with
// the last one lying wholly before that match, and so on.
template <typename OnMatch>
void ScanBackward(const CTextSource& source, long before, const wxString& key,
                  const CSearchOptions& options, OnMatch onMatch)
{
    const size_t m = key.length();
    const long chunk = std::max(options.m_chunkSize, long(m));
    before = std::clamp(before, 0L, source.Length());

    wxString buffer;   // the prepared text from bufferStart on
    long bufferStart = before;
    size_t limit = 0;  // a match must end at or before this index of buffer
    for (;;)
    {
        if (limit >= m)
        {
            const size_t i = buffer.rfind(key, limit - m);
            if (i != wxString::npos)
            {
                if (!onMatch(bufferStart + long(i)))
                    return;
                limit = i;
                continue;
            }
        }
        if (bufferStart == 0)
            return;
        // Only the first m-1 characters can still end a match.
        const size_t keep = std::min(limit, m - 1);
        buffer.erase(keep);
        const long readFrom = std::max(0L, bufferStart - chunk);
        wxString text = Prepare(source.Read(readFrom, bufferStart), options.m_matchCase);
        text += buffer;
        buffer.swap(text);
        limit = keep + size_t(bufferStart - readFrom);
        bufferStart = readFrom;
    }
}

} // namespace

void CTextSource::ReadUtf8(long from, long chunk, const Utf8Piece& piece) const
{
    const long end = Length();
    for (long pos = std::max(0L, from); pos < end; pos += chunk)
    {
        const std::string utf8 = Read(pos, std::min(end, pos + chunk)).utf8_string();
        if (!piece(pos, utf8.data(), utf8.size()))
            return;
    }
}

std::string CTextSource::ReadRangeUtf8(long from, long to) const
{
    return Read(from, to).utf8_string();
}

long FindForward(const CTextSource& source, long from, const wxString& needle,
                 const CSearchOptions& options)
{
    if (needle.empty())
        return from >= 0 && from <= source.Length() ? from : -1;
    long found = -1;
    ScanForwardUtf8(source, from, Prepare(needle, options.m_matchCase), options, [&](long pos) {
        found = pos;
        return false;
    });
    return found;
}

long FindBackward(const CTextSource& source, long before, const wxString& needle,
                  const CSearchOptions& options)
{
    if (needle.empty())
        return before >= 0 && before <= source.Length() ? before : -1;
    long found = -1;
    ScanBackward(source, before, Prepare(needle, options.m_matchCase), options, [&](long pos) {
        found = pos;
        return false;
    });
    return found;
}

std::vector<long> FindAllForReplace(const CTextSource& source, long selFrom, long selTo,
                                    const wxString& needle, bool down,
                                    const CSearchOptions& options)
{
    std::vector<long> matches;
    // An empty needle would match again after every replacement.
    if (needle.empty())
        return matches;
    auto collect = [&](long pos) {
        matches.push_back(pos);
        return true;
    };
    const wxString key = Prepare(needle, options.m_matchCase);
    if (down)
        ScanForwardUtf8(source, selTo, key, options, collect);
    else
    {
        ScanBackward(source, selFrom, key, options, collect);
        std::reverse(matches.begin(), matches.end());
    }
    return matches;
}

void ReplaceInRuns(const CTextSource& source, const std::vector<long>& matches, long needleLength,
                   const wxString& replacement,
                   const std::function<void(const CReplaceRun&)>& apply, long runLength)
{
    const std::string with = replacement.utf8_string();
    CReplaceRun run;
    for (size_t last = matches.size(); last > 0;)
    {
        size_t first = last - 1;
        run.m_to = matches[first] + needleLength;
        while (first > 0 && run.m_to - matches[first - 1] <= runLength)
            --first;
        run.m_from = matches[first];

        // Walks the old text once, counting characters up to each match.
        const std::string old = source.ReadRangeUtf8(run.m_from, run.m_to);
        run.m_text.clear();
        run.m_text.reserve(old.size() + (last - first) * with.size());
        size_t byte = 0;
        long pos = run.m_from;
        auto skipTo = [&](long target) {
            const size_t start = byte;
            for (; pos < target; ++pos)
                do
                    ++byte;
                while (byte < old.size() && IsContinuation(old[byte]));
            return start;
        };
        for (size_t i = first; i < last; ++i)
        {
            const size_t keptFrom = skipTo(matches[i]);
            run.m_text.append(old, keptFrom, byte - keptFrom);
            run.m_text += with;
            skipTo(matches[i] + needleLength);
        }
        apply(run);
        last = first;
    }
}

long CaretAfterReplaceAll(const std::vector<long>& matches, long needleLength,
                          long replacementLength, bool down)
{
    if (matches.empty())
        return 0;
    if (!down)
        return matches.front() + replacementLength;
    const long shift = long(matches.size() - 1) * (replacementLength - needleLength);
    return matches.back() + replacementLength + shift;
}

// Chunked plain substring search and the Replace All planner.
#include "editor/text_search.h"

#include <algorithm>

namespace
{

// Lower-casing one character at a time keeps the length, so lowering each
// chunk gives the same text, position for position, as lowering the whole.
wxString Prepare(const wxString& text, bool matchCase)
{
    return matchCase ? text : text.Lower();
}

// Calls onMatch with each match starting at or after `from`, each beginning
// after the end of the one before, until it returns false or the text ends.
template <typename OnMatch>
void ScanForward(const TextSource& source, long from, const wxString& key,
                 const SearchOptions& options, OnMatch onMatch)
{
    const long end = source.Length();
    const size_t m = key.length();
    const long chunk = std::max(options.chunkSize, long(m));
    from = std::clamp(from, 0L, end);

    wxString buffer;   // the prepared text from bufferStart on
    long bufferStart = from;
    size_t next = 0;   // where, in buffer, the next match may start
    long readPos = from;
    for (;;)
    {
        const size_t i = buffer.find(key, next);
        if (i != wxString::npos)
        {
            if (!onMatch(bufferStart + long(i)))
                return;
            next = i + m;
            continue;
        }
        if (readPos >= end)
            return;
        // Only the last m-1 characters can still begin a match.
        const size_t tail = buffer.length() > m - 1 ? buffer.length() - (m - 1) : 0;
        const size_t drop = std::min(buffer.length(), std::max(next, tail));
        buffer.erase(0, drop);
        bufferStart += long(drop);
        next -= std::min(next, drop);
        const long readEnd = std::min(end, readPos + chunk);
        buffer += Prepare(source.Read(readPos, readEnd), options.matchCase);
        readPos = readEnd;
    }
}

// Calls onMatch with the last match lying wholly before `before`, then with
// the last one lying wholly before that match, and so on.
template <typename OnMatch>
void ScanBackward(const TextSource& source, long before, const wxString& key,
                  const SearchOptions& options, OnMatch onMatch)
{
    const size_t m = key.length();
    const long chunk = std::max(options.chunkSize, long(m));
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
        wxString text = Prepare(source.Read(readFrom, bufferStart), options.matchCase);
        text += buffer;
        buffer.swap(text);
        limit = keep + size_t(bufferStart - readFrom);
        bufferStart = readFrom;
    }
}

} // namespace

long FindForward(const TextSource& source, long from, const wxString& needle,
                 const SearchOptions& options)
{
    if (needle.empty())
        return from >= 0 && from <= source.Length() ? from : -1;
    long found = -1;
    ScanForward(source, from, Prepare(needle, options.matchCase), options, [&](long pos) {
        found = pos;
        return false;
    });
    return found;
}

long FindBackward(const TextSource& source, long before, const wxString& needle,
                  const SearchOptions& options)
{
    if (needle.empty())
        return before >= 0 && before <= source.Length() ? before : -1;
    long found = -1;
    ScanBackward(source, before, Prepare(needle, options.matchCase), options, [&](long pos) {
        found = pos;
        return false;
    });
    return found;
}

std::vector<long> FindAllForReplace(const TextSource& source, long selFrom, long selTo,
                                    const wxString& needle, bool down,
                                    const SearchOptions& options)
{
    std::vector<long> matches;
    // An empty needle would match again after every replacement.
    if (needle.empty())
        return matches;
    auto collect = [&](long pos) {
        matches.push_back(pos);
        return true;
    };
    const wxString key = Prepare(needle, options.matchCase);
    if (down)
        ScanForward(source, selTo, key, options, collect);
    else
    {
        ScanBackward(source, selFrom, key, options, collect);
        std::reverse(matches.begin(), matches.end());
    }
    return matches;
}

void ReplaceInRuns(const TextSource& source, const std::vector<long>& matches, long needleLength,
                   const wxString& replacement, const std::function<void(const ReplaceRun&)>& apply,
                   long runLength)
{
    ReplaceRun run;
    for (size_t last = matches.size(); last > 0;)
    {
        size_t first = last - 1;
        run.to = matches[first] + needleLength;
        while (first > 0 && run.to - matches[first - 1] <= runLength)
            --first;
        run.from = matches[first];

        const wxString old = source.Read(run.from, run.to);
        run.text.clear();
        long copied = run.from;
        for (size_t i = first; i < last; ++i)
        {
            run.text.append(old, size_t(copied - run.from), size_t(matches[i] - copied));
            run.text += replacement;
            copied = matches[i] + needleLength;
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

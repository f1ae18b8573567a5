// Readying a repository page for the HTML window: what the toolkit's parser
// is given is cleaned so that it neither recurses too deep nor spends more
// than linear time on the page's tags.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/prepared_page.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <wx/wxcrt.h>

namespace
{

// The element a prepared page is wrapped in. Any tag of the page whose name
// begins the same is shown as text, so the end tag pairs with its start.
const wchar_t* const kPageElementName = L"SX-PAGE";
const wchar_t* const kPageElementEndName = L"/SX-PAGE";
const wchar_t* const kPageElement = L"<sx-page>";
const wchar_t* const kPageElementEnd = L"</sx-page>";

// The name the HTML window's tag scanner gives the tag opening at `at`: up
// to 255 characters before a ">" or white space, in upper case; an end tag's
// starts with "/".
std::wstring TagName(const std::wstring& text, size_t at)
{
    std::wstring name;
    for (size_t i = at + 1; i < text.size() && name.size() < 255 && text[i] != L'>' &&
                            !wxIsspace(text[i]);
         ++i)
        name += static_cast<wchar_t>(wxToupper(text[i]));
    return name;
}

// Whether the name the tag scanner gives the tag at `at` begins with
// `prefix` (in upper case).
bool TagNameStartsWith(const std::wstring& text, size_t at, const wchar_t* prefix)
{
    for (size_t k = 0; prefix[k]; ++k)
    {
        const size_t i = at + 1 + k;
        if (i >= text.size() || text[i] == L'>' || wxIsspace(text[i]) ||
            static_cast<wchar_t>(wxToupper(text[i])) != prefix[k])
            return false;
    }
    return true;
}

// The first `c` at or after a position, for positions that only grow: each
// search goes on from the last, so a page of many "<" is read once.
class NextOf
{
public:
    NextOf(const std::wstring& text, wchar_t c) : m_text(text), m_c(c) {}

    size_t From(size_t at)
    {
        if (!m_searched || (m_found != std::wstring::npos && m_found < at))
            m_found = m_text.find(m_c, at);
        m_searched = true;
        return m_found;
    }

private:
    const std::wstring& m_text;
    wchar_t m_c;
    bool m_searched = false;
    size_t m_found = std::wstring::npos;
};

// Where the script or style sheet element opening at `at` ends (just after
// the ">" of its end tag), or npos when it is never closed. `closeTag` is
// "/SCRIPT" or "/STYLE".
size_t EndOfRawElement(const std::wstring& text, size_t at, const wchar_t* closeTag,
                       NextOf& nextClose)
{
    for (size_t i = text.find(L"</", at + 1); i != std::wstring::npos;
         i = text.find(L"</", i + 1))
    {
        if (TagNameStartsWith(text, i, closeTag))
        {
            const size_t close = nextClose.From(i);
            return close == std::wstring::npos ? close : close + 1;
        }
    }
    return std::wstring::npos;
}

struct CScannedTag
{
    size_t m_at;  // its "<"
    size_t m_end; // just after its ">"
    bool m_closing;
    size_t m_partner = std::wstring::npos; // the index of the tag it pairs with
};

// The tags as the toolkit's tag scanner lists them, each end tag paired with
// the nearest earlier unpaired start tag of its name, as the scanner pairs
// them, whatever lies between.
std::vector<CScannedTag> ScanTags(const std::wstring& text)
{
    std::vector<CScannedTag> tags;
    std::map<std::wstring, std::vector<size_t>> unpaired;
    for (size_t i = text.find(L'<'); i != std::wstring::npos;)
    {
        // The scanner goes on after the tag's first ">".
        const size_t close = text.find(L'>', i);
        CScannedTag tag{i, close == std::wstring::npos ? text.size() : close + 1,
                        i + 1 < text.size() && text[i + 1] == L'/'};
        const std::wstring name = TagName(text, i);
        if (tag.m_closing)
        {
            auto open = unpaired.find(name.substr(1));
            if (open != unpaired.end() && !open->second.empty())
            {
                tag.m_partner = open->second.back();
                tags[tag.m_partner].m_partner = tags.size();
                open->second.pop_back();
            }
        }
        else
        {
            unpaired[name].push_back(tags.size());
        }
        tags.push_back(tag);
        i = close == std::wstring::npos ? close : text.find(L'<', close + 1);
    }
    return tags;
}

bool IsTagSpace(wchar_t c)
{
    return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t';
}

// Copies the start tag opening at `at` into `out` and returns where it ends,
// reading it as the toolkit reads a tag's name and attributes, where a
// quoted value may hold ">". In `out` those values hold "&gt;" and "&lt;"
// instead (the toolkit decodes them in values), so the tag ends at its first
// ">" for the toolkit's tag scanner too, and the two never disagree on where
// a tag is.
size_t CopyStartTag(const std::wstring& text, size_t at, std::wstring& out)
{
    size_t i = at + 1;
    wchar_t c = 0;
    out += L'<';
    while (i < text.size())
    {
        c = text[i++];
        out += c;
        if (IsTagSpace(c) || c == L'>' || c == L'/')
            break;
    }
    if (c == L'>')
        return i;
    enum
    {
        BeforeName,
        Name,
        BeforeEquals,
        BeforeValue,
        Value
    } state = BeforeName;
    wchar_t quote = 0;
    while (i < text.size())
    {
        c = text[i++];
        const bool quoted = state == Value && quote != 0;
        if (c == L'>' && !quoted)
        {
            out += c;
            break;
        }
        if (quoted && (c == L'>' || c == L'<'))
            out += c == L'>' ? L"&gt;" : L"&lt;";
        else
            out += c;
        switch (state)
        {
        case BeforeName:
            if (!IsTagSpace(c))
                state = Name;
            break;
        case Name:
            if (IsTagSpace(c))
                state = BeforeEquals;
            else if (c == L'=')
                state = BeforeValue;
            break;
        case BeforeEquals:
            if (c == L'=')
                state = BeforeValue;
            else if (!IsTagSpace(c))
                state = Name;
            break;
        case BeforeValue:
            if (!IsTagSpace(c))
            {
                quote = c == L'"' || c == L'\'' ? c : 0;
                state = Value;
            }
            break;
        case Value:
            if ((quote != 0 && c == quote) || (quote == 0 && IsTagSpace(c)))
                state = BeforeName;
            break;
        }
    }
    return i;
}

} // namespace

bool PrepareRepositoryPage(const wxString& body, wxString& page)
{
    page.clear();
    const std::wstring source = body.ToStdWstring();
    // Comments first: the toolkit skips them by rules of its own, so none is
    // left for it. A space stands for each, so no new "<!--" forms.
    std::wstring text;
    text.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        if (source.compare(i, 4, L"<!--") != 0)
        {
            text += source[i];
            continue;
        }
        const size_t close = source.find(L"-->", i + 4);
        if (close == std::wstring::npos)
        {
            text += L"&lt;";
            continue;
        }
        text += L' ';
        i = close + 2;
    }

    std::wstring prepared;
    prepared.reserve(text.size());
    // Positions only grow for each of these three searches.
    NextOf nextClose(text, L'>'), scriptClose(text, L'>'), styleClose(text, L'>');
    // Once an element of a kind is found never closed, none after it is.
    bool scriptsClosed = true, stylesClosed = true;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != L'<')
        {
            prepared += text[i];
            continue;
        }
        const size_t close = nextClose.From(i);
        const bool ours = TagNameStartsWith(text, i, kPageElementName) ||
                          TagNameStartsWith(text, i, kPageElementEndName);
        const bool script = TagNameStartsWith(text, i, L"SCRIPT");
        const bool style = !script && TagNameStartsWith(text, i, L"STYLE");
        size_t end = std::wstring::npos;
        if (script && scriptsClosed)
            scriptsClosed = (end = EndOfRawElement(text, i, L"/SCRIPT", scriptClose)) !=
                            std::wstring::npos;
        else if (style && stylesClosed)
            stylesClosed = (end = EndOfRawElement(text, i, L"/STYLE", styleClose)) !=
                           std::wstring::npos;

        if (close == std::wstring::npos || ours ||
            ((script || style) && end == std::wstring::npos))
        {
            prepared += L"&lt;";
        }
        else if (script || style)
        {
            // Their text is skipped by rules of the toolkit's own: the
            // element goes, a space in its place.
            prepared += L' ';
            i = end - 1;
        }
        else if (text[i + 1] == L'/')
        {
            prepared.append(text, i, close + 1 - i);
            i = close;
        }
        else
        {
            i = CopyStartTag(text, i, prepared) - 1;
        }
    }
    // A "<" after the last ">" opens no tag; the toolkit's versions differ
    // in what they make of it.
    const size_t last = prepared.rfind(L'>');
    const size_t from = last == std::wstring::npos ? 0 : last + 1;
    std::wstring tail;
    for (size_t i = from; i < prepared.size(); ++i)
        tail += prepared[i] == L'<' ? std::wstring(L"&lt;") : std::wstring(1, prepared[i]);
    prepared.resize(from);
    prepared += tail;

    // End tags last. One that closes nothing is skipped by the parser, but
    // pairing it looks back through every tag before it, so a page of them
    // takes the parser minutes: it goes. The parser also leaves no text for
    // an end tag, and an element whose content ends in one takes the next
    // tag of the page for its own child (a row of such elements nests as
    // deep as it is long): a space between two end tags keeps text there.
    // The whole page goes inside one element of a name it cannot hold: the
    // parser finds the end of a list of top-level tags by walking the list
    // each time it adds one, and a page of many takes it minutes.
    std::wstring result = kPageElement;
    result.reserve(prepared.size() + 32);
    size_t copied = 0, afterEndTag = std::wstring::npos;
    for (const CScannedTag& tag : ScanTags(prepared))
    {
        if (!tag.m_closing)
            continue;
        result.append(prepared, copied, tag.m_at - copied);
        copied = tag.m_end;
        if (tag.m_partner == std::wstring::npos)
            continue;
        if (result.size() == afterEndTag)
            result += L' ';
        result.append(prepared, tag.m_at, tag.m_end - tag.m_at);
        afterEndTag = result.size();
    }
    result.append(prepared, copied, std::wstring::npos);
    if (result.size() == afterEndTag)
        result += L' ';
    result += kPageElementEnd;

    if (RepositoryPageDepth(result) > kRepositoryPageDepthLimit)
        return false;
    page = result;
    return true;
}

size_t RepositoryPageDepth(const wxString& page)
{
    const std::vector<CScannedTag> tags = ScanTags(page.ToStdWstring());
    size_t depth = 0, deepest = 0;
    for (const CScannedTag& tag : tags)
    {
        if (tag.m_partner == std::wstring::npos)
            continue;
        if (!tag.m_closing)
            deepest = std::max(deepest, ++depth);
        else
            --depth;
    }
    return deepest;
}

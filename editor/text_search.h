// Plain substring search over a document read in chunks, and the planning of
// Replace All, so that a search costs only the text it passes over.
#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

// A document's text, read a range at a time; positions count characters.
struct TextSource
{
    virtual ~TextSource() = default;
    virtual long Length() const = 0;
    // The text from `from` to `to`, with 0 <= from <= to <= Length().
    virtual wxString Read(long from, long to) const = 0;
};

// A TextSource over a copy of a string.
class StringTextSource : public TextSource
{
public:
    explicit StringTextSource(wxString text) : m_text(std::move(text)) {}
    long Length() const override { return long(m_text.length()); }
    wxString Read(long from, long to) const override
    {
        return m_text.Mid(size_t(from), size_t(to - from));
    }

private:
    wxString m_text;
};

struct SearchOptions
{
    // Without it both texts are compared lower-cased, a character at a time,
    // as wxString::Lower does.
    bool matchCase = false;
    // Characters read at a time; small values only for tests.
    long chunkSize = 256 * 1024;
};

// The first match starting at or after `from`, or -1.
long FindForward(const TextSource& source, long from, const wxString& needle,
                 const SearchOptions& options = {});

// The last match lying wholly before `before`, or -1.
long FindBackward(const TextSource& source, long before, const wxString& needle,
                  const SearchOptions& options = {});

// Every match a Replace All would replace, starting from the selection
// [selFrom, selTo]: forwards, the consecutive non-overlapping matches after
// selTo; backwards, the last match before selFrom, then the last one before
// that match, and so on, so that no search covers text just inserted.
// Positions ascend in both directions. Empty when the needle is empty.
std::vector<long> FindAllForReplace(const TextSource& source, long selFrom, long selTo,
                                    const wxString& needle, bool down,
                                    const SearchOptions& options = {});

// The outcome of a Replace All: the span [from, to) of the old text becomes
// `text`, and the caret ends where the one-at-a-time loop would leave it.
struct ReplacePlan
{
    long count = 0;
    long from = 0;
    long to = 0;
    wxString text;
    long caret = 0;
};

ReplacePlan PlanReplaceAll(const TextSource& source, long selFrom, long selTo,
                           const wxString& needle, const wxString& replacement, bool down,
                           const SearchOptions& options = {});

// Plain substring search over a document read in chunks, and the planning of
// Replace All, so that a search costs only the text it passes over.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// A document's text, read a range at a time; positions count characters.
struct CTextSource
{
    virtual ~CTextSource() = default;
    virtual long Length() const = 0;
    // The text from `from` to `to`, with 0 <= from <= to <= Length().
    virtual wxString Read(long from, long to) const = 0;
    // Hands `piece` the text from `from` to the end as UTF-8, about `chunk`
    // characters at a time, each piece with the position of its first
    // character, until `piece` returns false. A source that holds UTF-8
    // already hands it out without converting it; this one converts Read.
    using Utf8Piece = std::function<bool(long start, const char* text, size_t size)>;
    virtual void ReadUtf8(long from, long chunk, const Utf8Piece& piece) const;
    // The text from `from` to `to` as UTF-8; this one converts Read.
    virtual std::string ReadRangeUtf8(long from, long to) const;
};

// A CTextSource over a copy of a string.
class CStringTextSource : public CTextSource
{
public:
    explicit CStringTextSource(wxString text) : m_text(std::move(text)) {}
    long Length() const override { return long(m_text.length()); }
    wxString Read(long from, long to) const override
    {
        return m_text.Mid(size_t(from), size_t(to - from));
    }

private:
    wxString m_text;
};

struct CSearchOptions
{
    // Without it both texts are compared lower-cased, a character at a time,
    // as wxString::Lower does under a UTF-8 locale, whatever the program's.
    bool m_matchCase = false;
    // Characters read at a time: small enough that the buffers are reused
    // rather than taken afresh from the system, which costs more than the search.
    long m_chunkSize = 16 * 1024;
};

// The first match starting at or after `from`, or -1.
long FindForward(const CTextSource& source, long from, const wxString& needle,
                 const CSearchOptions& options = {});

// The last match lying wholly before `before`, or -1.
long FindBackward(const CTextSource& source, long before, const wxString& needle,
                  const CSearchOptions& options = {});

// Every match a Replace All would replace, starting from the selection
// [selFrom, selTo]: forwards, the consecutive non-overlapping matches after
// selTo; backwards, the last match before selFrom, then the last one before
// that match, and so on, so that no search covers text just inserted.
// Positions ascend in both directions. Empty when the needle is empty.
std::vector<long> FindAllForReplace(const CTextSource& source, long selFrom, long selTo,
                                    const wxString& needle, bool down,
                                    const CSearchOptions& options = {});

// A span [from, to) of the old text and the text that replaces it, as UTF-8.
struct CReplaceRun
{
    long m_from = 0;
    long m_to = 0;
    std::string m_text;
};

// Hands `apply` the replacement of `matches` (ascending, non-overlapping) in
// runs of neighbouring matches, each spanning at most about `runLength`
// characters of old text, the last run first: a run's positions stay valid
// while the runs after it are applied. Small runs keep every copy small.
void ReplaceInRuns(const CTextSource& source, const std::vector<long>& matches, long needleLength,
                   const wxString& replacement,
                   const std::function<void(const CReplaceRun&)>& apply,
                   long runLength = 16 * 1024);

// Where a Replace All of `matches` leaves the caret: after the last
// replacement made, the rightmost forwards and the leftmost backwards.
long CaretAfterReplaceAll(const std::vector<long>& matches, long needleLength,
                          long replacementLength, bool down);

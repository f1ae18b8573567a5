// Chunked search and the Replace All planner, against the plain whole-range
// search and the one-match-at-a-time loop they stand for.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <random>

#include "editor/text_search.h"

namespace
{

// Counts what was read, to show a search reads only what it passes over.
class CountingSource : public CTextSource
{
public:
    explicit CountingSource(const wxString& text) : m_text(text) {}
    long Length() const override { return long(m_text.length()); }
    // Positions count characters, and the character at to is not included. The expectations hold
    // each read to an ordered range inside the text; an empty range is allowed.
    wxString Read(long from, long to) const override
    {
        EXPECT_LE(0, from);
        EXPECT_LE(from, to);
        EXPECT_LE(to, Length());
        // Counts the characters asked for, so text read twice counts twice. That is how repeated
        // reading shows up in the total.
        m_read += to - from;
        return m_text.Mid(size_t(from), size_t(to - from));
    }
    long Read() const { return m_read; }

private:
    wxString m_text;
    // Mutable because Read is const in the interface, yet has to keep the count.
    mutable long m_read = 0;
};

// The toolkit's lower-casing as it is under a UTF-8 locale; the tests'
// own locale is "C", where it folds A to Z alone.
wxString LowerUnderUtf8(const wxString& text)
{
    // Copied into a string because the pointer setlocale returns may no longer be valid after the
    // next call to it. The copy is what puts the caller's locale back below.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const wxString lowered = text.Lower();
    std::setlocale(LC_CTYPE, saved.c_str());
    return lowered;
}

// The search as the whole range, lower-cased at once, would give it.
long ReferenceFind(const wxString& text, long selFrom, long selTo, const wxString& needle,
                   bool down, bool matchCase)
{
    // The selection itself lies in neither range: forwards begins at its end, backwards stops at
    // its start. With no selection both ends are the caret.
    wxString range = down ? text.Mid(size_t(selTo)) : text.Left(size_t(selFrom));
    wxString key = needle;
    if (!matchCase)
    {
        // Text and needle are folded the same way, one character for one character, so an index
        // into the folded range is also an index into the text.
        range = LowerUnderUtf8(range);
        key = LowerUnderUtf8(key);
    }
    if (down)
    {
        const size_t i = range.find(key);
        // The range was cut off at selTo, so its indexes start there and selTo is added back. The
        // backward range starts at 0 and needs no such shift.
        return i == wxString::npos ? -1 : selTo + long(i);
    }
    // The lengths are unsigned: without this check the subtraction below would wrap round to a
    // huge start position when the range is shorter than the needle.
    if (range.length() < key.length())
        return -1;
    // The second argument is the last place a match may start, here the last one where the key
    // still fits. For "abcd" with the caret at 3 and the needle "bcd", the range is "abc" and only
    // 0 can be tried, so the result is -1.
    const size_t i = range.rfind(key, range.length() - key.length());
    return i == wxString::npos ? -1 : long(i);
}

// What the loop leaves behind. The caret stays 0 when nothing was replaced, and callers compare it
// only when the count is not zero.
struct LoopResult
{
    wxString text;
    long count = 0;
    long caret = 0;
};

// Replace All as a loop of find and replace on a string. Backwards, each
// search ends where the previous match began.
LoopResult ReferenceReplaceAll(wxString text, long selFrom, long selTo, const wxString& needle,
                               const wxString& replacement, bool down, bool matchCase)
{
    LoopResult result;
    long from = selFrom, to = selTo;
    // Ends when a search finds nothing. The needle must not be empty: an empty one is found at
    // each search, and the loop would not end.
    for (;;)
    {
        const long found = ReferenceFind(text, from, to, needle, down, matchCase);
        if (found < 0)
            break;
        text.replace(size_t(found), needle.length(), replacement);
        ++result.count;
        result.caret = found + long(replacement.length());
        // Keeps inserted text out of later searches. Forwards, "a a" with "a" replaced by "aa"
        // matches at 0, goes on from 2 in "aa a", matches at 3 and leaves the caret at 5.
        // Backwards, the next range ends where this match began, so "aab" with "ab" replaced by
        // "b" becomes "ab" and that new "ab" is not matched.
        from = to = down ? result.caret : found;
    }
    result.text = text;
    return result;
}

// Draws from a small alphabet so that short needles turn up often in short texts, in both cases
// and across line breaks. The result depends only on the generator's state and the length.
wxString RandomText(std::mt19937& rng, size_t length)
{
    // With letters whose lower case is shorter or longer in UTF-8 (the
    // capital sharp s and the Kelvin sign), and one beyond the first plane.
    static const wchar_t alphabet[] = L"abAB\n\xc4\xe4\u1e9e\xdf\u212ak\U00010400\U00010428";
    // Indexes 0 to 12 cover the thirteen characters and leave out the terminating null. The bound
    // has to change together with the alphabet.
    std::uniform_int_distribution<size_t> pick(0, 12);
    wxString text;
    for (size_t i = 0; i < length; ++i)
        text += alphabet[pick(rng)];
    return text;
}

// The planner's counterpart of LoopResult, with the caret worked out from the matches instead of
// being tracked replacement by replacement.
struct Replaced
{
    wxString text;
    long count = 0;
    long caret = 0;
};

// Replace All as the window does it: the matches, then the runs applied.
Replaced ReplaceAll(const wxString& text, long selFrom, long selTo, const wxString& needle,
                    const wxString& replacement, bool down, const CSearchOptions& options,
                    long runLength)
{
    Replaced result;
    result.text = text;
    // Reads the original text throughout, while the replacements go into the copy in result.text.
    // Matches and runs are therefore both positions in the original.
    const CStringTextSource source(text);
    const std::vector<long> matches =
        FindAllForReplace(source, selFrom, selTo, needle, down, options);
    // One past the end of the text, so the first run passes the order check even when it reaches
    // the very end.
    long lastFrom = long(text.length()) + 1;
    ReplaceInRuns(
        source, matches, long(needle.length()), replacement,
        [&](const CReplaceRun& run) {
            EXPECT_LE(run.m_to, lastFrom) << "runs come last first";
            lastFrom = run.m_from;
            // Original positions fit the partly changed copy only because runs come last first: a
            // replacement shifts just the text behind it, and what is still to be replaced lies
            // before it. The positions count characters, so the run's UTF-8 text is decoded before
            // it goes in.
            result.text.replace(size_t(run.m_from), size_t(run.m_to - run.m_from),
                                wxString::FromUTF8(run.m_text));
        },
        runLength);
    result.count = long(matches.size());
    result.caret = CaretAfterReplaceAll(matches, long(needle.length()),
                                        long(replacement.length()), down);
    return result;
}

} // namespace

TEST(TextSearch, FindCases)
{
    struct Case
    {
        const char* why;
        const wchar_t* text;
        long selFrom, selTo;
        const wchar_t* needle;
        bool down, matchCase;
        // Where the match starts, counted in characters from the start of the text, or -1 for no
        // match.
        long expected;
    } cases[] = {
        {"forwards from the selection end", L"word word word", 0, 4, L"word", true, true, 5},
        {"forwards: only before the caret, no wrap-around", L"word and", 5, 5, L"word", true, true, -1},
        {"backwards: a match ending at the caret is found", L"a word", 6, 6, L"word", false, true, 2},
        {"backwards from a selected match finds the previous", L"word word", 5, 9, L"word", false, true, 0},
        {"backwards: only after the caret, no wrap-around", L"and word", 3, 3, L"word", false, true, -1},
        {"backwards: a match straddling the start is not found", L"abcd", 3, 3, L"bcd", false, true, -1},
        {"ignoring case, upper-case needle finds lower text", L"x Hello", 0, 0, L"HELLO", true, false, 2},
        {"matching case, it does not", L"x Hello", 0, 0, L"HELLO", true, true, -1},
        {"a match at the very end", L"abc", 0, 0, L"bc", true, true, 1},
        {"a match at the very start, backwards", L"abc", 3, 3, L"ab", false, true, 0},
        {"the caret at the end finds nothing forwards", L"abc", 3, 3, L"c", true, true, -1},
        {"the caret at the start finds nothing backwards", L"abc", 0, 0, L"a", false, true, -1},
        {"a needle spanning a line break", L"a\nb", 0, 0, L"a\nb", true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const CStringTextSource source{wxString(c.text)};
        CSearchOptions options;
        options.m_matchCase = c.matchCase;
        // Each direction takes only one end of the selection. For "word word" with 5 to 9
        // selected, the backward search gets 5 as its limit and finds the match at 0, not the
        // selected one.
        const long found = c.down ? FindForward(source, c.selTo, c.needle, options)
                                  : FindBackward(source, c.selFrom, c.needle, options);
        EXPECT_EQ(c.expected, found);
    }
}

// Matches that straddle the chunk boundaries, at every chunk size.
TEST(TextSearch, ChunkedSearchEqualsWholeRangeSearch)
{
    // A fixed seed gives the same rounds on each run, so the round number in the trace is enough
    // to find a failing case again.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round)
    {
        const wxString text = RandomText(rng, rng() % 60);
        const wxString needle = RandomText(rng, 1 + rng() % 4);
        const long length = long(text.length());
        // Taken modulo length + 1 so that the position after the last character can come up too.
        // The two positions are put in order below, as selFrom must not exceed selTo.
        const long a = length ? long(rng() % (length + 1)) : 0;
        const long b = length ? long(rng() % (length + 1)) : 0;
        const long selFrom = std::min(a, b), selTo = std::max(a, b);
        const CStringTextSource source(text);
        // The small sizes are shorter than many of the needles, which have one to four characters,
        // so a match can span several chunks. The last size holds any of these texts, at most 59
        // characters, in one chunk.
        for (long chunk : {1L, 2L, 3L, 5L, 256L * 1024})
            for (bool matchCase : {false, true})
            {
                CSearchOptions options{matchCase, chunk};
                SCOPED_TRACE(testing::Message() << "round " << round << " chunk " << chunk);
                EXPECT_EQ(ReferenceFind(text, selFrom, selTo, needle, true, matchCase),
                          FindForward(source, selTo, needle, options));
                EXPECT_EQ(ReferenceFind(text, selFrom, selTo, needle, false, matchCase),
                          FindBackward(source, selFrom, needle, options));
            }
    }
}

// The text is sixteen copies of one character and then an e acute; the needle is one character and
// the same e acute. Only the last copy, at 15, stands before the accent, so a match is at 15 or
// nowhere: 'A' and 'a' give 15, 'A' and 'B' give -1.
TEST(TextSearch, IgnoringCaseFoldsEveryAsciiCharacterAsLowerDoes)
{
    // Long runs of one character go through the eight-bytes-at-a-time path.
    for (int c = 1; c < 128; ++c)
        for (int d = 1; d < 128; ++d)
        {
            if (c == '\n' || d == '\n')
                continue;
            const CStringTextSource source(wxString(wxUniChar(c), 16) + L"\u00e9");
            const long expected =
                wxString(wxUniChar(c)).Lower() == wxString(wxUniChar(d)).Lower() ? 15 : -1;
            ASSERT_EQ(expected, FindForward(source, 0, wxString(wxUniChar(d)) + L"\u00e9"))
                << "text of " << c << ", needle of " << d;
        }
}

TEST(TextSearch, IgnoringCaseFoldsEveryLetterAsLowerDoesUnderUtf8)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* needle;
        long expected;
    } cases[] = {
        {L"Das \u00c4PFEL", L"\u00e4pfel", 4},
        {L"Das \u00e4pfel", L"\u00c4PFEL", 4},
        {L"l'\u00c9COLE", L"\u00e9cole", 2},
        {L"kein \u00c4rger", L"\u00e4rger", 5},
        {L"\u03a9mega", L"\u03c9mega", 0},
        {L"\u041c\u041e\u0421\u041a\u0412\u0410", L"\u043c\u043e\u0441\u043a\u0432\u0430", 0},
        {L"x \U00010400 y", L"\U00010428 Y", 2},
        // Lower-casing makes this one shorter in UTF-8: what follows keeps its place.
        {L"\u1e9e\u212a \u00c4", L"\u00e4", 3},
    };
    for (const auto& c : cases)
    {
        const CStringTextSource source{wxString(c.text)};
        EXPECT_EQ(c.expected, FindForward(source, 0, c.needle)) << wxString(c.needle);
        // Each text holds a single match, so searching back from the end must arrive at the same
        // position as searching forwards.
        EXPECT_EQ(c.expected, FindBackward(source, source.Length(), c.needle)) << wxString(c.needle);
        // Each needle differs from its text in case somewhere, so an exact search has to fail.
        EXPECT_EQ(-1, FindForward(source, 0, c.needle, CSearchOptions{true})) << "matching case";
    }
    // Every character that has a lower case, either way round.
    for (uint32_t c = 0x80; c < 0x20000; ++c)
    {
        // These values are surrogates, which are not characters on their own.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const wxString upper{wxUniChar(c)};
        const wxString lower = LowerUnderUtf8(upper);
        if (lower == upper)
            continue;
        // The leading "x" puts the match at 1, so a result of 0 cannot pass for a right one.
        const CStringTextSource inUpper("x" + upper), inLower("x" + lower);
        ASSERT_EQ(1, FindForward(inUpper, 0, lower)) << std::hex << c;
        ASSERT_EQ(1, FindForward(inLower, 0, upper)) << std::hex << c;
    }
}

TEST(TextSearch, ReadsOnlyWhatItPassesOver)
{
    const wxString text = wxString('x', 1000000) + "needle" + wxString('x', 1000000);
    CSearchOptions options;
    options.m_chunkSize = 1000;

    CountingSource forward(text);
    // The search starts 1000 characters before the needle and so passes over 1006, which at this
    // chunk size takes two chunks: hence the limit of 2000, out of a text of over two million.
    EXPECT_EQ(1000000, FindForward(forward, 999000, "needle", options));
    EXPECT_LE(forward.Read(), 2000);

    CountingSource backward(text);
    // The mirror image: the needle ends at 1000006, again 1000 characters from where the search
    // sets out.
    EXPECT_EQ(1000000, FindBackward(backward, 1001006, "needle", options));
    EXPECT_LE(backward.Read(), 2000);

    // Replace All reads each character about once, not once per match.
    const wxString many = [] {
        wxString s;
        for (int i = 0; i < 10000; ++i)
            s += "ab ";
        return s;
    }();
    CountingSource all(many);
    const std::vector<long> matches = FindAllForReplace(all, 0, 0, "ab", true, options);
    EXPECT_EQ(10000u, matches.size());
    ReplaceInRuns(all, matches, 2, "xyz", [](const CReplaceRun&) {}, 1000);
    // The counter covers both the search and the building of the runs. Three times the 30000
    // characters leaves room for both passes, but not for reading the text anew for each of the
    // 10000 matches.
    EXPECT_LE(all.Read(), 3 * long(many.length()));
}

TEST(ReplaceAll, Cases)
{
    struct Case
    {
        const char* why;
        const wchar_t* text;
        long selFrom, selTo;
        const wchar_t* needle;
        const wchar_t* replacement;
        bool down, matchCase;
        const wchar_t* expected;
        // The caret is a position in the resulting text, behind the replacement made last. In the
        // first row the matches are at 6 and 9; the first replacement moves the second match to 8,
        // and one more character gives 9. In the second row the last one made is at 0, so the
        // caret is 1.
        long count, caret;
    } cases[] = {
        {"forwards from the middle leaves earlier matches", L"ab ab|ab ab", 5, 5, L"ab", L"X",
         true, true, L"ab ab|X X", 2, 9},
        {"backwards from the middle leaves later matches", L"ab ab|ab ab", 5, 5, L"ab", L"X",
         false, true, L"X X|ab ab", 2, 1},
        {"forwards, the replacement holds the search text", L"a a", 0, 0, L"a", L"aa", true,
         true, L"aa aa", 2, 5},
        {"backwards, the replacement holds the search text", L"a a", 3, 3, L"a", L"aa", false,
         true, L"aa aa", 2, 2},
        {"backwards, ignoring case, the replacement holds it", L"xA", 2, 2, L"a", L"bA", false,
         false, L"xbA", 1, 3},
        {"backwards, never a match made with inserted text", L"aab", 3, 3, L"ab", L"b", false,
         true, L"ab", 1, 2},
        {"forwards: non-overlapping, from the left", L"aaaa", 0, 0, L"aa", L"b", true, true,
         L"bb", 2, 2},
        {"backwards: non-overlapping, from the right", L"aaa", 3, 3, L"aa", L"b", false, true,
         L"ab", 1, 2},
        {"a selected match is not replaced forwards", L"ab ab", 0, 2, L"ab", L"X", true, true,
         L"ab X", 1, 4},
        {"ignoring case keeps nothing of the old case", L"Ab aB", 0, 0, L"ab", L"x", true, false,
         L"x x", 2, 3},
        {"no match", L"abc", 0, 0, L"d", L"x", true, true, L"abc", 0, 0},
        {"an empty needle replaces nothing", L"abc", 0, 0, L"", L"x", true, true, L"abc", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CSearchOptions options;
        options.m_matchCase = c.matchCase;
        const Replaced result = ReplaceAll(c.text, c.selFrom, c.selTo, c.needle, c.replacement,
                                           c.down, options, 64 * 1024);
        EXPECT_EQ(wxString(c.expected), result.text);
        EXPECT_EQ(c.count, result.count);
        // Without a match there is no last replacement to put the caret behind, so the row's caret
        // is not compared.
        if (result.count)
        {
            EXPECT_EQ(c.caret, result.caret);
        }
    }
}

TEST(ReplaceAll, EqualsTheOneAtATimeLoop)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round)
    {
        const wxString text = RandomText(rng, rng() % 40);
        const wxString needle = RandomText(rng, 1 + rng() % 3);
        // Zero to three characters, so the replacement may be empty, which makes it a plain
        // deletion, or be shorter or longer than the needle.
        const wxString replacement = RandomText(rng, rng() % 4);
        const long length = long(text.length());
        const long a = length ? long(rng() % (length + 1)) : 0;
        const long b = length ? long(rng() % (length + 1)) : 0;
        for (bool down : {true, false})
            for (bool matchCase : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "round " << round << " down " << down);
                const LoopResult loop = ReferenceReplaceAll(text, std::min(a, b), std::max(a, b),
                                                            needle, replacement, down, matchCase);
                // Runs of one match, of a few, and of everything.
                for (long runLength : {1L, 7L, 1000L})
                {
                    // The same loop result is expected for each run length, as how matches are
                    // gathered into runs must not show in the text, count or caret. The chunk size
                    // of 3 makes the search cross chunk boundaries here as well.
                    const Replaced result =
                        ReplaceAll(text, std::min(a, b), std::max(a, b), needle, replacement,
                                   down, CSearchOptions{matchCase, 3}, runLength);
                    EXPECT_EQ(loop.count, result.count);
                    EXPECT_EQ(loop.text, result.text);
                    if (loop.count)
                    {
                        EXPECT_EQ(loop.caret, result.caret);
                    }
                }
            }
    }
}

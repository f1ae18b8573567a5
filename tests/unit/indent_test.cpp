// Block indent and unindent on the text of a block.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "editor/indent.h"

namespace
{

struct IndentCase
{
    const char* why;
    const wchar_t* block;
    // True adds tabs, false takes them off.
    bool indent;
    const wchar_t* text;
    // The tabs added or removed, not the lines looked at: unindenting three lines of which one
    // starts with spaces gives 2.
    long count;
};

// Every line start in the block counts when indenting, also the one after a final line break:
// "one\ntwo\n" has three, so the count is 3.
const IndentCase kCases[] = {
    {"three whole lines each get a tab", L"one\ntwo\nthree", true, L"\tone\n\ttwo\n\tthree", 3},
    {"a block ending after a line break also indents the next line", L"one\ntwo\n", true,
     L"\tone\n\ttwo\n\t", 3},
    {"an empty block (caret at a line start) gets one tab", L"", true, L"\t", 1},
    {"a part line (caret mid-line) gets one tab", L"ab", true, L"\tab", 1},
    {"tabs already there are kept", L"\tone\n\t\ttwo", true, L"\t\tone\n\t\t\ttwo", 2},
    {"one tab off each line; spaces stay", L"\ta\n\t\tb\n    c", false, L"a\n\tb\n    c", 2},
    {"the first line loses its tab too", L"\tonly", false, L"only", 1},
    {"only a tab: removed", L"\t", false, L"", 1},
    {"an empty block is left alone", L"", false, L"", 0},
    {"a tab not at a line start stays", L"a\tb\n c\t", false, L"a\tb\n c\t", 0},
    {"a line break at the end, then nothing to unindent", L"\ta\n", false, L"a\n", 1},
    {"empty lines in the block get a tab", L"a\n\nb", true, L"\ta\n\t\n\tb", 3},
};

} // namespace

TEST(IndentBlock, Cases)
{
    for (const IndentCase& c : kCases)
    {
        SCOPED_TRACE(c.why);
        const CIndentResult result = IndentBlock(c.block, c.indent);
        EXPECT_EQ(wxString(c.text), result.m_text);
        // The count must also match the change in length checked next: "\ta\n\t\tb\n    c" has 12
        // characters, loses 2 tabs and ends with 10.
        EXPECT_EQ(c.count, result.m_count);
        // The selection end moves by exactly the tabs counted.
        EXPECT_EQ(long(wxString(c.block).length()) + (c.indent ? c.count : -c.count),
                  long(result.m_text.length()));
    }
}

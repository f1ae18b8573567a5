// The line-number column's text: the numbers' lines, where a count's text
// ends, and the changes that take one count to another, checked against the
// whole text rebuilt the plain way.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "mainwindow/line_number_text.h"

namespace
{

// The column's whole text for `count` lines, built the obvious way.
std::string Plain(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += std::to_string(k) + " \n";
    return text;
}

// Applies a change the way the column does: cut first, then append.
void Apply(std::string& text, const CLineNumberText::CChange& change)
{
    if (change.m_cutAt >= 0)
        text.erase(size_t(change.m_cutAt));
    text += change.m_append;
}

} // namespace

TEST(LineNumberText, NumbersAndLength)
{
    EXPECT_EQ(Plain(1), CLineNumberText::InitialText());
    EXPECT_EQ("1 \n2 \n3 \n", CLineNumberText::Numbers(1, 3));
    EXPECT_EQ("9 \n10 \n11 \n", CLineNumberText::Numbers(9, 11));
    EXPECT_EQ("", CLineNumberText::Numbers(5, 4));  // nothing to add
    // Every count up to past the first change of digit widths, and the
    // widths' edges further up.
    for (int count = 0; count <= 1200; ++count)
        ASSERT_EQ(long(Plain(count).size()), CLineNumberText::Length(count)) << count;
    for (int count : {9999, 10000, 10001, 99999, 100000, 999999, 1000000, 1000001})
        EXPECT_EQ(long(Plain(count).size()), CLineNumberText::Length(count)) << count;
}

TEST(LineNumberText, ResizeChangesOnlyTheDifference)
{
    struct Case
    {
        int lines;
        long cutAt;          // -1: no cut
        const char* append;  // what goes in at the end
        const char* why;
    };
    const Case cases[] = {
        {1, -1, "", "the new column already shows 1"},
        {3, -1, "2 \n3 \n", "Return twice: two numbers added"},
        {2, 6, "", "a line break deleted: the last number cut off"},
        {12, -1, "3 \n4 \n5 \n6 \n7 \n8 \n9 \n10 \n11 \n12 \n", "a paste across the two-digit edge"},
        {9, 27, "", "cut back below the two-digit edge"},
        {9, -1, "", "a change within a line"},
    };
    CLineNumberText text;
    std::string column = CLineNumberText::InitialText();
    for (const Case& c : cases)
    {
        const CLineNumberText::CChange change = text.Resize(c.lines);
        EXPECT_EQ(c.cutAt, change.m_cutAt) << c.why;
        EXPECT_EQ(c.append, change.m_append) << c.why;
        EXPECT_EQ(c.lines, text.GetShownLines()) << c.why;
        Apply(column, change);
        EXPECT_EQ(Plain(c.lines), column) << c.why;
    }
}

TEST(LineNumberText, RandomResizesMatchThePlainText)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> count(1, 3000);
    CLineNumberText text;
    std::string column = CLineNumberText::InitialText();
    for (int round = 0; round < 300; ++round)
    {
        const int lines = count(random);
        Apply(column, text.Resize(lines));
        ASSERT_EQ(Plain(lines), column) << "round " << round;
    }
}

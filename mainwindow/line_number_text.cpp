// The line-number column's text and how it follows a line count.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/line_number_text.h"

#include <charconv>

std::string CLineNumberText::Numbers(int first, int last)
{
    std::string numbers;
    if (last < first)
        return numbers;
    numbers.reserve(size_t(last - first + 1) * 9);
    char digits[16];
    for (int k = first; k <= last; ++k)
    {
        const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
        numbers.append(digits, end);
        numbers += " \n";
    }
    return numbers;
}

long CLineNumberText::Length(int count)
{
    // Each line is its digits plus " \n": sum over every run of numbers with
    // the same number of digits, instead of asking the widget for a line's
    // position.
    long length = 0;
    long digits = 1;
    for (long low = 1; low <= count; low *= 10, ++digits)
    {
        const long high = low * 10 - 1 < count ? low * 10 - 1 : count;
        length += (high - low + 1) * (digits + 2);
    }
    return length;
}

CLineNumberText::CChange CLineNumberText::Resize(int lines)
{
    CChange change;
    if (lines > m_shownLines)
        // The whole difference in one piece: one append per line would take
        // tens of seconds on a million-line file.
        change.m_append = Numbers(m_shownLines + 1, lines);
    else if (lines < m_shownLines)
        change.m_cutAt = Length(lines);
    m_shownLines = lines;
    return change;
}

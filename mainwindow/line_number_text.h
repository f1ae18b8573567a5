// The line-number column's text, window-free: line k reads the decimal
// number k and a space, every line (the last one too) ended by "\n". The
// column follows the editor's line count by appending or cutting off only
// the difference, never rebuilding the whole text.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class CLineNumberText
{
public:
    // What to do to the column's text to bring it to a new count: cut it at
    // `m_cutAt` (a character position; -1 for no cut), then append `m_append`
    // (UTF-8). At most one of the two is ever asked for.
    struct CChange
    {
        long m_cutAt = -1;
        std::string m_append;
    };

    // The text of a new column: one number.
    static const char* InitialText() { return "1 \n"; }
    // The lines for the numbers `first` to `last` (empty when last < first).
    static std::string Numbers(int first, int last);
    // How many characters the lines of the numbers 1 to `count` take: where
    // the line of number count + 1 starts.
    static long Length(int count);

    // Moves the count shown to `lines` and says how the text changes.
    CChange Resize(int lines);
    int GetShownLines() const { return m_shownLines; }

private:
    int m_shownLines = 1;
};

// Block indent and unindent on a string.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/indent.h"

CIndentResult IndentBlock(const wxString& block, bool indent)
{
    // A line break in front makes the first line's start look like every
    // other line's start; it is dropped again at the end.
    const wxString work = "\n" + block;
    const wxString from = indent ? "\n" : "\n\t";
    const wxString to = indent ? "\n\t" : "\n";

    CIndentResult result{wxString(), 0};
    wxString replaced;
    size_t copied = 0;
    for (size_t pos = work.find(from); pos != wxString::npos; pos = work.find(from, copied))
    {
        replaced.append(work, copied, pos - copied);
        replaced += to;
        copied = pos + from.length();
        ++result.m_count;
    }
    replaced.append(work, copied, wxString::npos);
    result.m_text = replaced.Mid(replaced.find('\n') + 1);
    return result;
}

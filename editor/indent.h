// Block indent and unindent worked out on the text of the block: the control
// applies the result (CCustomTextCtrl::IndentSelection).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

struct CIndentResult
{
    wxString m_text; // what replaces the block
    long m_count;    // tabs inserted or removed
};

// `block` runs from the start of the first touched line to the selection end.
// Indent puts a tab after the block's start and after every line break in it;
// unindent drops the tab that follows the block's start or a line break.
CIndentResult IndentBlock(const wxString& block, bool indent);

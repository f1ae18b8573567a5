// Block indent and unindent of the selected lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_text_ctrl.h"

#include "editor/indent.h"

void CCustomTextCtrl::IndentSelection(bool indent)
{
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // A block reaching the end of what is in so far would take the text
    // still to come as lines it does not hold.
    if (to >= GetLastPosition() && IsFilling())
    {
        CompleteFill();
        GetSelection(&from, &to);
    }
    long column = 0, line = 0;
    PositionToXY(from, &column, &line);
    const long start = from - column;

    SetSelection(start, to);
    // The block alone, not the whole document as the stock range read would.
    const CIndentResult result = IndentBlock(TextView::GetRange(this, start, to), indent);

    // One step for undo, though the control sees a deletion and an insertion.
    {
        CUndoGroup group(this);
        Remove(start, to);
        SetSelection(start, start);
        WriteText(result.m_text);
    }
    SetSelection(start, indent ? to + result.m_count : to - result.m_count);
}

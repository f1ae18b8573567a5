// The line-number column beside a document's editor: a read-only text
// control without scroll bars that shows one number per editor line and is
// scrolled by the program to stay level with the editor.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/textctrl.h>

#include "mainwindow/line_number_text.h"

class CCustomTextCtrl;

class CLineNumberColumn : public wxTextCtrl
{
public:
    // A column showing "1 " beside `editor`, both children of `parent`.
    CLineNumberColumn(wxWindow* parent, CCustomTextCtrl* editor);

    // Brings the numbers to the editor's line count, changing only the
    // difference.
    void UpdateNumbers();
    // Scrolls to the editor's vertical position.
    void FollowEditor();

    // How many numbers the column holds.
    int GetShownLines() const { return m_text.GetShownLines(); }

private:
    // Widens the column, never below its minimum, when the largest number
    // gains a digit: a number wider than the column would lose its first
    // digits. It never narrows again, so a count going up and down across a
    // power of ten does not lay the editor out anew each time.
    void FitLargestNumber();
    void OnEditorDestroyed(wxWindowDestroyEvent& event);

    CCustomTextCtrl* m_editor;
    CLineNumberText m_text;
    size_t m_digits = 1;
};

// The line-number column beside a document's editor: a narrow window that
// draws the numbers of the editor's lines in view, where the editor has
// laid them out. It holds no text of its own, so a document of a million
// lines costs it nothing but the lines on screen.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include <wx/window.h>

#include "platform/text_view.h"

class CCustomTextCtrl;

class CLineNumberColumn : public wxWindow
{
public:
    // A column showing "1 " beside `editor`, both children of `parent`.
    CLineNumberColumn(wxWindow* parent, CCustomTextCtrl* editor);
    ~CLineNumberColumn() override;

    // Brings the count of numbers to the editor's line count.
    void UpdateNumbers();
    // Draws the numbers anew for where the editor's view is now.
    void FollowEditor();

    // How many lines the numbers go up to.
    int GetShownLines() const { return m_shownLines; }
    // The lines the last drawing numbered, in the column's pixels.
    const std::vector<TextView::CLineInView>& GetDrawnLines() const { return m_drawn; }

    // A view of the editor, never a place for keys, clicked or not.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    // Widens the column, never below its minimum, when the largest number
    // gains a digit: a number wider than the column would lose its first
    // digits. It never narrows again, so a count going up and down across a
    // power of ten does not lay the editor out anew each time.
    void FitLargestNumber();
    void OnPaint(wxPaintEvent& event);
    void OnEditorDestroyed(wxWindowDestroyEvent& event);

    CCustomTextCtrl* m_editor;
    std::unique_ptr<TextView::CViewWatch> m_watch;
    std::vector<TextView::CLineInView> m_drawn;
    // A drawing is on its way: no need to look again until it is done.
    bool m_repaintAsked = false;
    int m_shownLines = 1;
    size_t m_digits = 1;
};

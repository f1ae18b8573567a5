// Direct access to the native multi-line text widget for what the toolkit's
// text control does not offer: run-time wrap mode, the vertical scroll
// position, change hooks for the undo history, and fast reads of a range.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

namespace TextView
{

// Called before the widget's text changes; positions count a line break as
// one character.
struct CChangeObserver
{
    virtual ~CChangeObserver() = default;
    // `text` is the inserted text as UTF-8, `bytes` long.
    virtual void OnBeforeInsert(long pos, const char* text, size_t bytes) = 0;
    virtual void OnBeforeDelete(long from, long to) = 0;
    // False while the changes are of no interest (a whole text being loaded),
    // which spares copying them.
    virtual bool IsObserving() const { return true; }
};

// Wraps long lines at the window edge (at word boundaries, and inside a word
// longer than the line) or not at all, on a control that may hold text.
void SetWordWrap(wxTextCtrl* control, bool wrap);
bool GetWordWrap(wxTextCtrl* control);

// The vertical scroll position, in pixels.
int GetScrollY(wxTextCtrl* control);
void SetScrollY(wxTextCtrl* control, int y);

// Makes the program's scrolled views jump to where they are sent instead of
// gliding there, from the next view shown on. A glide aims at where the
// target was when it started: while the toolkit is still laying out a long
// text, the end moves on meanwhile and the view stops far above it. Call
// before the first view is shown.
void ScrollWithoutGliding(wxTextCtrl* control);

// One line of a text in view: its number counted from 1, and the top of its
// first row and its height in pixels, from the top of the view.
struct CLineInView
{
    int m_number = 0;
    int m_y = 0;
    int m_height = 0;
};

// The lines of `control` that reach into the band from the top of its view
// down to `height` pixels, top to bottom, each once however many rows it
// wraps over. Read from the toolkit's own layout, so it is right at once
// after any scroll, also while the toolkit is still laying out the rest of
// a long text. A line below the view that is not laid out yet takes the
// height of the one above it.
std::vector<CLineInView> LinesInView(wxTextCtrl* control, int height);

// Calls `changed` whenever what `control` shows may have moved: a scroll, a
// change of the text, or of the height of its layout. The watch ends when
// the returned object goes, whichever of the two goes first.
class CViewWatch
{
public:
    virtual ~CViewWatch() = default;
};
std::unique_ptr<CViewWatch> WatchView(wxTextCtrl* control, std::function<void()> changed);

// Keeps `window` out of the keyboard focus altogether, a click on it
// included, and says so to assistive technology.
void MakeUnfocusable(wxWindow* window);

// Calls `onScrolled` whenever the vertical position changes, whatever moved it.
void OnVerticalScroll(wxTextCtrl* control, std::function<void()> onScrolled);

// Whether the native control keeps an undo history of its own (the GTK one
// keeps none, so the editor keeps its own from the change reports below).
bool KeepsOwnUndoHistory();

// Reports every change of the control's text to `observer` until the
// control is destroyed.
void ObserveChanges(wxTextCtrl* control, CChangeObserver* observer);

// Drops the hooks above; called before the control goes away.
void Detach(wxTextCtrl* control);

// Replaces the whole text with UTF-8 `text` (valid, no NUL) without a change
// event, caret at the start. Handing the widget UTF-8 directly spares the
// toolkit's conversion of a wide string, which dominates on large documents.
// False, the widget left empty, when it refuses the text.
bool SetTextUtf8(wxTextCtrl* control, const char* text, size_t size);
inline bool SetTextUtf8(wxTextCtrl* control, const std::string& text)
{
    return SetTextUtf8(control, text.data(), text.size());
}
// Appends UTF-8 `text` without a change event and without scrolling; the
// caret and the selection stay where they are, at the end too. False, with
// nothing appended, when the widget refuses the text.
bool AppendTextUtf8(wxTextCtrl* control, const char* text, size_t size);
inline bool AppendTextUtf8(wxTextCtrl* control, const std::string& text)
{
    return AppendTextUtf8(control, text.data(), text.size());
}

// Calls `step` whenever the program waits for nothing else: after input and
// frames, before the toolkit lays out text already in the widget. Repeated
// until `step` returns false, StopIdleSteps is called or the control goes;
// a new `step` replaces the one before.
void RunIdleSteps(wxTextCtrl* control, std::function<bool()> step);
void StopIdleSteps(wxTextCtrl* control);

// Hands `piece` the text from character `from` to the end as UTF-8, about
// `chunk` characters at a time, each piece with the position of its first
// character, until `piece` returns false: no copy of the whole text, and no
// conversion to a wide string.
using Utf8Piece = std::function<bool(long start, const char* text, size_t size)>;
void ReadUtf8(wxTextCtrl* control, long from, long chunk, const Utf8Piece& piece);

// The text from `from` to `to` without reading the rest of the document.
wxString GetRange(wxTextCtrl* control, long from, long to);
// The same as UTF-8, with no wide copy.
std::string GetRangeUtf8(wxTextCtrl* control, long from, long to);

// Replaces the text from `from` to `to` (equal for a plain insertion) with
// UTF-8 `text`, as an edit: change reports and the text event follow, the
// caret and the view stay where they are.
void ReplaceUtf8(wxTextCtrl* control, long from, long to, const std::string& text);

} // namespace TextView

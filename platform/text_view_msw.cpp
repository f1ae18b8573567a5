// The native text widget on Windows: a rich-edit control.
#include "platform/text_view.h"

#include <algorithm>

#include <windows.h>
#include <richedit.h>
#include <wx/textctrl.h>

namespace TextView
{

// These functions drive a wxTextCtrl backed by a rich-edit control, through window messages where
// the toolkit offers no call and through the toolkit's own methods elsewhere. UTF-8 text is
// converted to wxString on the way in and back on the way out, while positions stay those of the
// control, not byte offsets. Several functions are empty here because this platform needs no work
// for them, and no state is kept between calls.
void SetWordWrap(wxTextCtrl* control, bool wrap)
{
    if (HWND hwnd = HWND(control->GetHWND()))
        ::SendMessage(hwnd, EM_SETTARGETDEVICE, 0, wrap ? 0 : 1);
}

bool GetWordWrap(wxTextCtrl*)
{
    return false;
}

int GetScrollY(wxTextCtrl* control)
{
    POINT pt = {0, 0};
    ::SendMessage(HWND(control->GetHWND()), EM_GETSCROLLPOS, 0, LPARAM(&pt));
    return pt.y;
}

void SetScrollY(wxTextCtrl* control, int y)
{
    POINT pt = {0, y};
    ::SendMessage(HWND(control->GetHWND()), EM_SETSCROLLPOS, 0, LPARAM(&pt));
}

void MakeExternallyScrolled(wxTextCtrl*) {}

// The rich-edit control reports scrolling through the scroll-window events.
void OnVerticalScroll(wxTextCtrl*, std::function<void()>, bool) {}

void ScrollWithoutGliding(wxTextCtrl*) {}

void FollowLines(wxTextCtrl* follower, wxTextCtrl* leader)
{
    // The offset copied is in pixels, so lines match up only while both controls use the same line
    // height.
    SetScrollY(follower, GetScrollY(leader));
}

bool KeepsOwnUndoHistory()
{
    return true;
}

void ObserveChanges(wxTextCtrl*, CChangeObserver*) {}

void Detach(wxTextCtrl*) {}

bool SetTextUtf8(wxTextCtrl* control, const char* text, size_t size)
{
    const wxString value = wxString::FromUTF8(text, size);
    // FromUTF8 gives an empty string for malformed input, so empty with a nonzero size means
    // failure; the control is then left untouched. Size 0 is valid and clears it.
    if (value.empty() && size > 0)
        return false;
    // Unlike SetValue, ChangeValue sends no wxEVT_TEXT.
    control->ChangeValue(value);
    return true;
}

void ReadUtf8(wxTextCtrl* control, long from, long chunk, const Utf8Piece& piece)
{
    const long end = control->GetLastPosition();
    // With from 0, chunk 4 and end 10 the pieces are 0-4, 4-8 and 8-10. A chunk of 0 would never
    // advance.
    for (long pos = from; pos < end; pos += chunk)
    {
        const std::string text = control->GetRange(pos, std::min(end, pos + chunk)).utf8_string();
        if (!piece(pos, text.data(), text.size()))
            return;
    }
}

bool AppendTextUtf8(wxTextCtrl* control, const char* text, size_t size)
{
    const wxString value = wxString::FromUTF8(text, size);
    if (value.empty() && size > 0)
        return false;
    // AppendText moves the insertion point to the end, so the selection is saved first and put
    // back afterwards.
    long from = 0, to = 0;
    control->GetSelection(&from, &to);
    wxEventBlocker quiet(control, wxEVT_TEXT);
    control->AppendText(value);
    control->SetSelection(from, to);
    return true;
}

// No idle source below the layout here: the steps run back to back.
void RunIdleSteps(wxTextCtrl*, std::function<bool()> step)
{
    // The call returns only once step gives false, so nothing is left pending for StopIdleSteps to
    // cancel.
    while (step())
    {
    }
}

void StopIdleSteps(wxTextCtrl*) {}

wxString GetRange(wxTextCtrl* control, long from, long to)
{
    return control->GetRange(from, to);
}

std::string GetRangeUtf8(wxTextCtrl* control, long from, long to)
{
    return control->GetRange(from, to).utf8_string();
}

void ReplaceUtf8(wxTextCtrl* control, long from, long to, const std::string& text)
{
    control->Replace(from, to, wxString::FromUTF8(text.data(), text.size()));
}

} // namespace TextView

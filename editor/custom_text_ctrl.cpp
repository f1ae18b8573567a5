// CCustomTextCtrl: key handling, auto-indent, plain-text paste, word wrap,
// scroll notification and the undo history.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_text_ctrl.h"

#include <chrono>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

wxDEFINE_EVENT(EVT_EDITOR_SCROLLED, wxCommandEvent);
wxDEFINE_EVENT(EVT_EDITOR_FILLED, wxCommandEvent);

namespace
{

// A loaded text goes in a screenful first, enough for a tall window, then
// in pieces from idle time, as many as fit in a step: short enough that a
// key typed meanwhile is handled and drawn within a frame.
constexpr size_t kFirstScreenBytes = 32 * 1024;
constexpr size_t kFillPieceBytes = 64 * 1024;
constexpr std::chrono::milliseconds kFillStepTime(6);

} // namespace

bool CCustomTextCtrl::s_autoIndent = false;
bool CCustomTextCtrl::s_wordWrap = false;
bool CCustomTextCtrl::s_holdFills = false;

// clang-format off
wxBEGIN_EVENT_TABLE(CCustomTextCtrl, wxTextCtrl)
    EVT_KEY_DOWN(CCustomTextCtrl::OnKeyDown)
    EVT_SCROLLWIN(CCustomTextCtrl::OnScroll)
    EVT_MOUSEWHEEL(CCustomTextCtrl::OnMouseWheel)
wxEND_EVENT_TABLE()
// clang-format on

CCustomTextCtrl::CCustomTextCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                 wxDefaultValidator, "text")
{
    ApplyWordWrap();
    // Ctrl+End while a long text is still being laid out must reach its end.
    TextView::ScrollWithoutGliding(this);
    TextView::ObserveChanges(this, this);
    // The native scroll bar sends no scroll-window events: follow the
    // scroll position itself as well.
    TextView::OnVerticalScroll(this, [this] { NotifyScrolled(); });
}

CCustomTextCtrl::~CCustomTextCtrl()
{
    StopFilling();
    TextView::Detach(this);
}

void CCustomTextCtrl::ApplyWordWrap()
{
    TextView::SetWordWrap(this, s_wordWrap);
}

void CCustomTextCtrl::NotifyScrolled()
{
    wxCommandEvent event(EVT_EDITOR_SCROLLED, GetId());
    event.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->ProcessWindowEvent(event);
}

void CCustomTextCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // The end of the document is the end of the file, not of what is in so
    // far; all of it is all of the file (the widget selects all on its own).
    if ((key == WXK_END || key == WXK_NUMPAD_END || key == 'A') && event.ControlDown())
        CompleteFill();
    if (key == WXK_TAB && event.ShiftDown())
    {
        IndentSelection(false);
        return;
    }
    if (key == WXK_TAB)
    {
        long from, to;
        GetSelection(&from, &to);
        if (from != to)
        {
            IndentSelection(true);
            return;
        }
        event.Skip();
        return;
    }
    // GTK reports the keypad's Enter as a key of its own.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && s_autoIndent)
    {
        AutoIndent();
        return;
    }
    if (key == 'V' && event.ControlDown())
    {
        PastePlainText();
        return;
    }
    if (key == WXK_LEFT || key == WXK_UP || key == WXK_RIGHT || key == WXK_DOWN)
    {
        m_history.BreakTyping();
        NotifyScrolled();
        event.Skip();
        return;
    }

    // What the control does with a plain key press is typing: it may join
    // the previous step of the history.
    if (!event.HasAnyModifiers() || event.GetModifiers() == wxMOD_SHIFT)
    {
        m_keyTyping = true;
        CallAfter([this] { m_keyTyping = false; });
    }
    event.Skip();
}

void CCustomTextCtrl::AutoIndent()
{
    long from, to;
    GetSelection(&from, &to);
    long column = 0, line = 0;
    PositionToXY(from, &column, &line);
    const wxString text = GetLineText(line);
    size_t blanks = 0;
    while (blanks < text.length() && (text[blanks] == ' ' || text[blanks] == '\t'))
        ++blanks;

    CUndoGroup group(this);
    WriteText("\n" + text.Left(blanks));
}

void CCustomTextCtrl::PastePlainText()
{
    wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT))
        return;
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data))
    {
        CUndoGroup group(this);
        WriteText(data.GetText());
    }
}

void CCustomTextCtrl::OnScroll(wxScrollWinEvent& event)
{
    NotifyScrolled();
    event.Skip();
}

void CCustomTextCtrl::OnMouseWheel(wxMouseEvent& event)
{
    NotifyScrolled();
    event.Skip();
}

void CCustomTextCtrl::ChangeValue(const wxString& value)
{
    StopFilling();
    m_loading = true;
    wxTextCtrl::ChangeValue(value);
    m_loading = false;
    m_history.Clear();
    SetInsertionPoint(0);
    DiscardEdits();
}

bool CCustomTextCtrl::ChangeValueUtf8(std::string text, TextFallback fallback, FillSource rest)
{
    if (!PutTextUtf8(std::move(text), fallback))
        return false;
    if (rest)
    {
        m_fillRest = std::move(rest);
        m_loadFallback = fallback;
        if (!s_holdFills)
            TextView::RunIdleSteps(this, [this] { return FillStep(); });
    }
    m_history.Clear();
    DiscardEdits();
    return true;
}

bool CCustomTextCtrl::ReplaceAllUtf8(std::string text, bool* changed)
{
    CompleteFill();
    std::string old = TextView::GetRangeUtf8(this, 0, GetLastPosition());
    *changed = old != text;
    if (!*changed)
    {
        SetInsertionPoint(0);
        return true;
    }
    // The new text is kept by the widget alone; the history reads it back
    // if the step is undone.
    CTextChange inserted = CTextChange::InsertedInDocument(0, text);
    if (!PutTextUtf8(std::move(text), nullptr))
    {
        *changed = false;
        return false;
    }
    CUndoGroup group(this);
    m_history.Record({CTextChange::Delete, 0, std::move(old)}, false);
    m_history.Record(std::move(inserted), false);
    return true;
}

bool CCustomTextCtrl::PutTextUtf8(std::string text, TextFallback fallback)
{
    StopFilling();
    m_fill = std::move(text);
    m_fillFallback = fallback;
    size_t first = FillPieceEnd(kFirstScreenBytes);
    m_loading = true;
    bool taken = TextView::SetTextUtf8(this, m_fill.data(), first);
    if (!taken && fallback)
    {
        m_fill = fallback(m_fill);
        m_fillFallback = nullptr;
        first = FillPieceEnd(kFirstScreenBytes);
        taken = TextView::SetTextUtf8(this, m_fill.data(), first);
    }
    m_loading = false;
    if (!taken)
    {
        StopFilling();
        return false;
    }
    m_fillAt = first;
    SetInsertionPoint(0);
    if (!IsFilling())
        StopFilling();
    else if (!s_holdFills)
        TextView::RunIdleSteps(this, [this] { return FillStep(); });
    return true;
}

void CCustomTextCtrl::ResumeFillForTesting()
{
    if (IsFilling())
        TextView::RunIdleSteps(this, [this] { return FillStep(); });
}

// After the next line break from about `bytes` on, or at the end: a piece
// never ends inside a line, so a long line goes in whole rather than being
// laid out anew with each piece added to it.
size_t CCustomTextCtrl::FillPieceEnd(size_t bytes) const
{
    const size_t size = m_fill.size();
    if (size - m_fillAt <= bytes)
        return size;
    for (size_t at = m_fillAt + bytes; at > m_fillAt; --at)
        if (m_fill[at - 1] == '\n')
            return at;
    const size_t next = m_fill.find('\n', m_fillAt + bytes);
    return next == std::string::npos ? size : next + 1;
}

void CCustomTextCtrl::FillPiece(size_t end)
{
    const bool modified = IsModified();
    m_loading = true;
    const bool taken = TextView::AppendTextUtf8(this, m_fill.data() + m_fillAt, end - m_fillAt);
    m_loading = false;
    if (!modified)
        DiscardEdits();
    if (taken)
        m_fillAt = end;
    else if (m_fillFallback)
    {
        // This piece and all after it go in as the fallback makes them; the
        // pieces before are in as they were.
        m_fill = m_fillFallback(m_fill.substr(m_fillAt));
        m_fillAt = 0;
        m_restFallback = m_fillFallback;
        m_fillFallback = nullptr;
    }
    else
        m_fillAt = m_fill.size();
}

void CCustomTextCtrl::PullRest(bool wait)
{
    std::string more;
    const FillMore next = m_fillRest(more, wait);
    if (next == FillMore::Some && more.empty())
        return;
    if (next == FillMore::Anew || next == FillMore::Failed)
    {
        // The text so far was no document after all: the whole one as it is
        // now, or none, as a load of its own would have left it.
        const TextFallback fallback = m_loadFallback;
        StopFilling();
        if (next == FillMore::Failed || !PutTextUtf8(std::move(more), fallback))
        {
            StopFilling();
            m_loading = true;
            TextView::SetTextUtf8(this, "", 0);
            m_loading = false;
            m_fillFailed = next == FillMore::Failed;
        }
        m_history.Clear();
        DiscardEdits();
        return;
    }
    if (next == FillMore::Done)
        m_fillRest = nullptr;
    if (m_restFallback)
        more = m_restFallback(more);
    // What is in the widget already goes: the fill keeps only what is to come.
    if (m_fillAt == m_fill.size())
        m_fill = std::move(more);
    else
    {
        m_fill.erase(0, m_fillAt);
        m_fill += more;
    }
    m_fillAt = 0;
}

bool CCustomTextCtrl::FillStep()
{
    const auto start = std::chrono::steady_clock::now();
    do
    {
        // The widget has all there is so far: the next piece, once read.
        if (m_fillAt == m_fill.size() && m_fillRest)
            PullRest(true);
        FillPiece(FillPieceEnd(kFillPieceBytes));
    } while (IsFilling() && std::chrono::steady_clock::now() - start < kFillStepTime);
    const bool more = IsFilling();
    if (!more)
        StopFilling();
    NotifyFilled();
    return more;
}

void CCustomTextCtrl::CompleteFill()
{
    if (!IsFilling())
        return;
    while (IsFilling())
    {
        FillPiece(m_fill.size());
        if (m_fillRest)
            PullRest(true);
    }
    StopFilling();
    NotifyFilled();
}

void CCustomTextCtrl::StopFilling()
{
    TextView::StopIdleSteps(this);
    std::string().swap(m_fill);
    m_fillAt = 0;
    m_fillFallback = nullptr;
    m_fillRest = nullptr;
    m_restFallback = nullptr;
    m_loadFallback = nullptr;
}

void CCustomTextCtrl::NotifyFilled()
{
    wxCommandEvent event(EVT_EDITOR_FILLED, GetId());
    event.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->ProcessWindowEvent(event);
}

bool LoadTextInto(wxTextCtrl* control, std::string text, TextFallback fallback, FillSource rest)
{
    if (auto* editor = dynamic_cast<CCustomTextCtrl*>(control))
        return editor->ChangeValueUtf8(std::move(text), fallback, std::move(rest));
    // Another control takes the whole text at once.
    for (FillMore next = rest ? FillMore::Some : FillMore::Done; next == FillMore::Some;)
    {
        std::string more;
        next = rest(more, true);
        if (next == FillMore::Anew)
            text = std::move(more);
        else if (next == FillMore::Failed)
            return false;
        else
            text += more;
    }
    wxString value = wxString::FromUTF8(text.data(), text.size());
    if (value.empty() && !text.empty() && fallback)
    {
        text = fallback(text);
        value = wxString::FromUTF8(text.data(), text.size());
    }
    if (value.empty() && !text.empty())
        return false;
    control->ChangeValue(value);
    control->SetInsertionPoint(0);
    control->DiscardEdits();
    return true;
}

void CCustomTextCtrl::BeginQuietChanges()
{
    if (!m_quiet)
        m_quiet = std::make_unique<wxEventBlocker>(this, wxEVT_TEXT);
}

void CCustomTextCtrl::EndQuietChanges()
{
    m_quiet.reset();
    SendTextUpdatedEvent();
}

void CCustomTextCtrl::BeginUndoGroup()
{
    m_history.BeginGroup();
    if (m_groupDepth++ == 0)
    {
        m_groupChangesAtStart = m_changes;
        BeginQuietChanges();
    }
}

void CCustomTextCtrl::EndUndoGroup()
{
    m_history.EndGroup();
    if (m_groupDepth > 0 && --m_groupDepth == 0)
    {
        if (m_changes != m_groupChangesAtStart)
            EndQuietChanges();
        else
            m_quiet.reset();
    }
}

void CCustomTextCtrl::Undo()
{
    if (TextView::KeepsOwnUndoHistory())
        return wxTextCtrl::Undo();
    if (!m_history.CanUndo())
        return;
    // A step may reach into the part of a text still to come in.
    CompleteFill();
    BeginQuietChanges();
    m_replaying = true;
    m_history.Undo(*this);
    m_replaying = false;
    EndQuietChanges();
}

void CCustomTextCtrl::Redo()
{
    if (TextView::KeepsOwnUndoHistory())
        return wxTextCtrl::Redo();
    if (!m_history.CanRedo())
        return;
    CompleteFill();
    BeginQuietChanges();
    m_replaying = true;
    m_history.Redo(*this);
    m_replaying = false;
    EndQuietChanges();
}

bool CCustomTextCtrl::CanUndo() const
{
    return TextView::KeepsOwnUndoHistory() ? wxTextCtrl::CanUndo() : m_history.CanUndo();
}

bool CCustomTextCtrl::CanRedo() const
{
    return TextView::KeepsOwnUndoHistory() ? wxTextCtrl::CanRedo() : m_history.CanRedo();
}

void CCustomTextCtrl::OnBeforeInsert(long pos, const char* text, size_t bytes)
{
    // A text put in whole is no edit a group reports (ReplaceAllUtf8
    // records its own step).
    if (m_loading)
        return;
    ++m_changes;
    if (!m_replaying)
        m_history.Record({CTextChange::Insert, pos, std::string(text, bytes)}, m_keyTyping);
}

void CCustomTextCtrl::OnBeforeDelete(long from, long to)
{
    if (m_loading)
        return;
    ++m_changes;
    if (!m_replaying)
        m_history.Record({CTextChange::Delete, from, TextView::GetRangeUtf8(this, from, to)},
                         m_keyTyping);
}

void CCustomTextCtrl::InsertText(long pos, const std::string& utf8)
{
    TextView::ReplaceUtf8(this, pos, pos, utf8);
}

std::string CCustomTextCtrl::TextUtf8(long from, long to)
{
    return TextView::GetRangeUtf8(this, from, to);
}

void CCustomTextCtrl::DeleteText(long from, long to)
{
    TextView::ReplaceUtf8(this, from, to, std::string());
}

void CCustomTextCtrl::SelectAfterUndo(long from, long to)
{
    SetSelection(from, to);
}

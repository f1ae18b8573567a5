// The editor control of every document tab: a multi-line text control with
// auto-indent, block indent on Tab, plain-text Ctrl+V, its own undo history
// and a notification whenever its view may have moved.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <wx/textctrl.h>

#include "editor/undo_history.h"
#include "platform/text_view.h"

// Sent synchronously to the parent when the view may have moved.
wxDECLARE_EVENT(EVT_EDITOR_SCROLLED, wxCommandEvent);
// Sent synchronously to the parent when a loaded text's filling has put more
// lines in.
wxDECLARE_EVENT(EVT_EDITOR_FILLED, wxCommandEvent);

// Makes a text the widget refused into one it takes (see LoadTextInto).
using TextFallback = std::string (*)(const std::string&);

// The rest of a loaded text still being read: appends what came since the
// last call to `text` (with `wait`, once there is some or the end) and says
// what follows.
enum class FillMore
{
    Some,   // more is to come
    Done,   // that was the rest
    Anew,   // `text` is the whole document instead: its file changed
    Failed, // no document after all: its file cannot be read
};
using FillSource = std::function<FillMore(std::string& text, bool wait)>;

class CCustomTextCtrl : public wxTextCtrl, private TextView::CChangeObserver,
                        private CTextChangeTarget
{
public:
    CCustomTextCtrl(wxWindow* parent, wxWindowID id, long style);
    ~CCustomTextCtrl() override;

    static void SetAutoIndent(bool on) { s_autoIndent = on; }
    static void SetWordWrap(bool on) { s_wordWrap = on; }
    static bool GetAutoIndent() { return s_autoIndent; }

    // Brings this editor, text and all, into line with the word-wrap switch.
    void ApplyWordWrap();
    // Block indent (true) or unindent (false) of the lines the selection touches.
    void IndentSelection(bool indent);
    void NotifyScrolled();

    // Replaces the whole text without a change notification; the history
    // starts afresh, the caret goes to the start and the text is unmodified.
    void ChangeValue(const wxString& value) override;
    // The same for valid UTF-8 text (a loaded document), without a detour
    // through a wide string. Only the first screenful goes in at once; the
    // rest follows in short slices whenever the program is otherwise idle,
    // so the window shows and takes keys at once whatever the size. The
    // filling is no edit: no undo step, no modified flag. False, the widget
    // left empty, when it refuses the text and there is no `fallback`;
    // with one, a refused part and all after it go in through it.
    // With `rest`, `text` is only the first piece: the rest comes in from
    // it as it is read, and all of it before anything reads the whole.
    bool ChangeValueUtf8(std::string text, TextFallback fallback = nullptr,
                         FillSource rest = nullptr);
    // Replaces the whole text with valid UTF-8 text as one edit: filled in
    // the same way, but the history keeps it as one undo step (with whatever
    // else an open group holds) and the modified flag is left to the caller;
    // the caret goes to the start. `changed` tells whether the text differs
    // from the one before; an equal text records nothing. False, the text
    // as it was, when the widget refuses the new one.
    bool ReplaceAllUtf8(std::string text, bool* changed);
    // Whether part of a loaded text is still to come in.
    bool IsFilling() const { return m_fillAt < m_fill.size() || m_fillRest; }
    // Whether the rest of a loaded text turned out unreadable since the last
    // call: the editor is then empty, as after a load that failed.
    bool TakeFillFailure() { return std::exchange(m_fillFailed, false); }
    // Puts the rest of a loaded text in now: anything reading, writing or
    // searching the whole document calls it first.
    void CompleteFill();
    // Tests only: loads from now on keep the rest of their text back until
    // ResumeFillForTesting, so that what happens while a document fills can
    // be acted out key by key.
    static void HoldFillsForTesting(bool hold) { s_holdFills = hold; }
    void ResumeFillForTesting();

    void Undo() override;
    void Redo() override;
    bool CanUndo() const override;
    bool CanRedo() const override;

    // Changes made between these two calls are undone as one step, and
    // reported with one text event at the end: a Replace All of thousands of
    // pieces would otherwise have every listener follow each piece.
    void BeginUndoGroup();
    void EndUndoGroup();

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    void AutoIndent();
    void PastePlainText();

    // Puts the text in and starts its filling, the history and the
    // modified flag untouched.
    bool PutTextUtf8(std::string text, TextFallback fallback);
    // The filling: one step from idle time, a piece, the end of a piece of
    // about `bytes` from where it stands, and its end.
    bool FillStep();
    // Takes in what the rest has for now; with `wait`, waits for some.
    void PullRest(bool wait);
    void FillPiece(size_t end);
    size_t FillPieceEnd(size_t bytes) const;
    void StopFilling();
    void NotifyFilled();

    // TextView::CChangeObserver
    void OnBeforeInsert(long pos, const char* text, size_t bytes) override;
    void OnBeforeDelete(long from, long to) override;
    bool IsObserving() const override { return !m_replaying && !m_loading; }
    // CTextChangeTarget
    void InsertText(long pos, const std::string& utf8) override;
    void DeleteText(long from, long to) override;
    std::string TextUtf8(long from, long to) override;
    void SelectAfterUndo(long from, long to) override;

    static bool s_autoIndent;
    static bool s_wordWrap;
    static bool s_holdFills;

    // Holds back the text events of a group or an undo step; one follows it.
    void BeginQuietChanges();
    void EndQuietChanges();

    CUndoHistory m_history;
    int m_groupDepth = 0;
    std::unique_ptr<wxEventBlocker> m_quiet;
    unsigned long m_changes = 0; // changes seen, to tell whether a group made any
    unsigned long m_groupChangesAtStart = 0;
    bool m_replaying = false;  // undo or redo is changing the text
    bool m_loading = false;    // ChangeValue is replacing the text
    bool m_keyTyping = false;  // the current change comes from a plain keystroke
    std::string m_fill;        // a loaded text, in the widget up to m_fillAt
    size_t m_fillAt = 0;
    TextFallback m_fillFallback = nullptr;
    FillSource m_fillRest;                 // the rest of m_fill, still being read
    TextFallback m_restFallback = nullptr; // what the rest goes through, once one piece did
    TextFallback m_loadFallback = nullptr; // the load's own, for a text read anew
    bool m_fillFailed = false;

    wxDECLARE_EVENT_TABLE();
};

// Puts a loaded document's UTF-8 text into an editor (filled in slices, see
// ChangeValueUtf8), or into any text control; false, the control left
// empty, when it refuses it and there is no `fallback`.
bool LoadTextInto(wxTextCtrl* control, std::string text, TextFallback fallback = nullptr,
                  FillSource rest = nullptr);

// Holds an undo group open for its lifetime.
class CUndoGroup
{
public:
    explicit CUndoGroup(CCustomTextCtrl* editor) : m_editor(editor) { m_editor->BeginUndoGroup(); }
    ~CUndoGroup() { m_editor->EndUndoGroup(); }
    CUndoGroup(const CUndoGroup&) = delete;
    CUndoGroup& operator=(const CUndoGroup&) = delete;

private:
    CCustomTextCtrl* m_editor;
};

// The editor control of every document tab: a multi-line text control with
// auto-indent, block indent on Tab, plain-text Ctrl+V, its own undo history
// and a notification whenever its view may have moved.
#pragma once

#include <memory>
#include <string>

#include <wx/textctrl.h>

#include "editor/undo_history.h"
#include "platform/text_view.h"

// Sent synchronously to the parent when the view may have moved.
wxDECLARE_EVENT(EVT_EDITOR_SCROLLED, wxCommandEvent);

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
    // through a wide string. False, the widget left empty, when it refuses
    // the text.
    bool ChangeValueUtf8(const std::string& text);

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

    // TextView::CChangeObserver
    void OnBeforeInsert(long pos, const char* text, size_t bytes) override;
    void OnBeforeDelete(long from, long to) override;
    bool IsObserving() const override { return !m_replaying && !m_loading; }
    // CTextChangeTarget
    void InsertText(long pos, const std::string& utf8) override;
    void DeleteText(long from, long to) override;
    void SelectAfterUndo(long from, long to) override;

    static bool s_autoIndent;
    static bool s_wordWrap;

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

    wxDECLARE_EVENT_TABLE();
};

// Puts a loaded document's UTF-8 text into an editor, or into any text
// control; false, the control left empty, when it refuses it.
bool LoadTextInto(wxTextCtrl* control, const std::string& text);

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

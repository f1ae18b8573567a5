// The undo and redo history of one editor: a list of insertions and
// deletions, a run of typing grouped into one step. Texts are kept as UTF-8,
// the form the widget holds them in: no wide copies of large changes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

struct CTextChange
{
    enum Kind { Insert, Delete };
    Kind m_kind;
    long m_pos;         // in characters
    std::string m_text; // inserted, or deleted, text as UTF-8
    long m_length;      // characters in text
    // An insertion whose text is not kept: the document holds it, and it is
    // read back from there when the step is undone, so a whole new text
    // (a script's) is not held twice. It is dropped again after a redo.
    bool m_inDocument = false;

    CTextChange(Kind k, long p, std::string utf8);
    // The insertion of `utf8` at `p`, recorded without a copy of its text.
    static CTextChange InsertedInDocument(long p, const std::string& utf8);
};

// Applies changes to the document while the history is being replayed.
struct CTextChangeTarget
{
    virtual ~CTextChangeTarget() = default;
    virtual void InsertText(long pos, const std::string& utf8) = 0;
    virtual void DeleteText(long from, long to) = 0;
    // The document's text from `from` to `to`, as UTF-8.
    virtual std::string TextUtf8(long from, long to) = 0;
    virtual void SelectAfterUndo(long from, long to) = 0;
};

class CUndoHistory
{
public:
    // Records a change; `typing` marks one keystroke's worth of change that
    // may join the step before it.
    void Record(CTextChange change, bool typing);

    // Every change recorded between BeginGroup and EndGroup is one step.
    void BeginGroup();
    void EndGroup();
    // Ends the current run of typing, so the next keystroke starts a step.
    void BreakTyping() { m_typingOpen = false; }

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    void Undo(CTextChangeTarget& target);
    void Redo(CTextChangeTarget& target);
    void Clear();

private:
    using Step = std::vector<CTextChange>;
    bool CanJoinTyping(const CTextChange& change) const;

    std::vector<Step> m_steps;
    size_t m_done = 0;
    int m_groupDepth = 0;
    bool m_groupStarted = false;
    bool m_typingOpen = false;
};

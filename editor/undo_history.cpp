// Undo history: steps of insertions and deletions, replayed in reverse to undo.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo_history.h"

#include <utility>

namespace
{

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count
// as one character.
long CountChars(const std::string& utf8)
{
    long count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A blank is one byte in UTF-8, so a byte of a longer character never looks like one.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

// The length is counted from m_text because utf8 has already been moved from; this relies on
// m_text being declared before m_length.
CTextChange::CTextChange(Kind k, long p, std::string utf8)
    : m_kind(k), m_pos(p), m_text(std::move(utf8)), m_length(CountChars(m_text))
{
}

CTextChange CTextChange::InsertedInDocument(long p, const std::string& utf8)
{
    CTextChange change(Insert, p, std::string());
    change.m_length = CountChars(utf8);
    change.m_inDocument = true;
    return change;
}

bool CUndoHistory::CanJoinTyping(const CTextChange& change) const
{
    if (!m_typingOpen || m_done == 0 || m_done != m_steps.size())
        return false;
    const CTextChange& last = m_steps.back().back();
    if (last.m_kind != change.m_kind || change.m_length != 1 || last.m_inDocument)
        return false;
    if (change.m_kind == CTextChange::Insert)
    {
        if (change.m_pos != last.m_pos + last.m_length)
            return false;
        // A new word starts a new step, as in most editors.
        const char typed = change.m_text[0];
        return typed != '\n' && (!IsBlank(typed) || IsBlank(last.m_text.back()));
    }
    // Backspace removes just before the last deletion, Delete at the same place.
    return change.m_pos + 1 == last.m_pos || change.m_pos == last.m_pos;
}

void CUndoHistory::Record(CTextChange change, bool typing)
{
    // A new change makes the undone steps unreachable.
    if (m_done < m_steps.size())
    {
        m_steps.resize(m_done);
        m_typingOpen = false;
    }

    if (m_groupDepth > 0 && m_groupStarted)
    {
        m_steps.back().push_back(std::move(change));
        return;
    }
    if (m_groupDepth == 0 && typing && CanJoinTyping(change))
    {
        CTextChange& last = m_steps.back().back();
        // Backspacing "c" at 2 and then "b" at 1 must leave "bc" at 1, so the text goes in front
        // and the position moves back. Delete keeps the position and appends.
        if (change.m_kind == CTextChange::Delete && change.m_pos + 1 == last.m_pos)
        {
            last.m_text.insert(0, change.m_text);
            last.m_pos = change.m_pos;
        }
        else
            last.m_text += change.m_text;
        last.m_length += change.m_length;
        return;
    }

    Step step;
    step.push_back(std::move(change));
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    if (m_groupDepth > 0)
        m_groupStarted = true;
    m_typingOpen = typing && m_groupDepth == 0;
}

void CUndoHistory::BeginGroup()
{
    // Groups nest: only the outermost call resets the state, and the step itself is created by the
    // first Record, so an empty group leaves no step.
    if (m_groupDepth++ == 0)
    {
        m_groupStarted = false;
        m_typingOpen = false;
    }
}

void CUndoHistory::EndGroup()
{
    if (m_groupDepth > 0 && --m_groupDepth == 0)
        m_groupStarted = false;
}

void CUndoHistory::Undo(CTextChangeTarget& target)
{
    if (!CanUndo())
        return;
    m_typingOpen = false;
    Step& step = m_steps[--m_done];
    for (auto it = step.rbegin(); it != step.rend(); ++it)
    {
        if (it->m_kind == CTextChange::Insert)
        {
            // Redo needs the text the document is about to lose.
            if (it->m_inDocument)
                it->m_text = target.TextUtf8(it->m_pos, it->m_pos + it->m_length);
            target.DeleteText(it->m_pos, it->m_pos + it->m_length);
        }
        else
            target.InsertText(it->m_pos, it->m_text);
    }
    const CTextChange& first = step.front();
    const long end = first.m_kind == CTextChange::Delete ? first.m_pos + first.m_length
                                                         : first.m_pos;
    target.SelectAfterUndo(end, end);
}

void CUndoHistory::Redo(CTextChangeTarget& target)
{
    if (!CanRedo())
        return;
    m_typingOpen = false;
    Step& step = m_steps[m_done++];
    for (CTextChange& change : step)
    {
        if (change.m_kind == CTextChange::Insert)
        {
            target.InsertText(change.m_pos, change.m_text);
            if (change.m_inDocument)
                std::string().swap(change.m_text);
        }
        else
            target.DeleteText(change.m_pos, change.m_pos + change.m_length);
    }
    const CTextChange& last = step.back();
    const long end = last.m_kind == CTextChange::Insert ? last.m_pos + last.m_length : last.m_pos;
    target.SelectAfterUndo(end, end);
}

void CUndoHistory::Clear()
{
    m_steps.clear();
    m_done = 0;
    m_typingOpen = false;
}

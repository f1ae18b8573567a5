// Undo history: steps of insertions and deletions, replayed in reverse to undo.
#include "editor/undo_history.h"

#include <utility>

namespace
{

bool IsWordChar(wxUniChar c)
{
    return !(c == ' ' || c == '\t' || c == '\n');
}

} // namespace

bool UndoHistory::CanJoinTyping(const TextChange& change) const
{
    if (!m_typingOpen || m_done == 0 || m_done != m_steps.size())
        return false;
    const TextChange& last = m_steps.back().back();
    if (last.kind != change.kind || change.text.length() != 1)
        return false;
    if (change.kind == TextChange::Insert)
    {
        if (change.pos != last.pos + long(last.text.length()))
            return false;
        // A new word starts a new step, as in most editors.
        const wxUniChar prev = last.text.Last();
        return change.text[0] != '\n' && (IsWordChar(change.text[0]) || !IsWordChar(prev));
    }
    // Backspace removes just before the last deletion, Delete at the same place.
    return change.pos + 1 == last.pos || change.pos == last.pos;
}

void UndoHistory::Record(TextChange change, bool typing)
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
        TextChange& last = m_steps.back().back();
        if (change.kind == TextChange::Insert)
            last.text += change.text;
        else if (change.pos + 1 == last.pos)
        {
            last.text = change.text + last.text;
            last.pos = change.pos;
        }
        else
            last.text += change.text;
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

void UndoHistory::BeginGroup()
{
    if (m_groupDepth++ == 0)
    {
        m_groupStarted = false;
        m_typingOpen = false;
    }
}

void UndoHistory::EndGroup()
{
    if (m_groupDepth > 0 && --m_groupDepth == 0)
        m_groupStarted = false;
}

void UndoHistory::Undo(TextChangeTarget& target)
{
    if (!CanUndo())
        return;
    m_typingOpen = false;
    const Step& step = m_steps[--m_done];
    for (auto it = step.rbegin(); it != step.rend(); ++it)
    {
        if (it->kind == TextChange::Insert)
            target.DeleteText(it->pos, it->pos + long(it->text.length()));
        else
            target.InsertText(it->pos, it->text);
    }
    const TextChange& first = step.front();
    const long end = first.kind == TextChange::Delete ? first.pos + long(first.text.length()) : first.pos;
    target.SelectAfterUndo(end, end);
}

void UndoHistory::Redo(TextChangeTarget& target)
{
    if (!CanRedo())
        return;
    m_typingOpen = false;
    const Step& step = m_steps[m_done++];
    for (const TextChange& change : step)
    {
        if (change.kind == TextChange::Insert)
            target.InsertText(change.pos, change.text);
        else
            target.DeleteText(change.pos, change.pos + long(change.text.length()));
    }
    const TextChange& last = step.back();
    const long end = last.kind == TextChange::Insert ? last.pos + long(last.text.length()) : last.pos;
    target.SelectAfterUndo(end, end);
}

void UndoHistory::Clear()
{
    m_steps.clear();
    m_done = 0;
    m_typingOpen = false;
}

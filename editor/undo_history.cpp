// Undo history: steps of insertions and deletions, replayed in reverse to undo.
#include "editor/undo_history.h"

#include <utility>

namespace
{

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

TextChange::TextChange(Kind k, long p, std::string utf8)
    : kind(k), pos(p), text(std::move(utf8)), length(CountChars(text))
{
}

bool UndoHistory::CanJoinTyping(const TextChange& change) const
{
    if (!m_typingOpen || m_done == 0 || m_done != m_steps.size())
        return false;
    const TextChange& last = m_steps.back().back();
    if (last.kind != change.kind || change.length != 1)
        return false;
    if (change.kind == TextChange::Insert)
    {
        if (change.pos != last.pos + last.length)
            return false;
        // A new word starts a new step, as in most editors.
        const char typed = change.text[0];
        return typed != '\n' && (!IsBlank(typed) || IsBlank(last.text.back()));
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
        if (change.kind == TextChange::Delete && change.pos + 1 == last.pos)
        {
            last.text.insert(0, change.text);
            last.pos = change.pos;
        }
        else
            last.text += change.text;
        last.length += change.length;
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
            target.DeleteText(it->pos, it->pos + it->length);
        else
            target.InsertText(it->pos, it->text);
    }
    const TextChange& first = step.front();
    const long end = first.kind == TextChange::Delete ? first.pos + first.length : first.pos;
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
            target.DeleteText(change.pos, change.pos + change.length);
    }
    const TextChange& last = step.back();
    const long end = last.kind == TextChange::Insert ? last.pos + last.length : last.pos;
    target.SelectAfterUndo(end, end);
}

void UndoHistory::Clear()
{
    m_steps.clear();
    m_done = 0;
    m_typingOpen = false;
}

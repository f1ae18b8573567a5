// The line-number column: its looks, its text and its scroll position.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/line_number_column.h"

#include <string>

#include <wx/settings.h>

#include "editor/custom_text_ctrl.h"
#include "platform/accessibility.h"
#include "platform/text_view.h"

CLineNumberColumn::CLineNumberColumn(wxWindow* parent, CCustomTextCtrl* editor)
    : wxTextCtrl(parent, wxID_ANY, CLineNumberText::InitialText(), wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_READONLY | wxTE_RIGHT | wxTE_RICH2 | wxTE_NO_VSCROLL | wxNO_BORDER,
                 wxDefaultValidator, "text"),
      m_editor(editor)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(wxColour(150, 150, 150));
    // Same font in both, so their lines line up.
    SetFont(editor->GetFont());
    // A view of the editor, not a place to type: Tab and Ctrl+Tab pass it by.
    DisableFocusFromKeyboard();
    Accessibility::SetName(this, "Line numbers");
    // These looks stay the widget's own. As the control's default style too
    // they would go on every number as text tags, and the toolkit would look
    // them up on each of a million lines it lays out. The first number is
    // put back without them.
    SetDefaultStyle(wxTextAttr());
    TextView::SetTextUtf8(this, CLineNumberText::InitialText());
    TextView::MakeExternallyScrolled(this);
    // The column moves on its own too: the widget scrolls to the end after an
    // append, and its height grows in steps while its lines are laid out. Put
    // it back beside the editor at once: while the toolkit lays out a large
    // text, nothing waiting for the program to be idle runs.
    TextView::OnVerticalScroll(this, [this] { FollowEditor(); }, true);
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        // The hook must not call into a control that is going away.
        if (event.GetEventObject() == this)
        {
            TextView::Detach(this);
            if (m_editor)
                m_editor->Unbind(wxEVT_DESTROY, &CLineNumberColumn::OnEditorDestroyed, this);
        }
        event.Skip();
    });
    // The column follows the editor as it moves: not once it is going away
    // (the page's controls go one after the other).
    m_editor->Bind(wxEVT_DESTROY, &CLineNumberColumn::OnEditorDestroyed, this);
}

void CLineNumberColumn::OnEditorDestroyed(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == m_editor)
        m_editor = nullptr;
    event.Skip();
}

void CLineNumberColumn::UpdateNumbers()
{
    if (!m_editor)
        return;
    const CLineNumberText::CChange change = m_text.Resize(m_editor->GetNumberOfLines());
    if (change.m_cutAt >= 0)
        Remove(change.m_cutAt, -1);
    // Only a growing count can need a wider column.
    if (!change.m_append.empty())
    {
        TextView::AppendTextUtf8(this, change.m_append);
        FitLargestNumber();
    }
}

void CLineNumberColumn::FitLargestNumber()
{
    const size_t digits = std::to_string(m_text.GetShownLines()).size();
    if (digits <= m_digits)
        return;
    m_digits = digits;
    // The number, its space, and a space's width for the widget's margins.
    const int needed = GetTextExtent(wxString('0', digits) + "  ").x;
    const wxSize least = GetMinSize();
    if (needed <= least.x)
        return;
    SetMinSize(wxSize(needed, least.y));
    GetParent()->Layout();
}

void CLineNumberColumn::FollowEditor()
{
    // By line, not by pixel: while either text is still being laid out the
    // two heights in pixels differ.
    if (m_editor)
        TextView::FollowLines(this, m_editor);
}

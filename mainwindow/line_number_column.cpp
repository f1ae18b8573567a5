// The line-number column: its looks, its numbers and its width.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/line_number_column.h"

#include <algorithm>
#include <string>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "editor/custom_text_ctrl.h"
#include "platform/accessibility.h"

namespace
{

constexpr int kCaretRoom = 1;

bool SameLines(const std::vector<TextView::CLineInView>& a, const std::vector<TextView::CLineInView>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.m_number == y.m_number && x.m_y == y.m_y && x.m_height == y.m_height;
    });
}

} // namespace

CLineNumberColumn::CLineNumberColumn(wxWindow* parent, CCustomTextCtrl* editor)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE, "text"),
      m_editor(editor)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(wxColour(150, 150, 150));
    // Same font in both, so their lines line up.
    SetFont(editor->GetFont());
    TextView::MakeUnfocusable(this);
    Accessibility::SetName(this, "Line numbers");
    Bind(wxEVT_PAINT, &CLineNumberColumn::OnPaint, this);
    // A click on the numbers leaves the keys with the editor.
    Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});
    // Drawn again whenever the editor's view moves or its layout changes,
    // straight from the toolkit: while it lays out a large text, nothing
    // waiting for the program to be idle runs.
    m_watch = TextView::WatchView(editor, [this] { FollowEditor(); });
    m_editor->Bind(wxEVT_DESTROY, &CLineNumberColumn::OnEditorDestroyed, this);
}

CLineNumberColumn::~CLineNumberColumn()
{
    m_watch.reset();
    if (m_editor)
        m_editor->Unbind(wxEVT_DESTROY, &CLineNumberColumn::OnEditorDestroyed, this);
}

void CLineNumberColumn::OnEditorDestroyed(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == m_editor)
    {
        m_watch.reset();
        m_editor = nullptr;
    }
    event.Skip();
}

void CLineNumberColumn::UpdateNumbers()
{
    if (!m_editor)
        return;
    const int lines = m_editor->GetNumberOfLines();
    if (lines == m_shownLines)
        return;
    m_shownLines = lines;
    FitLargestNumber();
    Refresh();
}

void CLineNumberColumn::FitLargestNumber()
{
    const size_t digits = std::to_string(m_shownLines).size();
    if (digits <= m_digits)
        return;
    m_digits = digits;
    // The number, its space, and a space's width for the margins.
    const int needed = GetTextExtent(wxString('0', digits) + "  ").x;
    const wxSize least = GetMinSize();
    if (needed <= least.x)
        return;
    SetMinSize(wxSize(needed, least.y));
    GetParent()->Layout();
}

void CLineNumberColumn::FollowEditor()
{
    // While the toolkit lays out a long text the editor's height changes
    // again and again with nothing in view moving: no drawing for that.
    if (!m_editor || !IsShownOnScreen() || m_repaintAsked)
        return;
    const std::vector<TextView::CLineInView> now = TextView::LinesInView(m_editor, GetClientSize().y);
    if (SameLines(now, m_drawn))
        return;
    m_repaintAsked = true;
    Refresh();
}

void CLineNumberColumn::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    m_repaintAsked = false;
    m_drawn.clear();
    if (!m_editor)
        return;
    const wxSize size = GetClientSize();
    m_drawn = TextView::LinesInView(m_editor, size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    for (const TextView::CLineInView& line : m_drawn)
    {
        // Right-aligned with the space after it, and the pixel a text view
        // keeps free at its right for the caret: as where a column of text
        // would put it.
        const wxString number = wxString::Format("%d ", line.m_number);
        dc.DrawText(number, size.x - kCaretRoom - dc.GetTextExtent(number).x, line.m_y);
    }
}

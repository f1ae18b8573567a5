// CToolBar: keys, focus mark and overflow of the main window's toolbar.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/tool_bar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>

namespace
{

bool IsButton(const wxAuiToolBarItem* tool)
{
    return tool && (tool->GetKind() == wxITEM_NORMAL || tool->GetKind() == wxITEM_CHECK ||
                    tool->GetKind() == wxITEM_RADIO);
}

// The toolkit's look, with a focus mark on the tool the keyboard is on, and
// all tools of one height so that their labels stand on one line whatever
// the size of their pictures.
class CToolBarArt : public wxAuiGenericToolBarArt
{
public:
    explicit CToolBarArt(const CToolBar* bar) : m_bar(bar) {}

    wxAuiToolBarArt* Clone() override { return new CToolBarArt(*this); }

    void DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override
    {
        wxAuiGenericToolBarArt::DrawButton(dc, wnd, item, rect);
        if (m_bar->GetKeyboardTool() == item.GetId())
            DrawFocus(dc, wnd, rect);
    }

    void DrawOverflowButton(wxDC& dc, wxWindow* wnd, const wxRect& rect, int state) override
    {
        wxAuiGenericToolBarArt::DrawOverflowButton(dc, wnd, rect, state);
        if (m_bar->GetKeyboardTool() == CToolBar::kOverflowTool)
            DrawFocus(dc, wnd, rect);
    }

    wxSize GetToolSize(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item) override
    {
        wxSize size = wxAuiGenericToolBarArt::GetToolSize(dc, wnd, item);
        for (size_t i = 0; i < m_bar->GetToolCount(); ++i)
        {
            const wxAuiToolBarItem* tool = m_bar->FindToolByIndex(int(i));
            if (IsButton(tool))
                size.y = std::max(size.y, wxAuiGenericToolBarArt::GetToolSize(dc, wnd, *tool).y);
        }
        return size;
    }

private:
    static void DrawFocus(wxDC& dc, wxWindow* wnd, const wxRect& rect)
    {
        wxRendererNative::Get().DrawFocusRect(wnd, dc, wxRect(rect).Deflate(wnd->FromDIP(2)));
    }

    const CToolBar* m_bar;
};

} // namespace

CToolBar::CToolBar(wxWindow* parent, long style)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style)
{
    SetArtProvider(new CToolBarArt(this));
    Bind(wxEVT_KEY_DOWN, &CToolBar::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &CToolBar::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CToolBar::OnFocus, this);
    Bind(wxEVT_SIZE, &CToolBar::OnSized, this);
    Bind(wxEVT_AUITOOLBAR_OVERFLOW_CLICK, [this](wxAuiToolBarEvent&) { ShowOverflowMenu(); });
}

void CToolBar::UpdateOverflow()
{
    if (m_updating)
        return;
    // Laid out last without the button, the tools' own width is known.
    if (!GetOverflowVisible())
        m_fullWidth = m_absoluteMinSize.x;
    const bool overflow = m_width >= 0 && m_width < m_fullWidth;
    if (overflow != GetOverflowVisible())
    {
        m_updating = true;
        SetOverflowVisible(overflow);
        Realize();
        // Laying out sizes the toolbar to its tools: the window gives it
        // its width back.
        GetParent()->Layout();
        m_updating = false;
    }
    // The keys stay on a tool that is drawn: one hidden now leaves them on
    // the overflow button, the button gone on the last tool.
    if (m_tool != wxID_NONE && m_tool != kOverflowTool && !IsToolShown(m_tool))
        m_tool = overflow ? kOverflowTool : m_tool;
    if (m_tool == kOverflowTool && !overflow)
    {
        const std::vector<int> tools = KeyboardTools();
        m_tool = tools.empty() ? wxID_NONE : tools.back();
    }
    Refresh();
}

void CToolBar::OnSized(wxSizeEvent& event)
{
    event.Skip();
    // Only a new width given by the window can change what fits.
    if (m_updating || event.GetSize().x == m_width)
        return;
    m_width = event.GetSize().x;
    CallAfter([this] {
        UpdateOverflow();
        if (m_changed)
            m_changed();
    });
}

bool CToolBar::IsToolShown(int id) const
{
    const int index = GetToolIndex(id);
    return index != wxNOT_FOUND && GetToolFitsByIndex(index);
}

std::vector<int> CToolBar::KeyboardTools() const
{
    std::vector<int> tools;
    for (size_t i = 0; i < GetToolCount(); ++i)
    {
        const wxAuiToolBarItem* tool = FindToolByIndex(int(i));
        if (IsButton(tool) && GetToolFitsByIndex(int(i)))
            tools.push_back(tool->GetId());
    }
    if (GetOverflowVisible())
        tools.push_back(kOverflowTool);
    return tools;
}

int CToolBar::GetKeyboardTool() const
{
    return HasFocus() ? m_tool : wxID_NONE;
}

void CToolBar::MoveTo(int tool)
{
    m_tool = tool;
    Refresh();
    if (m_changed)
        m_changed();
}

void CToolBar::OnFocus(wxFocusEvent& event)
{
    event.Skip();
    if (event.GetEventType() == wxEVT_SET_FOCUS)
    {
        const std::vector<int> tools = KeyboardTools();
        if (std::find(tools.begin(), tools.end(), m_tool) == tools.end())
            m_tool = tools.empty() ? wxID_NONE : tools.front();
    }
    // After the toolkit's own handling, so that HasFocus answers for the new state.
    CallAfter([this] {
        Refresh();
        if (m_changed)
            m_changed();
    });
}

void CToolBar::OnKey(wxKeyEvent& event)
{
    const std::vector<int> tools = KeyboardTools();
    auto at = std::find(tools.begin(), tools.end(), m_tool);
    if (tools.empty() || event.HasAnyModifiers())
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        MoveTo(at == tools.end() || at == tools.begin() ? tools.front() : *(at - 1));
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        MoveTo(at == tools.end() ? tools.front() : at + 1 == tools.end() ? *at : *(at + 1));
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        MoveTo(tools.front());
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        MoveTo(tools.back());
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        if (at != tools.end())
            Press(*at);
        break;
    default:
        event.Skip();
    }
}

void CToolBar::Press(int tool)
{
    if (tool == kOverflowTool)
    {
        ShowOverflowMenu();
        return;
    }
    if (!GetToolEnabled(tool))
        return;
    // What a click on the tool sends.
    wxCommandEvent event(wxEVT_MENU, tool);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CToolBar::ShowOverflowMenu()
{
    // The tools behind the button, by their labels, each described as its
    // tooltip describes it.
    wxMenu menu;
    for (size_t i = 0; i < GetToolCount(); ++i)
    {
        const wxAuiToolBarItem* tool = FindToolByIndex(int(i));
        if (!IsButton(tool) || GetToolFitsByIndex(int(i)))
            continue;
        auto* item = new wxMenuItem(&menu, tool->GetId(), tool->GetLabel(),
                                    tool->GetShortHelp().AfterFirst('\n').Strip(wxString::both));
        item->SetBitmap(tool->GetBitmapBundle());
        menu.Append(item);
    }
    if (menu.GetMenuItemCount() == 0)
        return;
    const wxRect button = GetOverflowRect();
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(button.GetLeft(), button.GetBottom()));
    if (chosen != wxID_NONE)
        Press(chosen);
}

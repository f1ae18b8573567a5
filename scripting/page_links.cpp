// Links of an HTML page for the keyboard and for assistive technology.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/page_links.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>

#include "platform/accessibility.h"

namespace
{

// One link as the page lays it out: its words may be several cells.
struct CPageLink
{
    wxString m_href;
    wxString m_text;
    wxHtmlCell* m_first = nullptr;
    wxRect m_area; // in the page's coordinates
};

void CollectLinks(wxHtmlCell* cell, std::vector<CPageLink>& links, const wxHtmlCell*& previous)
{
    for (; cell; cell = cell->GetNext())
    {
        if (!cell->IsTerminalCell())
        {
            CollectLinks(cell->GetFirstChild(), links, previous);
            continue;
        }
        const wxHtmlLinkInfo* link = cell->GetLink();
        const wxRect area(cell->GetAbsPos(), wxSize(cell->GetWidth(), cell->GetHeight()));
        if (!link)
        {
            previous = nullptr;
            continue;
        }
        // A link goes on over the next word cells with the same address.
        const wxString word = cell->ConvertToText(nullptr);
        if (previous && !links.empty() && links.back().m_href == link->GetHref())
        {
            CPageLink& last = links.back();
            last.m_text += (last.m_text.empty() || word.empty() ? "" : " ") + word;
            last.m_area.Union(area);
        }
        else
            links.push_back({link->GetHref(), word, cell, area});
        previous = cell;
    }
}

// The keys and the accessible list of one page window.
class CPageLinks : public Accessibility::CItemSource
{
public:
    explicit CPageLinks(wxHtmlWindow* html) : m_html(html) {}

    size_t GetCount() const override { return Links().size(); }

    Accessibility::CItem GetItem(size_t index) const override
    {
        const CPageLink& link = Links()[index];
        Accessibility::CItem item;
        item.m_name = link.m_text;
        item.m_description = link.m_href;
        item.m_rect = wxRect(m_html->CalcScrolledPosition(link.m_area.GetPosition()), link.m_area.GetSize());
        item.m_rect.Intersect(wxRect(m_html->GetClientSize()));
        return item;
    }

    void Activate(size_t index) override
    {
        if (index >= Links().size())
            return;
        const CPageLink& link = Links()[index];
        wxHtmlLinkInfo info(link.m_href);
        info.SetHtmlCell(link.m_first);
        m_html->OnLinkClicked(info);
    }

    wxString GetText() const override { return m_html->ToText(); }

    // Tab (forward) or Shift+Tab: the next link, or false past the last one.
    bool Move(bool forward)
    {
        const size_t count = Links().size();
        size_t next = SIZE_MAX;
        if (forward)
            next = m_current == SIZE_MAX ? 0 : m_current + 1;
        else
            next = m_current == SIZE_MAX ? count - 1 : m_current - 1;
        if (count == 0 || next >= count)
        {
            Reach(SIZE_MAX);
            return false;
        }
        Reach(next);
        return true;
    }

    bool FollowCurrent()
    {
        if (m_current >= Links().size())
            return false;
        Activate(m_current);
        return true;
    }

    // A new page has no link reached.
    void PageMayHaveChanged()
    {
        const wxString text = m_html->ToText();
        if (m_html->GetInternalRepresentation() == m_page && text == m_pageText)
            return;
        m_page = m_html->GetInternalRepresentation();
        m_pageText = text;
        m_current = SIZE_MAX;
        Accessibility::ItemsChanged(m_html);
    }

private:
    // Read afresh each time: a page is small, and a new one can take the
    // place of the old in memory.
    const std::vector<CPageLink>& Links() const
    {
        m_links.clear();
        const wxHtmlCell* previous = nullptr;
        CollectLinks(m_html->GetInternalRepresentation(), m_links, previous);
        return m_links;
    }

    // Shows the link reached as selected, in sight, and tells assistive
    // technology the keys are on it.
    void Reach(size_t index)
    {
        m_current = index;
        Accessibility::SetFocusedItem(m_html, index);
        if (index == SIZE_MAX)
            return;
        const CPageLink& link = Links()[index];
        int unitX = 1;
        int unitY = 1;
        m_html->GetScrollPixelsPerUnit(&unitX, &unitY);
        const wxPoint top = m_html->GetViewStart();
        const int viewTop = top.y * std::max(unitY, 1);
        const int viewHeight = m_html->GetClientSize().y;
        if (unitY > 0 && (link.m_area.GetTop() < viewTop || link.m_area.GetBottom() > viewTop + viewHeight))
            m_html->Scroll(-1, link.m_area.GetTop() / unitY);
        m_html->SelectWord(link.m_first->GetAbsPos() + wxPoint(1, 1));
    }

    wxHtmlWindow* m_html;
    const wxHtmlContainerCell* m_page = nullptr;
    wxString m_pageText;
    mutable std::vector<CPageLink> m_links;
    size_t m_current = SIZE_MAX;
};

} // namespace

void EnableLinkKeys(wxHtmlWindow* html)
{
    auto source = std::make_unique<CPageLinks>(html);
    CPageLinks* links = source.get();
    Accessibility::ExposeItems(html, Accessibility::ItemKind::Link, std::move(source));
    html->Bind(wxEVT_KEY_DOWN, [links](wxKeyEvent& event) {
        links->PageMayHaveChanged();
        const int key = event.GetKeyCode();
        const bool plain = !event.HasAnyModifiers() || event.GetModifiers() == wxMOD_SHIFT;
        if (key == WXK_TAB && plain && links->Move(!event.ShiftDown()))
            return;
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() && links->FollowCurrent())
            return;
        event.Skip();
    });
    // Pages are put in by several hands; whatever shows is repainted.
    html->Bind(wxEVT_PAINT, [links, html](wxPaintEvent& event) {
        html->CallAfter([links] { links->PageMayHaveChanged(); });
        event.Skip();
    });
}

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
    wxRect m_area;       // in the page's coordinates
    size_t m_start = 0;  // where its text is in the page's text, in characters
    size_t m_end = 0;
};

// The page as a screen reader reads it: its words in reading order, a
// paragraph or table cell a line, with where each link's words are.
struct CPageText
{
    wxString m_text;
    std::vector<CPageLink> m_links;
};

void CollectText(const wxHtmlCell* cell, CPageText& page, const wxHtmlCell*& previous, bool& inLink)
{
    for (; cell; cell = cell->GetNext())
    {
        if (!cell->IsTerminalCell())
        {
            CollectText(cell->GetFirstChild(), page, previous, inLink);
            continue;
        }
        const wxString word = cell->ConvertToText(nullptr);
        const wxHtmlLinkInfo* link = cell->GetLink();
        if (word.empty() && !link)
            continue;
        // A new paragraph or cell is a new line, as the page's own text has it.
        const bool newLine = previous && previous->GetParent() != cell->GetParent();
        if (newLine && !page.m_text.empty() && !page.m_text.EndsWith("\n"))
            page.m_text += '\n';
        const wxRect area(cell->GetAbsPos(), wxSize(cell->GetWidth(), cell->GetHeight()));
        if (link && inLink && !newLine && page.m_links.back().m_href == link->GetHref())
        {
            // A link goes on over the next word cells with the same address.
            CPageLink& last = page.m_links.back();
            last.m_text += word;
            last.m_area.Union(area);
            page.m_text += word;
            last.m_end = page.m_text.length();
        }
        else if (link)
        {
            CPageLink added{link->GetHref(), word, const_cast<wxHtmlCell*>(cell), area,
                            page.m_text.length(), 0};
            page.m_text += word;
            added.m_end = page.m_text.length();
            page.m_links.push_back(added);
        }
        else
            page.m_text += word;
        inLink = link != nullptr;
        previous = cell;
    }
}

// The first line of text, outside links, under `cell`.
wxString FirstLine(const wxHtmlCell* cell)
{
    CPageText text;
    const wxHtmlCell* previous = nullptr;
    bool inLink = false;
    CollectText(cell->GetFirstChild(), text, previous, inLink);
    for (const CPageLink& link : text.m_links)
        if (link.m_start == 0)
            return wxString();
    return text.m_text.BeforeFirst('\n').Strip(wxString::both);
}

// What a link acts on, as the page shows it: the first line of the nearest
// block before the link's own, going outwards (a script's "name - author"
// beside its Settings, Remove or Download link). The author is left out.
wxString LinkSubject(const wxHtmlCell* linkCell)
{
    for (const wxHtmlCell* inner = linkCell; inner && inner->GetParent(); inner = inner->GetParent())
    {
        const wxHtmlCell* nearest = nullptr;
        for (const wxHtmlCell* sibling = inner->GetParent()->GetFirstChild(); sibling && sibling != inner;
             sibling = sibling->GetNext())
        {
            // Words beside the link are its sentence, not what it acts on.
            if (!sibling->IsTerminalCell() && !FirstLine(sibling).empty())
                nearest = sibling;
        }
        if (nearest)
        {
            const wxString line = FirstLine(nearest);
            const size_t dash = line.rfind(" - ");
            return dash != wxString::npos && dash > 0 ? line.Left(dash).Strip(wxString::both) : line;
        }
    }
    return wxString();
}

// "Settings for Alpha", "Remove Alpha", "Download Alpha".
wxString LinkName(const wxString& text, const wxString& subject)
{
    const wxString shown = wxString(text).Strip(wxString::both);
    if (subject.empty() || subject == shown)
        return shown;
    if (shown.CmpNoCase("Settings") == 0)
        return shown + " for " + subject;
    return shown + " " + subject;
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
        item.m_name = LinkName(link.m_text, LinkSubject(link.m_first));
        item.m_rect = wxRect(m_html->CalcScrolledPosition(link.m_area.GetPosition()), link.m_area.GetSize());
        item.m_rect.Intersect(wxRect(m_html->GetClientSize()));
        item.m_target = link.m_href;
        item.m_textStart = link.m_start;
        item.m_textEnd = link.m_end;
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

    wxString GetText() const override { return Page().m_text; }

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

    // The link reached told again: the page window had the focus back.
    void Announce()
    {
        if (m_current == SIZE_MAX)
            return;
        Accessibility::SetFocusedItem(m_html, SIZE_MAX);
        Reach(m_current);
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
    const CPageText& Page() const
    {
        m_pageCache = CPageText();
        const wxHtmlCell* previous = nullptr;
        bool inLink = false;
        CollectText(m_html->GetInternalRepresentation(), m_pageCache, previous, inLink);
        return m_pageCache;
    }
    const std::vector<CPageLink>& Links() const { return Page().m_links; }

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
    mutable CPageText m_pageCache;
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

    // Back from another window (Alt+Tab, a message): the link reached is
    // said again, after the toolkit's own news of the focus.
    html->Bind(wxEVT_SET_FOCUS, [links, html](wxFocusEvent& event) {
        html->CallAfter([links] { links->Announce(); });
        event.Skip();
    });
}

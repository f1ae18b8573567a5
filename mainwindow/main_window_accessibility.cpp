// What assistive technology learns about the main window: the documents'
// names and unsaved state, the tabs and tools the toolkit draws itself, the
// status bar.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <vector>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "editor/custom_text_ctrl.h"
#include "platform/accessibility.h"

namespace
{

// The tabs as the strip shows them, left to right.
class CTabStripItems : public Accessibility::CItemSource
{
public:
    CTabStripItems(wxAuiNotebook* notebook, wxAuiTabCtrl* strip) : m_notebook(notebook), m_strip(strip) {}

    size_t GetCount() const override { return m_strip->GetPageCount(); }

    Accessibility::CItem GetItem(size_t index) const override
    {
        const wxAuiNotebookPage& page = m_strip->GetPage(index);
        Accessibility::CItem item;
        item.m_name = page.caption;
        item.m_rect = page.rect;
        item.m_selected = page.active;
        return item;
    }

    void Activate(size_t index) override
    {
        if (index >= GetCount())
            return;
        const int page = m_notebook->GetPageIndex(m_strip->GetPage(index).window);
        if (page != wxNOT_FOUND)
            m_notebook->SetSelection(size_t(page));
    }

private:
    wxAuiNotebook* m_notebook;
    wxAuiTabCtrl* m_strip;
};

// The toolbar's tools, without its separators, then its overflow button
// while it is shown: the label names a tool, the rest of its tooltip
// describes it.
class CToolBarItems : public Accessibility::CItemSource
{
public:
    explicit CToolBarItems(CToolBar* toolBar) : m_toolBar(toolBar)
    {
        for (size_t i = 0; i < toolBar->GetToolCount(); ++i)
        {
            const wxAuiToolBarItem* tool = toolBar->FindToolByIndex(int(i));
            if (tool->GetKind() == wxITEM_NORMAL || tool->GetKind() == wxITEM_CHECK ||
                tool->GetKind() == wxITEM_RADIO)
                m_ids.push_back(tool->GetId());
        }
    }

    size_t GetCount() const override { return m_ids.size() + (m_toolBar->GetOverflowVisible() ? 1 : 0); }

    Accessibility::CItem GetItem(size_t index) const override
    {
        Accessibility::CItem item;
        if (index >= m_ids.size())
        {
            item.m_name = "More Tools";
            item.m_description = "The tools that do not fit in the window";
            item.m_rect = m_toolBar->GetOverflowButtonRect();
            return item;
        }
        const wxAuiToolBarItem* tool = m_toolBar->FindTool(m_ids[index]);
        item.m_name = tool->GetLabel();
        item.m_description = tool->GetShortHelp().AfterFirst('\n').Strip(wxString::both);
        // A tool behind the overflow button is not on the screen.
        if (m_toolBar->IsToolShown(tool->GetId()))
            item.m_rect = m_toolBar->GetToolRect(tool->GetId());
        item.m_enabled = m_toolBar->GetToolEnabled(tool->GetId());
        item.m_pressed = (tool->GetState() & (wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_CHECKED)) != 0;
        return item;
    }

    // What a click on the tool sends.
    void Activate(size_t index) override
    {
        if (index >= m_ids.size())
        {
            m_toolBar->ShowOverflowMenu();
            return;
        }
        wxCommandEvent event(wxEVT_MENU, m_ids[index]);
        event.SetEventObject(m_toolBar);
        m_toolBar->ProcessWindowEvent(event);
    }

    // The item of the tool the keyboard is on, or SIZE_MAX.
    size_t IndexOf(int tool) const
    {
        if (tool == CToolBar::kOverflowTool)
            return m_ids.size();
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (m_ids[i] == tool)
                return i;
        return SIZE_MAX;
    }

private:
    CToolBar* m_toolBar;
    std::vector<int> m_ids;
};

} // namespace

void CMainWindow::BuildAccessibility()
{
    auto tools = std::make_unique<CToolBarItems>(m_toolBar);
    const CToolBarItems* toolItems = tools.get();
    Accessibility::ExposeItems(m_toolBar, Accessibility::ItemKind::Tool, std::move(tools));
    // A held-down tool reads as pressed.
    auto toolStates = [this](wxMouseEvent& event) {
        CallAfter([this] { Accessibility::ItemsChanged(m_toolBar); });
        event.Skip();
    };
    m_toolBar->Bind(wxEVT_LEFT_DOWN, toolStates);
    m_toolBar->Bind(wxEVT_LEFT_UP, toolStates);
    m_toolBar->Bind(wxEVT_LEAVE_WINDOW, toolStates);
    // The tool the keys are on is the one a screen reader names; the tools
    // behind the overflow button come and go with the window's width.
    m_toolBar->SetKeyboardToolChanged([this, toolItems] {
        Accessibility::ItemsChanged(m_toolBar);
        Accessibility::SetFocusedItem(m_toolBar, toolItems->IndexOf(m_toolBar->GetKeyboardTool()));
    });
    Accessibility::SetStatusBarRole(GetStatusBar());
    for (size_t menu = 0; menu < GetMenuBar()->GetMenuCount(); ++menu)
        Accessibility::DescribeMenuItems(GetMenuBar()->GetMenu(menu));
}

void CMainWindow::UpdateAccessibleTabs()
{
    if (m_notebook->GetPageCount() == 0)
        return;
    for (size_t page = 0; page < m_notebook->GetPageCount(); ++page)
        if (CDocumentTab* doc = DocumentOfPage(page))
        {
            Accessibility::SetName(doc->m_editor, m_notebook->GetPageText(page));
            UpdateAccessibleState(*doc);
        }
    // The strip holding the pages; the notebook makes it with the first page.
    wxAuiTabCtrl* strip = nullptr;
    int index = 0;
    if (!m_notebook->FindTab(m_notebook->GetPage(0), &strip, &index) || !strip)
        return;
    if (Accessibility::IsExposed(strip))
    {
        Accessibility::ItemsChanged(strip);
    }
    else
    {
        Accessibility::ExposeItems(strip, Accessibility::ItemKind::Tab,
                                   std::make_unique<CTabStripItems>(m_notebook, strip));
        // With the keys on the strip (Ctrl+Tab), the shown tab is the one
        // a screen reader names.
        auto focusChanged = [this, strip](wxFocusEvent& event) {
            CallAfter([this] { UpdateAccessibleTabs(); });
            event.Skip();
        };
        strip->Bind(wxEVT_SET_FOCUS, focusChanged);
        strip->Bind(wxEVT_KILL_FOCUS, focusChanged);
    }
    Accessibility::SetFocusedItem(strip, wxWindow::FindFocus() == strip ? size_t(strip->GetActivePage())
                                                                        : SIZE_MAX);
}

void CMainWindow::UpdateAccessibleState(CDocumentTab& doc)
{
    Accessibility::SetDescription(doc.m_editor, doc.m_editor->IsModified() ? "Unsaved changes" : "");
}

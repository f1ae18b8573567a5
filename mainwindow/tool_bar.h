// The main window's toolbar: the toolkit's toolbar, with a keyboard of its
// own (one focus stop; arrows move between the tools, Return and space press
// one) and its overflow button whenever the tools do not all fit.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include <wx/aui/auibar.h>

class CToolBar : public wxAuiToolBar
{
public:
    // The overflow button, as the keyboard's tool.
    static constexpr int kOverflowTool = -2;

    CToolBar(wxWindow* parent, long style);


    // The tool the keyboard is on (a tool id, kOverflowTool), or wxID_NONE
    // while the toolbar does not have the keys.
    int GetKeyboardTool() const;
    // Called whenever that changes.
    void SetKeyboardToolChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    // Whether the tool is drawn whole, not behind the overflow button.
    bool IsToolShown(int id) const;

    // Where the overflow button is drawn; empty while it is not shown.
    wxRect GetOverflowButtonRect() const { return GetOverflowVisible() ? GetOverflowRect() : wxRect(); }

    // Shows the menu of the tools that do not fit and runs the one chosen.
    void ShowOverflowMenu();

private:
    // The tools the arrows go through, left to right, then the overflow button.
    std::vector<int> KeyboardTools() const;
    // Shows the overflow button only while some tool does not fit.
    void UpdateOverflow();
    void MoveTo(int tool);
    void Press(int tool);
    void OnKey(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnSized(wxSizeEvent& event);

    int m_tool = wxID_NONE; // the last tool the keyboard was on
    bool m_updating = false;
    int m_width = -1;     // given by the window
    int m_fullWidth = 0; // of all the tools side by side
    std::function<void()> m_changed;
};

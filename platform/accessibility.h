// What assistive technology (screen readers, magnifiers) is told about the
// program's windows beyond what the toolkit says on its own: names, roles,
// labels, and accessible objects of our own for controls that draw their
// items themselves (tab strips, toolbars, pages of links).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxMenu;
class wxWindow;

namespace Accessibility
{

// The name the program goes by; the desktop identity may be a longer id.
// Call once the toolkit has started.
void SetApplicationName(const wxString& name);

// Dialogs the program builds itself read as dialogs, not as frames, from
// now on. Call once the toolkit has started.
void ReadDialogsAsDialogs();

// Each item of `menu` and of its submenus is described by its help string,
// the text the status bar shows for it.
void DescribeMenuItems(wxMenu* menu);

// The next message box shown is described by `description` (what it is
// about), beside its own text; its name is its title followed by it.
void DescribeNextMessageBox(const wxString& description);

// Brings the top-level `window` to the front with the keys, at the user's
// request: a window manager may refuse a program that asks on its own.
void GiveKeysTo(wxWindow* window);

// `text` labels nothing: the toolkit takes a text for the label of the
// control made after it.
void SetLabelsNothing(wxWindow* text);

// Name and description of the part of `window` that takes the keyboard (the
// text itself in a text control, the list in a list box).
void SetName(wxWindow* window, const wxString& name);
void SetDescription(wxWindow* window, const wxString& description);

// `window` is a status bar.
void SetStatusBarRole(wxWindow* window);

// `label` names `window`, whose name becomes the label's text.
void SetLabelledBy(wxWindow* window, wxWindow* label);

// One item a control draws itself. The rectangle is in the control's client
// coordinates, empty when the item is scrolled out of sight.
struct CItem
{
    wxString m_name;
    wxString m_description;
    wxRect m_rect;
    bool m_enabled = true;
    bool m_selected = false; // the shown tab
    bool m_pressed = false;  // a tool held down or toggled on
    // A link's address, and where its words are in the page's text (in
    // characters, the end past the last one).
    wxString m_target;
    size_t m_textStart = 0;
    size_t m_textEnd = 0;
};

enum class ItemKind
{
    Tab,  // a tab strip: one tab is selected; selecting one shows its page
    Tool, // a toolbar: pressing a tool runs its command
    Link, // a page of text with links: following one acts on it
};

// What the control shows, asked whenever assistive technology looks.
class CItemSource
{
public:
    virtual ~CItemSource() = default;
    virtual size_t GetCount() const = 0;
    virtual CItem GetItem(size_t index) const = 0;
    // Selects, presses or follows the item, as a click would. Called from
    // the event loop after the request has been answered, so it may show a
    // modal dialog.
    virtual void Activate(size_t index) = 0;
    // The whole text the control shows (for a page of links), or nothing;
    // the links' words are part of it.
    virtual wxString GetText() const { return wxString(); }
};

// Gives `control` an accessible object of its own listing the source's items
// with their names, roles, states and actions. The source lives as long as
// the control; exposing a control again replaces its source.
void ExposeItems(wxWindow* control, ItemKind kind, std::unique_ptr<CItemSource> source);
// Whether `control` has been given such an object.
bool IsExposed(wxWindow* control);
// Tells assistive technology what changed since the last call: items come
// or go, names, the selected tab, a pressed tool, the page's text.
void ItemsChanged(wxWindow* control);
// The item the keyboard is on, announced as focused; none with SIZE_MAX.
void SetFocusedItem(wxWindow* control, size_t index);

} // namespace Accessibility

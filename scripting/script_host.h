// What scripts are given of the program that runs them: the current document,
// speech, a parent for their dialogs and the Scripts menu. The main window
// implements it; the engine and the host module know the program only
// through it, so scripting needs nothing above itself.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/string.h>

class wxAcceleratorEntry;
class wxMenu;
class wxWindow;

// The command identifiers of the scripts' menu items, first to last; the
// host's own commands stay out of this range.
enum
{
    ID_SCRIPT_MENU_FIRST = 4000,
    ID_SCRIPT_MENU_LAST = 5050,
};

class CScriptHost
{
public:
    // The current document; with none open the getters give "" and (0, 0)
    // and the setters do nothing. The whole text travels as UTF-8, as a load
    // and a save do: a wide copy of a large document costs many times the text.
    virtual std::string GetDocumentText() = 0;
    virtual void SetDocumentText(const std::string& text) = 0;
    virtual wxString GetSelectionText() = 0;
    virtual void SetSelectionText(const wxString& text) = 0;
    virtual void GetSelection(long* start, long* end) = 0;
    virtual void SetSelection(long start, long end) = 0;

    // Around each script menu command and Settings call: everything it
    // changes in the current document is undone, and redone, in one step.
    virtual void BeginScriptEdit() = 0;
    virtual void EndScriptEdit() = 0;

    // Reads the text aloud as the Speak Text command does.
    virtual void SpeakText(const wxString& text) = 0;

    // The parent of the Script Manager and its messages.
    virtual wxWindow* GetParentWindow() = 0;

    // The menu titled "Scripts", or null when there is none.
    virtual wxMenu* GetScriptsMenu() = 0;
    // Appends item `id` to `menu` (the Scripts menu or one of its submenus)
    // and has choosing it run the script's callable registered under `id`.
    // A tab in the label starts the item's shortcut.
    virtual void AddScriptMenuItem(wxMenu* menu, int id, const wxString& label) = 0;
    // The label of the host's own command that answers to `key`, or "":
    // such a key is not given to a script's item.
    virtual wxString CommandWithKey(const wxAcceleratorEntry& key) = 0;

protected:
    ~CScriptHost() = default;
};

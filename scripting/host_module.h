// The process-wide state the script engine shares with the "scribbix" module
// that scripts import, and the module's entry points for the engine. Only the
// scripting files include this; the main window sees the engine's class alone.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include <wx/string.h>

#include "scripting/script_engine.h"
#include "scripting/script_host.h"

class wxMenu;
class wxWindow;

// The main window, through what scripts may use of it; null once it is going.
extern CScriptHost* s_mainWindow;
extern CScriptEngine* s_engine;
extern wxMenu* s_scriptsMenu;

// One item a script added to the Scripts menu: what choosing it calls, and
// the folder of the script that added it, whose modules the call sees.
struct CScriptMenuItem
{
    CPyRef m_callable;
    wxString m_folder;
};
// Every script menu item by its command identifier, from ID_SCRIPT_MENU_FIRST
// on in the order they were added.
extern std::map<int, CScriptMenuItem> s_menuCallbacks;

// While alive, plain imports ("import helper") find the modules of one
// script's own folder, at load and whenever the script's code runs later: its
// folder comes first on the module path, and the helper modules it imported
// before are the ones the interpreter holds by those names. Other scripts'
// helpers of the same names are put aside meanwhile.
class CScriptScope
{
public:
    explicit CScriptScope(const wxString& folder);
    ~CScriptScope();
    CScriptScope(const CScriptScope&) = delete;
    CScriptScope& operator=(const CScriptScope&) = delete;

    // The folder of the script whose code runs now, or empty.
    static wxString Current();

private:
    wxString m_folder;
    wxString m_outer;
};
// While alive, the time a script's start may take stands still: the user is
// answering a message or a prompt the script showed, which is no hang.
class CStartClockPause
{
public:
    CStartClockPause();
    ~CStartClockPause();
    CStartClockPause(const CStartClockPause&) = delete;
    CStartClockPause& operator=(const CStartClockPause&) = delete;
};

// Lets go of every script's put-aside modules, before the interpreter ends.
void ForgetScriptModules();

// The main window as the parent of the scripts' dialogs, or null.
wxWindow* HostWindow();
// The module's creation function, registered before the interpreter starts.
PyObject* CreateHostModule();
// A fresh interpreter starts with no script menu items of its own.
void ResetScriptMenuState();

// A new Python string holding the text (UTF-8 inside), or null with the
// interpreter's error set.
PyObject* ToPython(const wxString& text);

// Writes the pending interpreter error to standard error under the script's
// name, so an author can see why the script failed; clears the error.
void PrintScriptError(const wxString& script, const char* what);
// The script folder name of the module a callable was defined in.
wxString ScriptNameOf(PyObject* callable);
// Calls a script's function with no arguments for what it does, not for its
// result; a failure goes to standard error as above ("failed in ...:").
void CallAndReport(PyObject* callable, const char* what);

// The process-wide state the script engine shares with the "scribbix" module
// that scripts import, and the module's entry points for the engine. Only the
// scripting files include this; the main window sees the engine's class alone.
#pragma once

#include <vector>

#include <wx/string.h>

#include "scripting/script_engine.h"

class wxMenu;
class wxWindow;

extern CMainWindow* s_mainWindow;
extern CScriptEngine* s_engine;
extern wxMenu* s_scriptsMenu;

// One owned reference per script menu item; item k has the identifier
// ID_SCRIPT_MENU_FIRST + k.
extern std::vector<PyObject*> s_menuCallbacks;

// The main window as the parent of the scripts' dialogs, or null.
wxWindow* HostWindow();
// The module's creation function, registered before the interpreter starts.
PyObject* CreateHostModule();
// The main window's menu titled "Scripts", or null.
wxMenu* FindScriptsMenu();
// A fresh interpreter starts with no script menu items of its own.
void ResetScriptMenuState();

// Writes the pending interpreter error to standard error under the script's
// name, so an author can see why the script failed; clears the error.
void PrintScriptError(const wxString& script, const char* what);
// The script folder name of the module a callable was defined in.
wxString ScriptNameOf(PyObject* callable);
// Calls a script's function with no arguments for what it does, not for its
// result; a failure goes to standard error as above ("failed in ...:").
void CallAndReport(PyObject* callable, const char* what);

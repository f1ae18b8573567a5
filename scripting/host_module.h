// The process-wide references through which the "scribbix" module that
// scripts import finds the engine and its host, and the module's entry points
// for the engine. What the scripts change lives in the engine; only the
// scripting files include this, the main window sees the engine's class alone.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "scripting/script_engine.h"
#include "scripting/script_host.h"

class wxMenu;
class wxWindow;

// The engine whose scripts run now, and its host (the main window, through
// what scripts may use of it) and Scripts menu; null once it is going.
extern CScriptHost* s_mainWindow;
extern CScriptEngine* s_engine;
extern wxMenu* s_scriptsMenu;

// While alive, plain imports ("import helper") find the modules of one
// script's own folder, at load and whenever the script's code runs later: its
// folder comes first on the module path, and the helper modules it imported
// before are the ones the interpreter holds by those names. Other scripts'
// helpers of the same names are put aside meanwhile.
class CScriptScope
{
public:
    CScriptScope(CScriptEngine& engine, const wxString& folder);
    ~CScriptScope();
    CScriptScope(const CScriptScope&) = delete;
    CScriptScope& operator=(const CScriptScope&) = delete;

private:
    CScriptEngine& m_engine;
    wxString m_folder;
    wxString m_outer;
};
// While alive, everything a script's code changes in the host's current
// document is one undo step: one menu command or Settings call, one Ctrl+Z.
class CScriptEdit
{
public:
    explicit CScriptEdit(CScriptHost* host) : m_host(host)
    {
        if (m_host)
            m_host->BeginScriptEdit();
    }
    ~CScriptEdit()
    {
        if (m_host)
            m_host->EndScriptEdit();
    }
    CScriptEdit(const CScriptEdit&) = delete;
    CScriptEdit& operator=(const CScriptEdit&) = delete;

private:
    CScriptHost* m_host;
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

// The main window as the parent of the scripts' dialogs, or null.
wxWindow* HostWindow();
// One function of the "scribbix" module as its table holds it.
struct CHostFunction
{
    std::string m_name;
    std::string m_format; // what PyArg_ParseTuple is given; empty: arguments ignored
    std::string m_doc;
};
// The module's functions in table order.
std::vector<CHostFunction> HostModuleFunctions();
// The module's creation function, registered before the interpreter starts.
PyObject* CreateHostModule();

// A new Python string holding the text (UTF-8 inside), or null with the
// interpreter's error set.
PyObject* ToPython(const wxString& text);

// Writes the pending interpreter error to standard error under the script's
// name, so an author can see why the script failed; clears the error.
void PrintScriptError(const wxString& script, const char* what);
// The script folder name of the module a callable was defined in.
wxString ScriptNameOf(PyObject* callable);
// Takes the result of a call into a script's code. In a child the script
// forked, the call's return is where the child ends (exit status 0, 1 after
// an error, or what its SystemExit asks for); in the editor it is the result.
CPyRef FinishScriptCall(PyObject* result);
// False in a child a script forked: the window is not the child's to use.
bool InEditorProcess();
// Calls a script's function with no arguments for what it does, not for its
// result; a failure goes to standard error as above ("failed in ...:").
void CallAndReport(PyObject* callable, const char* what);

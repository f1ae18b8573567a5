// The embedded script interpreter and the scripts it loads at start-up.
// Python itself stays out of this header: the main window, which owns the
// engine, sees it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

#include "scripting/py_ref.h"
#include "scripting/script_host.h"
#include "scripting/script_runner.h"

class wxWindow;

// One script that loaded: what it says about itself and its objects.
struct CScriptInfo
{
    wxString m_name;
    wxString m_description;
    wxString m_author;
    wxString m_folder;              // the script's own folder
    CPyRef m_module;
    CPyRef m_settings; // null without a callable Settings
    bool m_removed = false;         // removed in the Script Manager; runs until exit
};

// One item a script added to the Scripts menu: what choosing it calls, and
// the folder of the script that added it, whose modules the call sees.
struct CScriptMenuItem
{
    CPyRef m_callable;
    wxString m_folder;
};

// The items scripts added to the Scripts menu, which the host module's
// AddMenuItem fills.
struct CScriptMenuRecords
{
    // Every item by its command identifier, from ID_SCRIPT_MENU_FIRST on in
    // the order they were added.
    std::map<int, CScriptMenuItem> m_items;
    int m_nextId = ID_SCRIPT_MENU_FIRST;
    // The separator below the Script Manager command comes with the first item.
    bool m_separatorAdded = false;
};

class CScriptEngine : public CScriptRunner
{
public:
    // Scripts act on the host; null for none.
    explicit CScriptEngine(CScriptHost* mainWindow);
    // Releases the scripts' objects and finalises the interpreter.
    ~CScriptEngine() override;
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // Imports the installed scripts, starting the interpreter when there is
    // at least one.
    void LoadScripts() override;
    // Starts the interpreter for this engine, once; false when it cannot start.
    bool StartRunning();
    // False only when the folder holds its module and the script failed.
    bool LoadScript(const wxString& folder);
    // The imported module after a successful Init, or null.
    CPyRef ImportScript(const wxString& name);
    // The attribute when it exists and is callable, or null.
    static CPyRef GetCallable(PyObject* object, const char* name);
    // str() of what the function returned, or "[Unknown]".
    wxString CallTextFunction(PyObject* module, const char* name);
    // Runs the script menu item with the command identifier `id`, inside its
    // script's scope.
    void RunMenuCallback(int id) override;

    // The Script Manager (script_manager.cpp).
    void ShowManager() override;
    wxString GetInstalledHtml() const;
    void ConfigureScript(int index);
    void RemoveScript(int index);
    void DownloadScript(int number);

    bool IsRunning() const { return m_running; }

    // Seconds a script's import and Init may take at start-up before they are
    // interrupted (10 unless changed; the tests shorten it).
    void SetStartLimit(int seconds) { m_startLimitSeconds = seconds; }
    int GetStartLimit() const { return m_startLimitSeconds; }

    CScriptHost* GetHost() const { return m_host; }
    CScriptMenuRecords& GetMenuRecords() { return m_menu; }
    // The folder of the script whose code runs now, or empty.
    wxString GetScopeFolder() const { return m_scopeFolder; }

    // Loaded scripts in load order; an index stays valid until exit.
    std::vector<std::unique_ptr<CScriptInfo>> m_scripts;

private:
    friend class CScriptScope;

    // Gives back every reference the engine holds into the interpreter.
    void ReleaseScripts();

    CScriptHost* m_host;
    CScriptMenuRecords m_menu;
    // Each script's helper modules, put aside while other scripts' code
    // runs: folder -> {name: module}.
    std::map<wxString, CPyRef> m_helperModules;
    wxString m_scopeFolder;
    int m_startLimitSeconds = 10;
    // Folders of scripts removed in the Script Manager, deleted whole at exit.
    std::set<wxString> m_removeAtExit;
    bool m_running = false;
    wxWindow* m_manager = nullptr; // the Script Manager while it is open
    bool m_downloading = false;    // one download at a time
};

// The embedded script interpreter and the scripts it loads at start-up.
#pragma once

#include <wx/string.h>

class CMainWindow;

class CScriptEngine
{
public:
    explicit CScriptEngine(CMainWindow* mainWindow);
    ~CScriptEngine();
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // Starts the interpreter and imports the installed scripts.
    void LoadScripts();

    // The Script Manager (script_manager.cpp).
    void ShowManager();
    wxString GetInstalledHtml();
    void ConfigureScript(int index);
    void RemoveScript(int index);
    void DownloadScript(int number);
    wxString GetScriptApiPath();
};

extern CMainWindow* s_mainWindow;
extern CScriptEngine* s_engine;

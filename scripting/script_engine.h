// The embedded script interpreter and the scripts it loads at start-up.
#pragma once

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
};

extern CMainWindow* s_mainWindow;
extern CScriptEngine* s_engine;

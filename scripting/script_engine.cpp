// The script engine: started with the main window, finalised with it.
#include "scripting/script_engine.h"

CMainWindow* s_mainWindow = nullptr;
CScriptEngine* s_engine = nullptr;

CScriptEngine::CScriptEngine(CMainWindow* mainWindow)
{
    s_mainWindow = mainWindow;
    s_engine = this;
}

CScriptEngine::~CScriptEngine() = default;

void CScriptEngine::LoadScripts()
{
}

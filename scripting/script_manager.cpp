// The engine's side of the Script Manager: the dialog, the installed-scripts
// page, settings, removal and installing from the repository.
#include "scripting/script_engine.h"

#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "mainwindow/main_window.h"
#include "scripting/installed_scripts.h"
#include "scripting/script_dialog.h"
#include "scripting/script_repository.h"

void CScriptEngine::ShowManager()
{
    CScriptDialog dialog(s_mainWindow);
    dialog.GetInstalledHtml()->SetPage(GetInstalledHtml());
    dialog.ShowModal();
}

wxString CScriptEngine::GetInstalledHtml()
{
    return InstalledScriptsHtml({});
}

void CScriptEngine::ConfigureScript(int)
{
    wxMessageBox("This script has no settings that can be configured.", "Message", wxOK);
}

void CScriptEngine::RemoveScript(int)
{
}

void CScriptEngine::DownloadScript(int number)
{
    ScriptInstallResult result;
    {
        // The dialog does not respond while the requests run.
        wxWindowDisabler disabler;
        wxBusyCursor busy;
        result = DownloadAndInstallScript(number, ScriptsFolder());
    }
    wxMessageBox(ScriptInstallMessage(result), "Message", wxOK);
}

wxString CScriptEngine::GetScriptApiPath()
{
    return ScriptApiPath();
}

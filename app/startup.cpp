// Start-up and shut-down: the settings store and the main window.
#include "app/startup.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/wfstream.h>

#include "app/settings_file.h"
#include "mainwindow/main_window.h"

CMainWindow* StartUp(int argc, wchar_t** argv)
{
    const wxString path = GetSettingsPath();
    if (!wxFileExists(path))
        wxFileOutputStream create(path);
    wxConfigBase::Set(ReadSettings(path).release());

    auto* window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), argc, argv);
    window->Show(true);
    return window;
}

void ShutDown()
{
    if (auto* config = dynamic_cast<wxFileConfig*>(wxConfigBase::Get(false)))
        WriteSettings(*config, GetSettingsPath());
}

// CMainApp: names the application, installs the settings store, shows the
// main window; writes the settings back at exit.
#include "app/main_app.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/wfstream.h>

#include "app/settings_file.h"
#include "mainwindow/main_window.h"

CMainApp::~CMainApp() = default;

bool CMainApp::OnInit()
{
    SetAppName("Scribbix");
    wxInitAllImageHandlers();

    // Data and per-user folders follow the XDG layout; the program's data
    // lives in ../share/scribbix beside the executable, in the build tree as
    // in an install.
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName exe(paths.GetExecutablePath());
    exe.RemoveLastDir();
    paths.SetInstallPrefix(exe.GetPath());

    const wxString path = GetSettingsPath();
    if (!wxFileExists(path))
        wxFileOutputStream create(path);
    wxConfigBase::Set(ReadSettings(path).release());

    auto* window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), argc, argv);
    window->Show(true);
    SetTopWindow(window);
    return true;
}

int CMainApp::OnExit()
{
    if (auto* config = dynamic_cast<wxFileConfig*>(wxConfigBase::Get(false)))
        WriteSettings(*config, GetSettingsPath());
    return 0;
}

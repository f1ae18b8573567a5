// CMainApp: names the application and runs the start-up and shut-down steps.
#include "app/main_app.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include "app/startup.h"
#include "mainwindow/main_window.h"

CMainApp::~CMainApp() = default;

bool CMainApp::OnInit()
{
    SetAppName("Scribbix");
    wxInitAllImageHandlers();

    // Per-user folders follow the XDG layout; the program's data lives in
    // ../share/scribbix beside the executable, in the build tree as in an install.
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName exe(paths.GetExecutablePath());
    exe.RemoveLastDir();
    paths.SetInstallPrefix(exe.GetPath());

    SetTopWindow(StartUp(argc, argv));
    return true;
}

int CMainApp::OnExit()
{
    ShutDown();
    return 0;
}

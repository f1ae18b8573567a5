// The application object: start-up and shut-down.
#pragma once

#include <wx/app.h>

class CMainApp : public wxApp
{
public:
    CMainApp();
    ~CMainApp() override;
    bool OnInit() override;
    int OnExit() override;

protected:
    wxAppTraits* CreateTraits() override;
};

wxDECLARE_APP(CMainApp);

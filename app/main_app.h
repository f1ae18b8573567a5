// The application object: start-up and shut-down.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/app.h>

class CMainApp : public wxApp
{
public:
    CMainApp();
    ~CMainApp() override;
    bool OnInit() override;
    int OnExit() override;
    // A failed toolkit check is written to standard error and the program
    // goes on: the toolkit's own box offers to stop it, unsaved work and all.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;

protected:
    wxAppTraits* CreateTraits() override;
};

wxDECLARE_APP(CMainApp);

// CMainApp: names the application and runs the start-up and shut-down steps.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_app.h"

#include <cstdio>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>

#include "app/command_line.h"
#include "app/program_paths.h"
#include "app/startup.h"
#include "background/background_work.h"
#include "mainwindow/main_window.h"
#include "platform/accessibility.h"
#include "platform/desktop_identity.h"
#include "platform/toolkit_start.h"
#include "storage/remote_messages.h"
#include "storage/text_prefetch.h"

CMainApp::CMainApp()
{
    BeforeToolkitStarts();
}

CMainApp::~CMainApp() = default;

bool CMainApp::OnInit()
{
    AfterToolkitStarted();
    // The main window opens its first argument: hand it the document with a
    // leading "--" taken off, so a name beginning with "-" can be opened.
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    wchar_t** const given = argv;
    std::vector<wchar_t*> windowArgv{given[0]};
    wxString document;
    wxWCharBuffer documentArg;
    if (GetDocumentArgument(args, &document))
    {
        documentArg = document.wc_str();
        windowArgv.push_back(documentArg.data());
    }
    windowArgv.push_back(nullptr);
    // Its text is read while the window is built; the window takes it when
    // it opens the file the same way, by its absolute path.
    if (!document.empty())
    {
        wxFileName name(document);
        name.MakeAbsolute();
        PrefetchTextFile(name.GetFullPath());
    }

    SetAppName("Scribbix");
    // The desktop entry names this class (StartupWMClass) and the app id, so
    // the desktop can match the running window to the entry and its icon.
    SetVendorName("Scribbix");
    SetClassName("Scribbix");
    SetDesktopIdentity(SCRIBBIX_APP_ID, GetClassName());
    // Screen readers say this name, not the desktop's longer app id.
    Accessibility::SetApplicationName(GetAppName());
    SetLabelTie(&Accessibility::SetLabelledBy);
    // The program reads no picture format but PNG (the icons, the drawings
    // for double-size screens); the other handlers would map the pages of
    // their libraries at every start.
    wxImage::AddHandler(new wxPNGHandler);

    SetTopWindow(StartUp(static_cast<int>(windowArgv.size()) - 1, windowArgv.data()));
    // Not taken: the window did not open it as a file.
    DropPrefetchedText();
    return true;
}

int CMainApp::OnExit()
{
    JoinBackgroundWork();
    ShutDown();
    return 0;
}

void CMainApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func,
                               const wxChar* cond, const wxChar* msg)
{
    wxString text = wxString::Format("%s(%d): assert \"%s\" failed", file, line, cond);
    if (func && *func)
        text += wxString::Format(" in %s()", func);
    if (msg && *msg)
        text += wxString(": ") + msg;
    std::fprintf(stderr, "%s\n", text.utf8_str().data());
    std::fflush(stderr);
}

wxAppTraits* CMainApp::CreateTraits()
{
    return CreateProgramTraits();
}

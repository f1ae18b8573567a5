// The toolkit as the program starts it, without the program's own window:
// what the in-process benchmarks build their main windows under.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include "app/program_paths.h"
#include "mainwindow/main_window.h"

// Answers every modal dialog at once, saying so on standard error: a
// benchmark must never wait for a click nobody makes.
class CAnswerDialogs : public wxModalDialogHook
{
public:
    int m_shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        ++m_shown;
        wxString text = dialog->GetTitle();
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog))
            text += ": " + message->GetMessage();
        std::fprintf(stderr, "(answered a dialog: \"%s\")\n",
                     static_cast<const char*>(text.utf8_str()));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetAppName("Scribbix");
        wxInitAllImageHandlers();
        // Messages go to the terminal: a message box at exit would wait for ever.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        m_dialogs.Register();
        return true;
    }
    int OnExit() override
    {
        m_dialogs.Unregister();
        return wxApp::OnExit();
    }

    CAnswerDialogs m_dialogs;

protected:
    // The program's own folders (XDG layout, its library folder), so that the
    // main window finds the speech library as the program does.
    wxAppTraits* CreateTraits() override { return CreateProgramTraits(); }
};

// Starts the toolkit under a BenchApp; false when it cannot start (no display).
inline bool StartBenchToolkit(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}

// A fresh, empty settings store: the next window starts from the defaults.
inline void UseEmptySettings()
{
    wxMemoryInputStream empty("", 0);
    delete wxConfigBase::Set(new wxFileConfig(empty));
}

// The main window as the program builds it with no document, not yet shown.
inline CMainWindow* NewBenchWindow()
{
    static wchar_t arg0[] = L"scribbix";
    static wchar_t* argv[] = {arg0, nullptr};
    return new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), 1, argv);
}

// The toolkit as the program starts it, without the program's own window:
// what the in-process benchmarks build their main windows under.
#pragma once

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetAppName("Scribbix");
        wxInitAllImageHandlers();
        wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
        // Messages go to the terminal: a message box at exit would wait for ever.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
};

// Starts the toolkit under a BenchApp; false when it cannot start (no display).
inline bool StartBenchToolkit(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}

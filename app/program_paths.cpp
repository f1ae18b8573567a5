// The program's folders, relative to its install prefix.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_paths.h"

#include <wx/apptrait.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{

// Lower case, as Unix programs name their folders; the toolkit would use the
// application name ("Scribbix") as it is.
const char kLibraryFolder[] = "/lib/scribbix";

class CProgramPaths : public wxStandardPaths
{
public:
    CProgramPaths()
    {
        SetFileLayout(FileLayout_XDG);
        wxFileName prefix(GetExecutablePath());
        prefix.RemoveLastDir();
        SetInstallPrefix(prefix.GetPath());
    }

    wxString GetPluginsDir() const override
    {
        const wxString installed = GetInstallPrefix() + kLibraryFolder;
        if (wxDirExists(installed))
            return installed;
        return wxFileName(GetExecutablePath()).GetPath();
    }
};

class CAppTraits : public wxGUIAppTraits
{
public:
    wxStandardPaths& GetStandardPaths() override
    {
        static CProgramPaths paths;
        return paths;
    }
};

} // namespace

wxAppTraits* CreateProgramTraits()
{
    return new CAppTraits;
}

// The per-user and the program's data folders.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/data_folders.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString GetUserDataFolder()
{
    // The toolkit's own per-user data folder on Unix is ~/.Scribbix whatever
    // the file layout; desktops expect the XDG data folder.
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    return wxFileName(base, "").GetPathWithSep() + "Scribbix";
}

wxString GetProgramDataFolder()
{
    // The toolkit would name the folder after the application ("Scribbix");
    // installed data folders are lower case by convention.
    return wxFileName(wxStandardPaths::Get().GetInstallPrefix(), "").GetPathWithSep() +
           "share" + wxFILE_SEP_PATH + "scribbix";
}

wxString GetHelpPagePath(const wxString& page)
{
    wxFileName path(GetProgramDataFolder() + "/");
    path.AppendDir("doc");
    path.SetFullName(page);
    return path.GetFullPath();
}

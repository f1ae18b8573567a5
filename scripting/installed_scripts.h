// The Script Manager's installed-scripts page and the removal of a script's
// files: plain logic over what the engine knows of each script.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <wx/string.h>

struct CInstalledScriptEntry
{
    wxString m_name;
    wxString m_author;
    wxString m_description;
    bool m_removed = false;
};

// The page's HTML: every script not removed, with Settings and Remove links
// numbered by the script's place in `scripts`. The texts go in as they are,
// so markup in them takes effect.
wxString InstalledScriptsHtml(const std::vector<CInstalledScriptEntry>& scripts);

// The folder of a script's module file.
wxString ScriptFolderOf(const wxString& moduleFile);

// Deletes the files directly in `folder` (not hidden ones, not subfolders)
// and then the folder if that left it empty; failures are ignored.
void RemoveScriptFiles(const wxString& folder);

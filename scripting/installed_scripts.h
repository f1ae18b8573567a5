// Where the installed scripts are, the Script Manager's installed-scripts page
// and the removal of a script's files: plain logic over the data folder and
// what the engine knows of each script.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <wx/string.h>

// The folder every script's own folder lives in.
wxString GetScriptsFolder();

// A script's module is named after its folder: "sx_" + the folder's name.
wxString ScriptModuleName(const wxString& folder);
// Whether `folder` holds its script's module.
bool HasScriptModule(const wxString& folder);

// The folders of the scripts to import at start-up, in the order found. The
// data folder and its scripts folder are made when missing, for the scripts
// to come.
std::vector<wxString> FindInstalledScripts();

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

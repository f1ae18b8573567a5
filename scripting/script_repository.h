// The script repository's requests: their addresses, the search escaping,
// and a script's download into the scripts folder.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

#include "scripting/script_archive.h"

// Path and fixed query that every repository request starts with.
wxString ScriptApiPath();
// Escapes "%", " ", "?", "&" and "/" in that order; nothing else.
wxString EscapeSearchText(const wxString& text);
wxString RepositoryHomeAddress();
wxString RepositorySearchAddress(const wxString& category, const wxString& text);

struct CScriptInstallResult
{
    ScriptInstall m_outcome = ScriptInstall::Installed;
    wxString m_folderName; // as the server sent it
};

// Fetches script `number`'s folder name and archive from the vendor web
// server and installs it into `scriptsFolder`.
CScriptInstallResult DownloadAndInstallScript(int number, const wxString& scriptsFolder);

// What the user is told about an install.
wxString ScriptInstallMessage(const CScriptInstallResult& result);

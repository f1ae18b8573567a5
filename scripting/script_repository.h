// The script repository client's window-free half: request addresses, the
// search escaping, the folder-name and archive-entry rules, and installing a
// downloaded script archive into its folder.
#pragma once

#include <string>

#include <wx/string.h>

// Caps on what one script may bring: the archive as downloaded and the
// files written from it.
constexpr size_t kScriptArchiveLimit = 32 * 1024 * 1024;
constexpr size_t kScriptInstallLimit = 32 * 1024 * 1024;

// Path and fixed query that every repository request starts with.
wxString ScriptApiPath();
// Escapes "%", " ", "?", "&" and "/" in that order; nothing else.
wxString EscapeSearchText(const wxString& text);
wxString RepositoryHomeAddress();
wxString RepositorySearchAddress(const wxString& category, const wxString& text);

// A folder name from the server names exactly one new folder inside the
// scripts folder: not empty, no separator, colon, "..", control character
// or leading dot.
bool IsSafeScriptFolderName(const wxString& name);
// An archive entry is written only when it is a plain file at the top level
// under a name that stays inside the script's folder.
bool IsSafeArchiveEntryName(const wxString& name);

enum class ScriptInstall
{
    Installed,
    NoConnection,  // the server could not be reached
    ServerTrouble, // the server answered badly or not at all
    NameRefused,   // the folder name was not one safe folder name
    Damaged,       // the archive is damaged or cut short
    TooLarge,      // the archive unpacks to more than the cap
    WriteFailed,   // the files could not be put into the folder
};

struct CScriptInstallResult
{
    ScriptInstall m_outcome = ScriptInstall::Installed;
    wxString m_folderName; // as the server sent it
};

// Unpacks `archive` into a fresh folder beside `target` and then moves its
// files into `target`, so a failed install leaves no half-written file.
// Files of the same names are replaced, other files stay.
ScriptInstall InstallScriptArchive(const std::string& archive, const wxString& target);

// Fetches script `number`'s folder name and archive from the vendor web
// server and installs it into `scriptsFolder`.
CScriptInstallResult DownloadAndInstallScript(int number, const wxString& scriptsFolder);

// What the user is told about an install.
wxString ScriptInstallMessage(const CScriptInstallResult& result);

// The script repository client's window-free half: request addresses, the
// search escaping, the checks a repository page passes before it is shown,
// the folder-name and archive-entry rules, and installing a downloaded script
// archive into its folder.
// SPDX-License-Identifier: GPL-3.0-or-later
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

// The HTML window's parser and layout recurse once per nested element, so a
// page nested some ten thousand levels deep exhausts the stack; a real page
// nests a few dozen.
constexpr size_t kRepositoryPageDepthLimit = 500;

// The page as the HTML window may be given it, such that the toolkit's
// parser neither recurses deeper than RepositoryPageDepth measures nor
// spends more than linear time on the page's tags: comments, scripts and
// style sheets taken out, any "<" that opens no tag escaped, so that every
// "<" left opens a tag the toolkit's two readings of tags agree on; end tags
// that close nothing taken out; and the page wrapped in one element. False,
// `page` empty, when the page nests deeper than the limit.
bool PrepareRepositoryPage(const wxString& body, wxString& page);
// How deeply the HTML window's parser nests the elements of a prepared
// page: at most the number of tags, each paired with the nearest earlier
// unpaired tag of its name as the toolkit pairs them, that enclose one
// place of the page.
size_t RepositoryPageDepth(const wxString& page);

// Names from the server or a script as a message shows them: control
// characters as "?", and a long name cut in its middle, so a message box
// never grows wider than the screen.
wxString ShownName(const wxString& name);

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
    Damaged,       // the archive is damaged, cut short or names a file twice
    TooLarge,      // the archive unpacks to more than the cap
    WriteFailed,   // the files could not be put into the folder
    NoModule,      // the archive holds no "sx_" + folder name + ".py" at its top level
};

struct CScriptInstallResult
{
    ScriptInstall m_outcome = ScriptInstall::Installed;
    wxString m_folderName; // as the server sent it
};

// Unpacks `archive` into a fresh folder beside `target` and then moves its
// files into `target`, creating it. Installed only when the archive holds the
// script's module for the folder's name; any failure leaves `target` as it
// was, or absent when it was. Files of the same names are replaced, other
// files stay.
ScriptInstall InstallScriptArchive(const std::string& archive, const wxString& target);

// Fetches script `number`'s folder name and archive from the vendor web
// server and installs it into `scriptsFolder`.
CScriptInstallResult DownloadAndInstallScript(int number, const wxString& scriptsFolder);

// What the user is told about an install.
wxString ScriptInstallMessage(const CScriptInstallResult& result);

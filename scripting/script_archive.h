// Installing a downloaded script archive into its folder, and the rules for
// the names a server or an archive may give.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

// Caps on what one script may bring: the archive as downloaded and the
// files written from it.
constexpr size_t kScriptArchiveLimit = 32 * 1024 * 1024;
constexpr size_t kScriptInstallLimit = 32 * 1024 * 1024;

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

// Unpacks `archive` into a fresh folder beside `target` and then moves its
// files into `target`, creating it. Installed only when the archive holds the
// script's module for the folder's name; any failure leaves `target` as it
// was, or absent when it was. Files of the same names are replaced, other
// files stay.
ScriptInstall InstallScriptArchive(const std::string& archive, const wxString& target);

// Where the program keeps its files: the per-user data folder (scripts, the
// temporary print file) and the program's data folder (the manual).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

// The per-user data folder, named after the application (XDG layout:
// $XDG_DATA_HOME/Scribbix, else ~/.local/share/Scribbix). It may not exist yet.
wxString GetUserDataFolder();

// The program's read-only data: share/scribbix under the install prefix, so
// the build tree (build/bin, build/share/scribbix) works as an install does.
wxString GetProgramDataFolder();

// A page of the manual: the "doc" folder of the program's data folder.
wxString GetHelpPagePath(const wxString& page);

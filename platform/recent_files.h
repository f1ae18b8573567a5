// The desktop's list of recently used files, which the file chooser and the
// desktop's own Recent show; the program's recent-file list is its own.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

// Adds a local file, by its full path, to the desktop's recent files. The
// desktop's list is written shortly after, from the main loop.
void AddToDesktopRecentFiles(const wxString& path);

// The program's install prefix and library folder, found from where its
// executable is, so that the build tree, an install and an install moved to
// another prefix each find their own manual, speech library and icons.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class wxAppTraits;

// Application traits whose standard paths (wxStandardPaths::Get()) use the
// XDG layout for per-user folders and take the install prefix as the
// executable's folder's parent (data_folders.h builds the data folders on
// it). GetPluginsDir() is the program's own library folder: lib/scribbix
// under the prefix, or the executable's own folder in a tree that has none
// (the build tree keeps the speech library beside the program).
wxAppTraits* CreateProgramTraits();

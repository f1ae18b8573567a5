// The program's own libraries that come only with their first use (printing,
// scripting), from its library folder.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

// The address of `entry` in the program library `name` ("scribbix_print"),
// loaded now if it was not, or null when it cannot be. `global` makes its
// symbols, and those of the libraries it brings, visible to libraries loaded
// after it. A library stays loaded until the process ends, and the toolkit's
// modules it brings (an HTML window's tag handlers, say) are started with it,
// as they are for the libraries the program starts with.
void* ProgramLibraryEntry(const wxString& name, const char* entry, bool global = false);

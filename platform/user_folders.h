// The per-user folder where the program keeps its data (installed scripts,
// the print file), which the toolkit places differently per platform.
#pragma once

#include <wx/string.h>

// The folder itself, whether or not it exists yet.
wxString GetUserDataFolder();

// How the desktop recognises the program's windows: the application id of
// its desktop entry and the window class named there as StartupWMClass.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

// Call before the first window is created.
void SetDesktopIdentity(const wxString& appId, const wxString& windowClass);

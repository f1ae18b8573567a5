// How the desktop recognises the program's windows: the application id of
// its desktop entry and the window class named there as StartupWMClass.
#pragma once

#include <wx/string.h>

// Call before the first window is created.
void SetDesktopIdentity(const wxString& appId, const wxString& windowClass);

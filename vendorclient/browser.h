// Opening an address in the user's web browser, behind one seam so tests can
// see the address handed over without starting a browser.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <wx/string.h>

using BrowserLauncher = std::function<bool(const wxString& address)>;

bool LaunchBrowser(const wxString& address);
// Replaces the opener; an empty function puts the desktop's one back.
void SetBrowserLauncher(BrowserLauncher launcher);

// The web browser seam.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vendorclient/browser.h"

#include <wx/utils.h>

namespace
{

BrowserLauncher s_launcher;

} // namespace

bool LaunchBrowser(const wxString& address)
{
    if (s_launcher)
        return s_launcher(address);
    return wxLaunchDefaultBrowser(address);
}

void SetBrowserLauncher(BrowserLauncher launcher)
{
    s_launcher = std::move(launcher);
}

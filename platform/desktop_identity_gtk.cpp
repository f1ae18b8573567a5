// Desktop identity under GTK: the program name is the Wayland application id
// and the X11 instance name; the program class is the X11 window class.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_identity.h"

#include <gdk/gdk.h>
#include <glib.h>

void SetDesktopIdentity(const wxString& appId, const wxString& windowClass)
{
    g_set_prgname(appId.utf8_str());
    gdk_set_program_class(windowClass.utf8_str());
}

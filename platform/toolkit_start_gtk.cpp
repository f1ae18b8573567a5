// Toolkit start under GTK: no OpenGL.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit_start.h"

#include <cstdlib>

namespace
{

bool s_glTurnedOff = false;

} // namespace

void BeforeToolkitStarts()
{
    // The program draws nothing with OpenGL, yet GDK sets it up as it opens
    // the display, loading the GL driver: a third of the start-up time with a
    // software renderer. A setting the user made stands.
    if (!std::getenv("GDK_GL"))
        s_glTurnedOff = setenv("GDK_GL", "disable", 1) == 0;
}

void AfterToolkitStarted()
{
    if (s_glTurnedOff)
        unsetenv("GDK_GL");
    s_glTurnedOff = false;
}

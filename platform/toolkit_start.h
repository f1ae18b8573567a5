// Requests to the native toolkit that must be made before it starts. The
// toolkit is started by the application framework after the application
// object is made and before its OnInit runs.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Call from the application object's constructor.
void BeforeToolkitStarts();
// Call first thing in OnInit: what the requests needed is taken back, so
// that nothing the program launches (a browser, say) inherits it.
void AfterToolkitStarted();

// The program's start-up and shut-down steps, apart from the application
// object so that they can be run on their own.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CMainWindow;

// Opens (creating it when missing) the settings file as the process-wide
// store and shows the main window.
CMainWindow* StartUp(int argc, wchar_t** argv);

// Writes the whole store back to the settings file.
void ShutDown();

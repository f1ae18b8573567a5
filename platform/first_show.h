// Showing a top-level window for the first time under a window manager.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class wxTopLevelWindow;

// Call right before a frame or dialog is shown for the first time. To learn
// the window manager's frame sizes before showing, the toolkit makes the
// native window with a placeholder size of a pixel or two, and lays the
// contents out once in that size when the window is shown: the menu bar and
// scroll bars get less than they need (and GTK says so on standard error).
// The window holds the size it is about to be shown with instead.
void PrepareFirstShow(wxTopLevelWindow* window);

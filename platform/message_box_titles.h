// Message boxes show the caption they are given as their window title.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit leaves a box captioned with its own default caption ("Message")
// without a window title, so the title bar and a screen reader name nothing.
// Call once the toolkit has started; calling it again does nothing.
void KeepMessageBoxTitles();

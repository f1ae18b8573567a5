// The window icon: a page with an S.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the page outline and the letter in a single red and leaves the paper transparent;
// GetWindowIcons falls back on this data when it has loaded no theme icon.
static const char* const kWindowIconXpm[] = {
    "16 16 2 1",
    "  c None",
    "# c #CA0000",
    "  #########     ",
    "  #       ##    ",
    "  #       # #   ",
    "  #       #  #  ",
    "  #       ####  ",
    "  #          #  ",
    "  #   ####   #  ",
    "  #  ##  ##  #  ",
    "  #  ##      #  ",
    "  #   ####   #  ",
    "  #      ##  #  ",
    "  #  ##  ##  #  ",
    "  #   ####   #  ",
    "  #          #  ",
    "  #          #  ",
    "  ############  "
};

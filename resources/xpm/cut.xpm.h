// The Cut picture: a pair of scissors.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the scissors from 20 strings, a header, three colours and 16 rows, with dark blades above,
// red handles below and the space character as the transparent background.
static const char* const kCutXpm[] = {
    "16 16 3 1",
    "  c None",
    "# c #202020",
    "r c #D01818",
    "  ##        ##  ",
    "  ##        ##  ",
    "   ##      ##   ",
    "   ##      ##   ",
    "    ##    ##    ",
    "     ##  ##     ",
    "      ####      ",
    "       ##       ",
    "      ####      ",
    "     rr  rr     ",
    "  rrrrr  rrrrr  ",
    " rr  rr  rr  rr ",
    " rr  rr  rr  rr ",
    " rr  rr  rr  rr ",
    "  rrrr    rrrr  ",
    "                "
};

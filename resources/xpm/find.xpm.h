// The Find picture: a magnifying glass.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws a blue lens with a white glint and a brown handle; the header's 5 must match the colour
// lines, since the reader takes what follows them as pixel rows.
static const char* const kFindXpm[] = {
    "16 16 5 1",
    "  c None",
    "# c #202020",
    "l c #A8D4FF",
    "w c #FFFFFF",
    "h c #7A4A12",
    "     ##         ",
    "   ######       ",
    "  ##llll##      ",
    " ##lwllll##     ",
    " #lwwwllll#     ",
    "##llwwllll##    ",
    "##llllllll##    ",
    " #llllllll#     ",
    " ##llllll##     ",
    "  ##llll##hh    ",
    "   ######hhhh   ",
    "     ##  hhhhh  ",
    "          hhhhh ",
    "           hhhhh",
    "            hhhh",
    "             hh "
};

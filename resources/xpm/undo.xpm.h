// The Undo picture: an arrow curving back to the left.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

static const char* const kUndoXpm[] = {
    "16 16 4 1",
    "  c None",
    "# c #0A3A7A",
    "b c #2E7AD6",
    "l c #9CCBFF",
    "     #          ",
    "    ##          ",
    "   #l#          ",
    "  #lll######    ",
    " #llllllllll#   ",
    " #lllllllllll#  ",
    "  #bbb#####bll# ",
    "   #b#     #ll# ",
    "    ##     #ll# ",
    "           #bb# ",
    "   ########bbb# ",
    "   #bbbbbbbbb#  ",
    "   #bbbbbbbb#   ",
    "   #########    ",
    "                ",
    "                "
};

// The Save picture: a floppy disk.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the disk in blue with a black outline, where one light grey, w, serves for both the metal
// shutter above and the lined label below, keeping to four colours.
static const char* const kSaveXpm[] = {
    "16 16 4 1",
    "  c None",
    "# c #000000",
    "b c #2F5DAA",
    "w c #E4E4E4",
    "                ",
    " #############  ",
    " #bbwwww##wwbb# ",
    " #bbwwww##wwbb# ",
    " #bbwwww##wwbb# ",
    " #bbwwwwwwwwbb# ",
    " #bbbbbbbbbbbb# ",
    " #bbbbbbbbbbbb# ",
    " #bbbbbbbbbbbb# ",
    " #bwwwwwwwwwwb# ",
    " #bw########wb# ",
    " #bwwwwwwwwwwb# ",
    " #bw########wb# ",
    " #bwwwwwwwwwwb# ",
    " ############## ",
    "                "
};

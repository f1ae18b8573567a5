// The Save All picture: two overlapping floppy disks.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws two 13x13 disks on a 19x19 grid, larger than the 16x16 of Save, with the front one six
// columns left of and six rows below the one behind, which it partly covers.
static const char* const kSaveAllXpm[] = {
    "19 19 4 1",
    "  c None",
    "# c #000000",
    "b c #2F5DAA",
    "w c #E4E4E4",
    "      ############ ",
    "      #bbww##wwbbb#",
    "      #bbww##wwbbb#",
    "      #bbwwwwwwbbb#",
    "      #bbbbbbbbbbb#",
    "      #bbbbbbbbbbb#",
    "############wwwwwb#",
    "#bbww##wwbbb####wb#",
    "#bbww##wwbbb#wwwwb#",
    "#bbwwwwwwbbb####wb#",
    "#bbbbbbbbbbb#wwwwb#",
    "#bbbbbbbbbbb#wwwwb#",
    "#bwwwwwwwwwb#######",
    "#bw#######wb#      ",
    "#bwwwwwwwwwb#      ",
    "#bw#######wb#      ",
    "#bwwwwwwwwwb#      ",
    "#bwwwwwwwwwb#      ",
    "#############      "
};

// The Paste picture: a clipboard with a page on it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

static const char* const kPasteXpm[] = {
    "16 16 6 1",
    "  c None",
    "# c #000000",
    "c c #C8C8C8",
    "b c #B4762C",
    "w c #FFFFFF",
    "t c #2A4FA8",
    "   ######       ",
    "####cccc####    ",
    "#bb#cccc#bb#    ",
    "#bb######bb#    ",
    "#bbbbbbbbbb#    ",
    "#bbbbbbbbbb#    ",
    "#bbbbb##########",
    "#bbbbb#wwwwwwww#",
    "#bbbbb#wttttttw#",
    "#bbbbb#wwwwwwww#",
    "#bbbbb#wttttttw#",
    "#bbbbb#wwwwwwww#",
    "#bbbbb#wttttwww#",
    "#bbbbb#wwwwwwww#",
    "#######wwwwwwww#",
    "      ##########"
};

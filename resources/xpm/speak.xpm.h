// The Speak picture: a loudspeaker sending out sound waves.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws a grey loudspeaker with a black outline at the left and three blue arcs at the right, each
// taller than the last; every row must hold exactly 16 characters.
static const char* const kSpeakXpm[] = {
    "16 16 4 1",
    "  c None",
    "# c #000000",
    "g c #A8A8A8",
    "b c #1C5FD0",
    "                ",
    "      #     bb  ",
    "     ##      b  ",
    "    #g#   bb  b ",
    "   #gg#    b  b ",
    "####gg# bb  b  b",
    "#gg#gg#  b  b  b",
    "#gg#gg#  b  b  b",
    "#gg#gg#  b  b  b",
    "#gg#gg#  b  b  b",
    "####gg# bb  b  b",
    "   #gg#    b  b ",
    "    #g#   bb  b ",
    "     ##      b  ",
    "      #     bb  ",
    "                "
};

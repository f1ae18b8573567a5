// The Stop Speaking picture: a silenced loudspeaker with a red cross.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

static const char* const kStopSpeakingXpm[] = {
    "14 16 4 1",
    "  c None",
    "# c #000000",
    "g c #A8A8A8",
    "r c #D81010",
    "              ",
    "      #       ",
    "     ##       ",
    "    #g#       ",
    "   #gg#       ",
    "####gg# rr  rr",
    "#gg#gg#  rrrr ",
    "#gg#gg#   rr  ",
    "#gg#gg#   rr  ",
    "#gg#gg#  rrrr ",
    "####gg# rr  rr",
    "   #gg#       ",
    "    #g#       ",
    "     ##       ",
    "      #       ",
    "              "
};

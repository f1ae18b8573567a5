// The Print picture: a printer with a sheet in and a sheet out.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

static const char* const kPrintXpm[] = {
    "16 16 6 1",
    "  c None",
    "# c #000000",
    "w c #FFFFFF",
    "g c #C6C6C6",
    "d c #6E6E6E",
    "G c #00C000",
    "                ",
    "    ########    ",
    "    #wwwwww#    ",
    "    #w####w#    ",
    "    #wwwwww#    ",
    "    #w###ww#    ",
    "  ############  ",
    " #gggggggggggg# ",
    " #gggggggggggg# ",
    " #ggggggggggGg# ",
    " #dddddddddddd# ",
    " #dd########dd# ",
    " ###wwwwwwww### ",
    "   #w#####ww#   ",
    "   #wwwwwwww#   ",
    "   ##########   "
};

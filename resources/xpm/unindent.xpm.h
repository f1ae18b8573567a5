// The Unindent picture: lines of text with an arrow pulling them left.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

static const char* const kUnindentXpm[] = {
    "16 16 2 1",
    "  c None",
    "# c #000000",
    "                ",
    "##############  ",
    "                ",
    "      ##########",
    "                ",
    "  #   ##########",
    " ##             ",
    "##### ##########",
    " ##             ",
    "  #   ##########",
    "                ",
    "      ########  ",
    "                ",
    "############    ",
    "                ",
    "                "
};

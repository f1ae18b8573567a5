// The Indent picture: lines of text with an arrow pushing them right.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

static const char* const kIndentXpm[] = {
    "16 16 2 1",
    "  c None",
    "# c #000000",
    "                ",
    "##############  ",
    "                ",
    "      ##########",
    "                ",
    "  #   ##########",
    "  ##            ",
    "##### ##########",
    "  ##            ",
    "  #   ##########",
    "                ",
    "      ########  ",
    "                ",
    "############    ",
    "                ",
    "                "
};

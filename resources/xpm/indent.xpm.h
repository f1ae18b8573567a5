// The Indent picture: lines of text with an arrow pushing them right.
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

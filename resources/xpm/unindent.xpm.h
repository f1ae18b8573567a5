// The Unindent picture: lines of text with an arrow pulling them left.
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

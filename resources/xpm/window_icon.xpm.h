// The window icon: a page with an S.
#pragma once

static const char* const kWindowIconXpm[] = {
    "16 16 2 1",
    "  c None",
    "# c #CA0000",
    "  #########     ",
    "  #       ##    ",
    "  #       # #   ",
    "  #       #  #  ",
    "  #       ####  ",
    "  #          #  ",
    "  #   ####   #  ",
    "  #  ##  ##  #  ",
    "  #  ##      #  ",
    "  #   ####   #  ",
    "  #      ##  #  ",
    "  #  ##  ##  #  ",
    "  #   ####   #  ",
    "  #          #  ",
    "  #          #  ",
    "  ############  "
};

// The window icon: a page with an S.
#pragma once

static const char* const window_icon_xpm[] = {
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

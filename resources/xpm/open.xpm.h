// The Open picture: an open yellow folder.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Draws the folder in yellow with a brown outline, leaving three transparent rows above and two
// below, so the shape is wider than tall within its 16x16 square.
static const char* const kOpenXpm[] = {
    "16 16 3 1",
    "  c None",
    "# c #6B4A00",
    "y c #FFD23F",
    "                ",
    "                ",
    "                ",
    "  ####          ",
    " #yyyy#         ",
    " #yyyyy######   ",
    " #yyyyyyyyyy#   ",
    " #yy############",
    " #yy#yyyyyyyyyy#",
    " #yy#yyyyyyyyyy#",
    " #y#yyyyyyyyyy# ",
    " #y#yyyyyyyyyy# ",
    " ##yyyyyyyyyy#  ",
    " ############   ",
    "                ",
    "                "
};

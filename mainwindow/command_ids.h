// Identifiers of the menu and toolbar commands; a menu item and a tool that
// do the same thing share one. Scripts' menu items take ID_SCRIPT_MENU_FIRST
// to ID_SCRIPT_MENU_LAST (scripting/script_host.h).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scripting/script_host.h"

enum CommandId
{
    ID_NEW = 1,
    ID_OPEN = 2,
    ID_OPEN_REMOTE = 3,
    ID_CLEAR_RECENT = 4,
    ID_SAVE = 5,
    ID_SAVE_AS = 6,
    ID_SAVE_ALL = 7,
    ID_CLOSE = 9,
    ID_CLOSE_ALL = 10,
    ID_PRINT = 11,
    ID_EXIT = 12,
    ID_UNDO = 13,
    ID_REDO = 14,
    ID_CUT = 15,
    ID_COPY = 16,
    ID_PASTE = 17,
    ID_SELECT_ALL = 18,
    ID_FIND = 19,
    ID_REPLACE = 20,
    ID_OPTIONS = 21,
    ID_SPEAK = 22,
    ID_STOP_SPEAKING = 23,
    ID_INDENT = 24,
    ID_UNINDENT = 25,
    ID_SCRIPT_MANAGER = 26,
    ID_HELP_CONTENTS = 27,
    ID_HELP_INDEX = 28,
    ID_CHECK_UPDATES = 29,
    ID_ABOUT = 30,
    ID_NOTEBOOK = 31,
    ID_RECENT_FIRST = 5051, // wxID_FILE1
    ID_RECENT_LAST = 5059,  // wxID_FILE9
};
// A script item inside the window's own commands would take them over.
static_assert(int(ID_NOTEBOOK) < int(ID_SCRIPT_MENU_FIRST) && int(ID_SCRIPT_MENU_LAST) < int(ID_RECENT_FIRST),
              "the scripts' menu items need identifiers of their own");

// The pictures built into the program: menu and toolbar pictures, the window
// icon and the About box icon, kept as XPM data, with drawings of twice the
// pixels for double-size screens.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

enum class Picture
{
    New,
    Open,
    OpenRemote,
    Save,
    SaveAll,
    Print,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Find,
    Indent,
    Unindent,
    Speak,
    StopSpeaking,
    WindowIcon,
    AboutIcon,
};

// The XPM data of a picture (for the toolkit's XPM reader).
const char* const* GetPictureXpm(Picture picture);

// The picture as a bitmap; a menu item and a tool with the same picture use
// the same image.
wxBitmap GetPicture(Picture picture);

// The picture for every screen scale: the bitmap above at scale 1, a drawing
// with twice the pixels from scale 2 (the window icon has none). Made once.
wxBitmapBundle GetPictureBundle(Picture picture);

// A picture of twice the pixels of the normal one, as a bitmap of the
// normal one's logical size: invalid when the picture has none.
wxBitmap GetDoubleSizePicture(Picture picture);

// The close box of a tab: the toolkit's own bitmap (normalSize) at scale 1,
// at scale 2 our drawing in the given colour, as the toolkit colours its own.
wxBitmapBundle GetTabCloseBundle(const wxBitmap& normalSize, const wxColour& colour);

// The main window's icons: the installed theme's pictures of the program
// (share/icons/hicolor under the install prefix, the ones the desktop entry
// names) where present, otherwise the built-in window icon.
wxIconBundle GetWindowIcons();

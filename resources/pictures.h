// The pictures built into the program: menu and toolbar pictures, the window
// icon and the About box icon, kept as XPM data.
#pragma once

#include <wx/bitmap.h>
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

// The main window's icons: the installed theme's pictures of the program
// (share/icons/hicolor under the install prefix, the ones the desktop entry
// names) where present, otherwise the built-in window icon.
wxIconBundle GetWindowIcons();

// The pictures built into the program: menu and toolbar pictures, the window
// icon and the About box icon, kept as XPM data.
#pragma once

#include <wx/bitmap.h>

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

// Placeholder pictures until the real ones are drawn.
#include "resources/pictures.h"

namespace
{
const char* const blank_xpm[] = {"16 16 1 1", ". c #808080",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................"};
}

const char* const* GetPictureXpm(Picture) { return blank_xpm; }

wxBitmap GetPicture(Picture picture) { return wxBitmap(GetPictureXpm(picture)); }

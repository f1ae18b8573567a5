// The menu and toolbar pictures stand out from the background they are drawn
// on, at scale 1 and in their drawings of twice the pixels, on the light
// theme and on a dark one (GTK_THEME=Adwaita:dark, a CTest entry of its own).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "resources/pictures.h"

namespace
{

// WCAG's relative luminance and contrast ratio.
double Luminance(unsigned char r, unsigned char g, unsigned char b)
{
    auto linear = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Coverage
{
    int drawn = 0;    // pixels of the picture
    int standOut = 0; // of those, pixels at 3:1 or more against the background
};

Coverage Measure(const wxBitmap& bitmap, const wxColour& background)
{
    Coverage coverage;
    const wxImage image = bitmap.ConvertToImage();
    const double back = Luminance(background.Red(), background.Green(), background.Blue());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.IsTransparent(x, y, 128))
                continue;
            ++coverage.drawn;
            if (Contrast(Luminance(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), back) >= 3.0)
                ++coverage.standOut;
        }
    return coverage;
}

} // namespace

TEST(PictureContrastTest, EveryMenuAndToolbarPictureStandsOutFromItsBackground)
{
    // The toolbar and the menus are drawn in the theme's face colour.
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    const struct
    {
        Picture picture;
        const char* name;
    } pictures[] = {
        {Picture::New, "New"}, {Picture::Open, "Open"}, {Picture::OpenRemote, "Open Remote"},
        {Picture::Save, "Save"}, {Picture::SaveAll, "Save All"}, {Picture::Print, "Print"},
        {Picture::Undo, "Undo"}, {Picture::Redo, "Redo"}, {Picture::Cut, "Cut"},
        {Picture::Copy, "Copy"}, {Picture::Paste, "Paste"}, {Picture::Find, "Find"},
        {Picture::Indent, "Indent"}, {Picture::Unindent, "Unindent"}, {Picture::Speak, "Speak"},
        {Picture::StopSpeaking, "Stop Speaking"},
    };
    for (const auto& p : pictures)
    {
        for (const wxBitmap& bitmap : {GetPicture(p.picture), GetDoubleSizePicture(p.picture)})
        {
            SCOPED_TRACE(std::string(p.name) + (bitmap.GetScaleFactor() > 1 ? " at scale 2" : " at scale 1"));
            const Coverage c = Measure(bitmap, background);
            ASSERT_GT(c.drawn, 0);
            // The outline or the fill, whichever draws the shape: at least a
            // quarter of what is drawn stands out (a white page's black edge
            // on a light theme is about that much).
            EXPECT_GE(4 * c.standOut, c.drawn) << c.standOut << " of " << c.drawn << " pixels stand out";
        }
    }
}

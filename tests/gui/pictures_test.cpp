// The built-in pictures: the XPM data is well formed and of the agreed size
// and colour count, the toolkit reads it, and bitmaps are made once; the
// drawings of twice the pixels for double-size screens.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include "resources/pictures.h"

namespace
{

struct PictureCase
{
    Picture picture;
    const char* name;
    int width;
    int height;
    int colours; // a transparent "None" entry counts as a colour
    int charsPerPixel;
};

const PictureCase kPictures[] = {
    {Picture::New, "New", 16, 16, 3, 1},
    {Picture::Open, "Open", 16, 16, 3, 1},
    {Picture::OpenRemote, "OpenRemote", 16, 16, 131, 2},
    {Picture::Save, "Save", 16, 16, 4, 1},
    {Picture::SaveAll, "SaveAll", 19, 19, 4, 1},
    {Picture::Print, "Print", 16, 16, 6, 1},
    {Picture::Undo, "Undo", 16, 16, 4, 1},
    {Picture::Redo, "Redo", 16, 16, 4, 1},
    {Picture::Cut, "Cut", 16, 16, 3, 1},
    {Picture::Copy, "Copy", 16, 16, 3, 1},
    {Picture::Paste, "Paste", 16, 16, 6, 1},
    {Picture::Find, "Find", 16, 16, 5, 1},
    {Picture::Indent, "Indent", 16, 16, 2, 1},
    {Picture::Unindent, "Unindent", 16, 16, 2, 1},
    {Picture::Speak, "Speak", 16, 16, 4, 1},
    {Picture::StopSpeaking, "StopSpeaking", 14, 16, 4, 1},
    {Picture::WindowIcon, "WindowIcon", 16, 16, 2, 1},
    {Picture::AboutIcon, "AboutIcon", 32, 32, 2, 1},
};

// The colour table of an XPM image: key to colour value ("None", "#RRGGBB").
std::map<std::string, std::string> ColourTable(const char* const* xpm, int colours, int cpp)
{
    std::map<std::string, std::string> table;
    for (int i = 1; i <= colours; ++i)
    {
        const std::string line = xpm[i];
        const std::string key = line.substr(0, cpp);
        std::istringstream rest(line.substr(cpp));
        std::string kind, value;
        rest >> kind >> value;
        EXPECT_EQ("c", kind) << line;
        EXPECT_TRUE(table.emplace(key, value).second) << "key defined twice: " << line;
    }
    return table;
}

} // namespace

TEST(PicturesTest, EachPictureHasItsSizeAndColoursAndLoads)
{
    for (const PictureCase& c : kPictures)
    {
        SCOPED_TRACE(c.name);
        const char* const* xpm = GetPictureXpm(c.picture);
        ASSERT_NE(nullptr, xpm);

        int width = 0, height = 0, colours = 0, cpp = 0;
        std::istringstream header(xpm[0]);
        header >> width >> height >> colours >> cpp;
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        EXPECT_EQ(c.colours, colours);
        ASSERT_EQ(c.charsPerPixel, cpp);

        // Every declared colour is used and every pixel's colour is declared,
        // so the declared count is the real one.
        const auto table = ColourTable(xpm, colours, cpp);
        EXPECT_EQ(static_cast<size_t>(colours), table.size());
        std::set<std::string> used;
        for (int row = 0; row < height; ++row)
        {
            const std::string pixels = xpm[1 + colours + row];
            ASSERT_EQ(static_cast<size_t>(width * cpp), pixels.size()) << "row " << row;
            for (size_t x = 0; x < pixels.size(); x += cpp)
            {
                const std::string key = pixels.substr(x, cpp);
                EXPECT_TRUE(table.count(key)) << "undeclared key '" << key << "' in row " << row;
                used.insert(key);
            }
        }
        EXPECT_EQ(table.size(), used.size());

        wxImage image(xpm);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(wxSize(c.width, c.height), image.GetSize());

        // No blank square: the picture shows more than one colour.
        std::set<unsigned long> seen;
        const unsigned char* data = image.GetData();
        for (int i = 0; i < width * height; ++i)
            seen.insert(data[3 * i] << 16 | data[3 * i + 1] << 8 | data[3 * i + 2]);
        EXPECT_GE(seen.size(), 2u);
    }
}

TEST(PicturesTest, BitmapIsMadeOnceAndShared)
{
    for (const PictureCase& c : kPictures)
    {
        SCOPED_TRACE(c.name);
        const wxBitmap first = GetPicture(c.picture);
        ASSERT_TRUE(first.IsOk());
        EXPECT_EQ(wxSize(c.width, c.height), first.GetSize());
        EXPECT_TRUE(first.IsSameAs(GetPicture(c.picture)));
    }
    EXPECT_FALSE(GetPicture(Picture::Undo).IsSameAs(GetPicture(Picture::Redo)));
}

TEST(PicturesTest, AboutIconIsRedOnTransparent)
{
    const auto table = ColourTable(GetPictureXpm(Picture::AboutIcon), 2, 1);
    std::set<std::string> values;
    for (const auto& entry : table)
        values.insert(entry.second);
    EXPECT_EQ((std::set<std::string>{"None", "#CA0000"}), values);
}

namespace
{

// The picture's coverage, one bool per pixel: drawn (mostly opaque) or not.
std::vector<bool> Coverage(const wxImage& image)
{
    std::vector<bool> drawn(size_t(image.GetWidth() * image.GetHeight()));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const bool opaque = image.HasAlpha() ? image.GetAlpha(x, y) >= 128
                                                 : !(image.HasMask() && image.IsTransparent(x, y));
            drawn[size_t(y * image.GetWidth() + x)] = opaque;
        }
    return drawn;
}

} // namespace

// Double-size screens get the same picture with twice the pixels, drawn
// anew rather than blown up, and scale 1 keeps the XPM's pixels as they are.
TEST(PicturesTest, BundleHoldsThePictureAndADrawingOfTwiceItsPixels)
{
    for (const PictureCase& c : kPictures)
    {
        if (c.picture == Picture::WindowIcon)
            continue; // the desktop's icon theme draws it at every size
        SCOPED_TRACE(c.name);
        const wxBitmapBundle bundle = GetPictureBundle(c.picture);
        const wxSize size(c.width, c.height);
        EXPECT_EQ(size, bundle.GetDefaultSize());

        EXPECT_TRUE(bundle.GetBitmap(size).IsSameAs(GetPicture(c.picture)))
            << "scale 1 shows the XPM picture itself";
        const wxImage xpm(GetPictureXpm(c.picture));

        const wxBitmap large = bundle.GetBitmap(size * 2);
        ASSERT_TRUE(large.IsOk());
        EXPECT_EQ(size * 2, large.GetSize());
        EXPECT_EQ(2.0, large.GetScaleFactor()) << "drawn in the picture's own place";
        EXPECT_EQ(size, large.GetLogicalSize());
        const wxImage drawing = large.ConvertToImage();

        // Not the small picture blown up: some 2x2 block holds more than one colour.
        bool detail = false;
        for (int y = 0; y < c.height && !detail; ++y)
            for (int x = 0; x < c.width && !detail; ++x)
                for (int d = 1; d < 4 && !detail; ++d)
                    detail = drawing.GetRed(2 * x, 2 * y) != drawing.GetRed(2 * x + d % 2, 2 * y + d / 2) ||
                             drawing.GetAlpha(2 * x, 2 * y) != drawing.GetAlpha(2 * x + d % 2, 2 * y + d / 2);
        EXPECT_TRUE(detail);

        // The same picture: shrunk back, it covers nearly the pixels the XPM
        // covers (a drawing given to the wrong picture would not).
        const std::vector<bool> small = Coverage(xpm);
        const std::vector<bool> shrunk = Coverage(drawing.Scale(c.width, c.height, wxIMAGE_QUALITY_BOX_AVERAGE));
        size_t same = 0;
        for (size_t i = 0; i < small.size(); ++i)
            same += small[i] == shrunk[i];
        EXPECT_GE(same * 100, small.size() * 85) << same << " of " << small.size() << " pixels agree";
    }
}

TEST(PicturesTest, TabCloseBoxKeepsTheToolkitsOwnAtScaleOneAndItsColourAtTwo)
{
    wxImage own(16, 16);
    own.SetRGB(wxRect(0, 0, 16, 16), 10, 20, 30);
    const wxBitmap normal(own);
    const wxColour colour(200, 40, 60);
    const wxBitmapBundle bundle = GetTabCloseBundle(normal, colour);

    EXPECT_TRUE(bundle.GetBitmap(wxSize(16, 16)).IsSameAs(normal));
    const wxBitmap large = bundle.GetBitmap(wxSize(32, 32));
    ASSERT_EQ(wxSize(32, 32), large.GetSize());
    EXPECT_EQ(2.0, large.GetScaleFactor());
    const wxImage drawing = large.ConvertToImage();
    ASSERT_TRUE(drawing.HasAlpha());
    size_t drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            if (drawing.GetAlpha(x, y) == 0)
                continue;
            ++drawn;
            EXPECT_EQ(colour, wxColour(drawing.GetRed(x, y), drawing.GetGreen(x, y), drawing.GetBlue(x, y)));
        }
    EXPECT_GT(drawn, 100u) << "a box and a cross";
    EXPECT_LT(drawn, 600u) << "on a transparent ground";
}

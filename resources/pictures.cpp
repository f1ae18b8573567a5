// The built-in pictures: XPM data by picture, and the bitmaps made from it,
// each made once so menu items and tools share one image; the double-size
// drawings, compiled in as PNG data, beside them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/pictures.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>

#include "resources/xpm/about_icon.xpm.h"
#include "resources/xpm/copy.xpm.h"
#include "resources/xpm/cut.xpm.h"
#include "resources/xpm/find.xpm.h"
#include "resources/xpm/indent.xpm.h"
#include "resources/xpm/new.xpm.h"
#include "resources/xpm/open.xpm.h"
#include "resources/xpm/open_remote.xpm.h"
#include "resources/xpm/paste.xpm.h"
#include "resources/xpm/print.xpm.h"
#include "resources/xpm/redo.xpm.h"
#include "resources/xpm/save.xpm.h"
#include "resources/xpm/save_all.xpm.h"
#include "resources/xpm/speak.xpm.h"
#include "resources/xpm/stop_speaking.xpm.h"
#include "resources/xpm/undo.xpm.h"
#include "resources/xpm/unindent.xpm.h"
#include "resources/xpm/window_icon.xpm.h"

namespace
{

// A picture takes two routes to the screen: its XPM data becomes the normal bitmap, and its
// drawing name is looked up in a table of PNG data to make the double-size one. GetPictureBundle
// joins the two and caches the result, while GetPicture caches the normal bitmap by itself. Both
// caches are indexed by the Picture value and filled on first use, without locking. The module
// class empties them at toolkit shutdown. The tab close box and the window icons are built afresh
// on each call.
struct CDoubleSizePicture
{
    const char* m_name;
    const unsigned char* m_png;
    size_t m_size;
};

#include "resources/pictures_2x.inc"

// AboutIcon is 17, so the count is 18. It must stay the last enumerator: one added after it would
// index past the end of both caches.
constexpr size_t kPictureCount = static_cast<size_t>(Picture::AboutIcon) + 1;

// Bitmaps and bundles made so far; emptied by the module below while the
// toolkit is still up, rather than by static destruction after it has gone.
wxBitmap s_bitmaps[kPictureCount];
wxBitmapBundle s_bundles[kPictureCount];

// The drawing's name in resources/svg.
const char* DrawingName(Picture picture)
{
    switch (picture)
    {
    case Picture::New: return "new";
    case Picture::Open: return "open";
    case Picture::OpenRemote: return "open_remote";
    case Picture::Save: return "save";
    case Picture::SaveAll: return "save_all";
    case Picture::Print: return "print";
    case Picture::Undo: return "undo";
    case Picture::Redo: return "redo";
    case Picture::Cut: return "cut";
    case Picture::Copy: return "copy";
    case Picture::Paste: return "paste";
    case Picture::Find: return "find";
    case Picture::Indent: return "indent";
    case Picture::Unindent: return "unindent";
    case Picture::Speak: return "speak";
    case Picture::StopSpeaking: return "stop_speaking";
    case Picture::AboutIcon: return "about_icon";
    case Picture::WindowIcon: break;
    }
    return "";
}

// Searches the table by name and decodes the PNG on each call. An unknown name or a failed decode
// gives an invalid image, which callers detect with IsOk.
wxImage DoubleSizeImage(const char* name)
{
    for (const CDoubleSizePicture& picture : kDoubleSizePictures)
    {
        if (std::strcmp(picture.m_name, name) != 0)
            continue;
        // The PNG handler is registered on first need and only if absent; wxImage then owns it, so
        // it is not deleted here.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxMemoryInputStream data(picture.m_png, picture.m_size);
        return wxImage(data, wxBITMAP_TYPE_PNG);
    }
    return wxImage();
}

// On a dark theme the dark ink of the menu and toolbar pictures (black and
// near-black outlines and lines, dark blue and brown edges) would be dark on
// dark grey: each such colour takes the lightness of its opposite, keeping its
// hue, as the light theme's pictures are dark on light. A picture with a
// light fill of its own (a white page, a sheet) stands out by that fill and
// keeps its outlines, which draw the fill's edges; brighter colours, the
// icons, and every picture on a light theme stay as drawn.
bool InkFollowsTheme(Picture picture)
{
    return picture != Picture::WindowIcon && picture != Picture::AboutIcon &&
           wxSystemSettings::GetAppearance().IsDark();
}

// Lightness in HSL terms.
double Lightness(const wxImage::HSVValue& hsv)
{
    return hsv.value * (1 - hsv.saturation / 2);
}

wxImage WithThemeInk(wxImage image)
{
    if (!image.IsOk())
        return image;
    const bool masked = image.HasMask();
    const wxImage::RGBValue mask(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue());
    const int count = image.GetWidth() * image.GetHeight();
    auto drawn = [&](int i) {
        const unsigned char* rgb = image.GetData() + 3 * i;
        if (masked && rgb[0] == mask.red && rgb[1] == mask.green && rgb[2] == mask.blue)
            return false;
        return !image.HasAlpha() || image.GetAlpha()[i] >= 128;
    };
    for (int i = 0; i < count; ++i)
    {
        const unsigned char* rgb = image.GetData() + 3 * i;
        if (drawn(i) && Lightness(wxImage::RGBtoHSV(wxImage::RGBValue(rgb[0], rgb[1], rgb[2]))) > 0.85)
            return image;
    }
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < count; ++i, rgb += 3)
    {
        if (masked && rgb[0] == mask.red && rgb[1] == mask.green && rgb[2] == mask.blue)
            continue;
        wxImage::HSVValue hsv = wxImage::RGBtoHSV(wxImage::RGBValue(rgb[0], rgb[1], rgb[2]));
        const double lightness = Lightness(hsv);
        if (lightness >= 0.35)
            continue;
        const double target = 1 - lightness;
        // Back to HSV at the same hue and HSL saturation.
        const double hslSaturation =
            lightness <= 0 || lightness >= 1 ? 0 : (hsv.value - lightness) / std::min(lightness, 1 - lightness);
        const double value = target + hslSaturation * std::min(target, 1 - target);
        hsv.saturation = value <= 0 ? 0 : 2 * (1 - target / value);
        hsv.value = value;
        const wxImage::RGBValue light = wxImage::HSVtoRGB(hsv);
        rgb[0] = light.red;
        rgb[1] = light.green;
        rgb[2] = light.blue;
    }
    return image;
}

// A bitmap of twice the pixels that the toolkit draws at the logical size.
wxBitmap DoubleSizeBitmap(const wxImage& image)
{
    // The scale factor of 2.0 makes a 32x32 image count as 16x16 logical pixels; the depth of -1
    // leaves the choice to the toolkit.
    return image.IsOk() ? wxBitmap(image, -1, 2.0) : wxNullBitmap;
}

// A picture at its own size, with a double-size bitmap made only once a
// screen asks for more than the own size: on a screen of scale 1 it is
// never drawn, so it costs neither the decoding nor the memory there. Any
// other request is answered by the bundle of both, as if it had been made
// at once.
class CDoubleSizeOnDemand : public wxBitmapBundleImpl
{
public:
    CDoubleSizeOnDemand(const wxBitmap& normal, std::function<wxBitmap()> makeLarge)
        : m_normal(normal), m_makeLarge(std::move(makeLarge))
    {
    }

    wxSize GetDefaultSize() const override { return m_normal.GetSize(); }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override
    {
        return scale == 1 ? GetDefaultSize() : Whole().GetPreferredBitmapSizeAtScale(scale);
    }
    wxBitmap GetBitmap(const wxSize& size) override
    {
        return size == m_normal.GetSize() ? m_normal : Whole().GetBitmap(size);
    }

private:
    const wxBitmapBundle& Whole() const
    {
        if (!m_whole.IsOk())
        {
            wxVector<wxBitmap> bitmaps(1, m_normal);
            const wxBitmap large = m_makeLarge();
            if (large.IsOk())
                bitmaps.push_back(large);
            m_whole = wxBitmapBundle::FromBitmaps(bitmaps);
        }
        return m_whole;
    }

    wxBitmap m_normal;
    std::function<wxBitmap()> m_makeLarge;
    mutable wxBitmapBundle m_whole;
};

// The toolkit finds wxModule classes through their dynamic class information and calls OnExit as
// it shuts down, so no explicit registration is needed.
class CPictureCacheModule : public wxModule
{
public:
    // There is nothing to prepare, but returning false would make the toolkit's start fail.
    bool OnInit() override { return true; }
    void OnExit() override
    {
        for (wxBitmap& bitmap : s_bitmaps)
            bitmap = wxNullBitmap;
        for (wxBitmapBundle& bundle : s_bundles)
            bundle = wxBitmapBundle();
    }

private:
    wxDECLARE_DYNAMIC_CLASS(CPictureCacheModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(CPictureCacheModule, wxModule);

} // namespace

const char* const* GetPictureXpm(Picture picture)
{
    switch (picture)
    {
    case Picture::New: return kNewXpm;
    case Picture::Open: return kOpenXpm;
    case Picture::OpenRemote: return kOpenRemoteXpm;
    case Picture::Save: return kSaveXpm;
    case Picture::SaveAll: return kSaveAllXpm;
    case Picture::Print: return kPrintXpm;
    case Picture::Undo: return kUndoXpm;
    case Picture::Redo: return kRedoXpm;
    case Picture::Cut: return kCutXpm;
    case Picture::Copy: return kCopyXpm;
    case Picture::Paste: return kPasteXpm;
    case Picture::Find: return kFindXpm;
    case Picture::Indent: return kIndentXpm;
    case Picture::Unindent: return kUnindentXpm;
    case Picture::Speak: return kSpeakXpm;
    case Picture::StopSpeaking: return kStopSpeakingXpm;
    case Picture::WindowIcon: return kWindowIconXpm;
    case Picture::AboutIcon: return kAboutIconXpm;
    }
    // Reached only by a value outside the enumeration; callers still get valid XPM data.
    return kNewXpm;
}

wxBitmap GetPicture(Picture picture)
{
    wxBitmap& bitmap = s_bitmaps[static_cast<size_t>(picture)];
    if (!bitmap.IsOk())
    {
        bitmap = wxBitmap(GetPictureXpm(picture));
        if (InkFollowsTheme(picture))
            bitmap = wxBitmap(WithThemeInk(bitmap.ConvertToImage()));
    }
    return bitmap;
}

wxBitmap GetDoubleSizePicture(Picture picture)
{
    const wxImage drawing = DoubleSizeImage(DrawingName(picture));
    return DoubleSizeBitmap(InkFollowsTheme(picture) ? WithThemeInk(drawing) : drawing);
}

wxBitmapBundle GetPictureBundle(Picture picture)
{
    wxBitmapBundle& bundle = s_bundles[static_cast<size_t>(picture)];
    if (!bundle.IsOk())
        bundle = wxBitmapBundle::FromImpl(
            new CDoubleSizeOnDemand(GetPicture(picture), [picture] { return GetDoubleSizePicture(picture); }));
    return bundle;
}

wxBitmapBundle GetTabCloseBundle(const wxBitmap& normalSize, const wxColour& colour)
{
    return wxBitmapBundle::FromImpl(new CDoubleSizeOnDemand(normalSize, [colour]() -> wxBitmap {
        wxImage image = DoubleSizeImage("tab_close");
        if (!image.IsOk() || !image.HasAlpha())
            return wxNullBitmap;
        // The drawing is black on transparent: only its coverage is kept.
        unsigned char* rgb = image.GetData();
        for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i)
        {
            rgb[3 * i] = colour.Red();
            rgb[3 * i + 1] = colour.Green();
            rgb[3 * i + 2] = colour.Blue();
        }
        return DoubleSizeBitmap(image);
    }));
}

wxIconBundle GetWindowIcons()
{
    wxIconBundle icons;
    const wxString theme = wxStandardPaths::Get().GetInstallPrefix() + "/share/icons/hicolor/";
    // A damaged file is skipped rather than reported: the built-in icon will do.
    wxLogNull quiet;
    // With the prefix /usr and size 48 the path begins /usr/share/icons/hicolor/48x48/apps/. Sizes
    // that are not installed are passed over.
    for (int size : {16, 24, 32, 48, 64, 128})
    {
        const wxString path =
            wxString::Format("%s%dx%d/apps/%s.png", theme, size, size, SCRIBBIX_APP_ID);
        if (wxFileExists(path))
            icons.AddIcon(path, wxBITMAP_TYPE_PNG);
    }
    // The built-in icon is added only when no theme file loaded, so the two sets never mix.
    if (icons.IsEmpty())
        icons.AddIcon(wxIcon(GetPictureXpm(Picture::WindowIcon)));
    return icons;
}

// The built-in pictures: XPM data by picture, and the bitmaps made from it,
// each made once so menu items and tools share one image.
#include "resources/pictures.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/module.h>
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

constexpr size_t kPictureCount = static_cast<size_t>(Picture::AboutIcon) + 1;

// Bitmaps made so far; emptied by the module below while the toolkit is still
// up, rather than by static destruction after it has gone.
wxBitmap s_bitmaps[kPictureCount];

class CPictureCacheModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        for (wxBitmap& bitmap : s_bitmaps)
            bitmap = wxNullBitmap;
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
    return kNewXpm;
}

wxBitmap GetPicture(Picture picture)
{
    wxBitmap& bitmap = s_bitmaps[static_cast<size_t>(picture)];
    if (!bitmap.IsOk())
        bitmap = wxBitmap(GetPictureXpm(picture));
    return bitmap;
}

wxIconBundle GetWindowIcons()
{
    wxIconBundle icons;
    const wxString theme = wxStandardPaths::Get().GetInstallPrefix() + "/share/icons/hicolor/";
    // A damaged file is skipped rather than reported: the built-in icon will do.
    wxLogNull quiet;
    for (int size : {16, 24, 32, 48, 64, 128})
    {
        const wxString path =
            wxString::Format("%s%dx%d/apps/%s.png", theme, size, size, SCRIBBIX_APP_ID);
        if (wxFileExists(path))
            icons.AddIcon(path, wxBITMAP_TYPE_PNG);
    }
    if (icons.IsEmpty())
        icons.AddIcon(wxIcon(GetPictureXpm(Picture::WindowIcon)));
    return icons;
}

// The main window on a screen scaled to twice the size (GDK_SCALE=2, its own
// CTest entry): the toolbar, the tabs' close boxes and the About box draw
// from pictures with twice the pixels. At scale 1 these cases have nothing
// to check and are skipped.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/statbmp.h>

#include "mainwindow/command_ids.h"
#include "resources/pictures.h"

namespace
{

// The close box a tab art draws, read through the member the toolkit's art
// keeps it in.
struct CCloseBoxOf : wxAuiGenericTabArt
{
    static wxBitmapBundle Active(wxAuiGenericTabArt& art) { return art.*(&CCloseBoxOf::m_activeCloseBmp); }
    static wxBitmapBundle Inactive(wxAuiGenericTabArt& art) { return art.*(&CCloseBoxOf::m_disabledCloseBmp); }
};

class ExpectAboutIcon : public wxExpectModalBase<wxGenericAboutDialog, ExpectAboutIcon>
{
public:
    explicit ExpectAboutIcon(wxBitmap* icon) : m_icon(icon) {}

protected:
    wxString GetDefaultDescription() const override { return "the About box"; }
    int OnInvoked(wxGenericAboutDialog* dialog) const override
    {
        for (wxWindow* child : dialog->GetChildren())
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
                *m_icon = picture->GetBitmap();
        return wxID_OK;
    }

private:
    wxBitmap* m_icon;
};

class HiDpiTest : public MainWindowFixture
{
};

// The bitmap is the picture's double-size drawing, pixel for pixel.
void ExpectDrawing(const wxBitmap& shown, Picture picture)
{
    ASSERT_TRUE(shown.IsOk());
    const wxBitmap drawing = GetDoubleSizePicture(picture);
    EXPECT_EQ(drawing.GetSize(), shown.GetSize());
    EXPECT_EQ(2.0, shown.GetScaleFactor()) << "twice the pixels in the same place";
    const wxImage a = shown.ConvertToImage(), b = drawing.ConvertToImage();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_TRUE(std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData()));
}

} // namespace

TEST_F(HiDpiTest, ToolbarTabCloseBoxesAndAboutIconUseTwiceThePixels)
{
    MakeWindow();
    if (m_window->GetContentScaleFactor() < 2)
        GTEST_SKIP() << "runs on a double-size screen (GDK_SCALE=2)";

    wxAuiToolBar* toolBar = m_window->GetAuiToolBar();
    const Picture pictures[] = {Picture::New,    Picture::Open,     Picture::OpenRemote, Picture::Save,
                                Picture::SaveAll, Picture::Print,   Picture::Cut,        Picture::Copy,
                                Picture::Paste,  Picture::Undo,     Picture::Redo,       Picture::Find,
                                Picture::Indent, Picture::Unindent, Picture::Speak,      Picture::StopSpeaking};
    size_t next = 0;
    for (size_t i = 0; i < toolBar->GetToolCount(); ++i)
    {
        wxAuiToolBarItem* tool = toolBar->FindToolByIndex(int(i));
        if (tool->GetKind() == wxITEM_SEPARATOR)
            continue;
        ASSERT_LT(next, std::size(pictures));
        SCOPED_TRACE(tool->GetLabel().ToStdString());
        ExpectDrawing(tool->GetBitmapBundle().GetBitmapFor(toolBar), pictures[next++]);
    }
    EXPECT_EQ(std::size(pictures), next);

    auto* art = dynamic_cast<wxAuiGenericTabArt*>(Notebook()->GetArtProvider());
    ASSERT_NE(nullptr, art);
    for (const wxBitmapBundle& box : {CCloseBoxOf::Active(*art), CCloseBoxOf::Inactive(*art)})
    {
        const wxBitmap shown = box.GetBitmapFor(Notebook());
        EXPECT_EQ(wxSize(32, 32), shown.GetSize());
        EXPECT_EQ(2.0, shown.GetScaleFactor());
    }

    wxBitmap icon;
    wxTEST_DIALOG(Command(ID_ABOUT), ExpectAboutIcon(&icon));
    ExpectDrawing(icon, Picture::AboutIcon);
}

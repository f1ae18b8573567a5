// The main window: construction, menus, toolbar, the first tab.
#include "gui/gui_test.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/main_window.h"

namespace
{

class MainWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        wxMemoryInputStream empty("", 0);
        wxConfigBase::Set(new wxFileConfig(empty));
    }

    CMainWindow* MakeWindow()
    {
        static wchar_t arg0[] = L"scribbix";
        static wchar_t* argv[] = {arg0, nullptr};
        auto* window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), 1, argv);
        window->Show();
        return window;
    }
};

} // namespace

TEST_F(MainWindowTest, FirstStartShowsOneUntitledTab)
{
    CMainWindow* window = MakeWindow();
    EXPECT_EQ("Scribbix", window->GetTitle());
    EXPECT_EQ(wxSize(550, 400), window->GetSize());
    ASSERT_EQ(1u, window->GetNotebook()->GetPageCount());
    EXPECT_EQ("[Untitled]", window->GetNotebook()->GetPageText(0));
    EXPECT_EQ(5u, window->GetMenuBar()->GetMenuCount());
    EXPECT_NE(nullptr, window->GetCurrentEditor());
}

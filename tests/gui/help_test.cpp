// Printing, the help pages and the About box on a real main window, and the
// manual checked against the menus and toolbar the program builds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <algorithm>
#include <functional>
#include <regex>

#include <wx/aui/auibar.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>

#include "mainwindow/document_printing.h"
#include "settings/data_folders.h"
#include "vendorclient/browser.h"
#include "vendorclient/vendor_settings.h"

namespace
{

// Answers the print dialog, first looking at what is ready to print while it shows.
class ExpectPrintDialog : public wxExpectModalBase<wxPrintDialogBase, ExpectPrintDialog>
{
public:
    // The callback runs later, from OnInvoked, so whatever it captures by reference must outlive
    // the wxTEST_DIALOG statement that raises the dialog.
    ExpectPrintDialog(int answer, std::function<void()> whileShown)
        : m_answer(answer), m_whileShown(std::move(whileShown))
    {
    }

protected:
    wxString GetDefaultDescription() const override { return "the print dialog"; }

    int OnInvoked(wxPrintDialogBase*) const override
    {
        // The callback comes before the answer is returned: at this point the print command is
        // still waiting on its dialog, so the current job and the temporary file can be examined.
        m_whileShown();
        return m_answer;
    }

private:
    int m_answer;
    std::function<void()> m_whileShown;
};

// Looks at the About box's contents and closes it.
class ExpectAboutBox : public wxExpectModalBase<wxGenericAboutDialog, ExpectAboutBox>
{
public:
    explicit ExpectAboutBox(std::function<void(wxGenericAboutDialog*)> check) : m_check(std::move(check)) {}

protected:
    wxString GetDefaultDescription() const override { return "the About box"; }

    int OnInvoked(wxGenericAboutDialog* dialog) const override
    {
        m_check(dialog);
        return wxID_OK;
    }

private:
    std::function<void(wxGenericAboutDialog*)> m_check;
};

// Appends the descendants of `window` depth first, a parent before its own children; `window`
// itself is not added. Controls nested in panels are found this way, which GetChildren alone would
// miss.
void CollectWindows(wxWindow* window, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren())
    {
        found.push_back(child);
        CollectWindows(child, found);
    }
}

// The installed copy of a manual page, found from the test program's own
// place as the editor finds it: ../share/scribbix/doc beside bin/.
wxFileName ManualPage(const wxString& name)
{
    // For a test program at /x/bin/test and the name index.html, RemoveLastDir drops bin and the
    // result is /x/share/scribbix/doc/index.html.
    wxFileName page(wxStandardPaths::Get().GetExecutablePath());
    page.RemoveLastDir();
    page.AppendDir("share");
    page.AppendDir("scribbix");
    page.AppendDir("doc");
    page.SetFullName(name);
    page.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return page;
}

// The text a reader sees on a page: tags gone, entities decoded, blanks collapsed.
std::string VisibleText(std::string html)
{
    // Each tag becomes a blank rather than nothing, so neighbouring table cells do not run
    // together: "<td>Copy</td><td>Ctrl+C</td>" ends up as " Copy Ctrl+C ". Tags must go before the
    // entities are decoded, or a decoded "<" could be taken for the start of one.
    html = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    // The ampersand is decoded last, so that "&amp;lt;" gives the text "&lt;" and is not decoded a
    // second time into "<".
    for (const auto& [entity, character] :
         {std::pair<std::string, std::string>{"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&amp;", "&"}})
        html = std::regex_replace(html, std::regex(entity), character);
    // Line breaks count as blanks here, so a phrase that wraps in the HTML source is still found
    // by a search with single spaces.
    return std::regex_replace(html, std::regex("\\s+"), " ");
}

class PrintTest : public MainWindowFixture
{
protected:
    // Prints the current document with Ctrl+P and cancels in the print
    // dialog, noting the job's title and the temporary file while it shows.
    struct WhatPrints
    {
        wxString title;
        // Stays false when the dialog did not come up or no job was current, so a test that
        // expects the file fails instead of passing on missing data.
        bool tempFileThere = false;
        std::string tempFile;
        wxString pageText; // the text laid out on the pages
        wxString fontFace;
    };

    // Works on the selected tab. The observations are gathered by `look` while the dialog is up,
    // because the job and its temporary file belong to that moment; after the cancel the caller
    // checks what is left.
    WhatPrints PrintAndCancel()
    {
        WhatPrints seen;
        auto look = [&] {
            const CDocumentPrinting* job = CDocumentPrinting::GetCurrent();
            // The result then keeps its empty defaults, and the caller's comparisons report the
            // missing job.
            if (!job)
                return;
            seen.title = job->GetTitle();
            seen.pageText = job->GetRichTextBufferPrinting()->GetText();
            seen.fontFace = job->GetRichTextBufferPrinting()->GetBasicStyle().GetFontFaceName();
            const std::string path = GetPrintFilePath().utf8_string();
            seen.tempFileThere = FileExists(path);
            seen.tempFile = seen.tempFileThere ? ReadFileBytes(path) : "";
        };
        // This constructor first activates the window and focuses the editor, so callers need no
        // StartTyping before Ctrl+P.
        Keyboard keyboard(Doc(Notebook()->GetSelection()).m_editor);
        wxTEST_DIALOG(keyboard.Key('p', wxMOD_CONTROL), ExpectPrintDialog(wxID_CANCEL, look));
        return seen;
    }
};

using HelpTest = MainWindowFixture;

} // namespace

TEST_F(PrintTest, PrintWithNoDocumentDoesNothing)
{
    MakeWindow();
    Command(ID_CLOSE_ALL);
    ASSERT_EQ(0u, PageCount());
    // Any dialog here fails the test (the harness refuses unexpected dialogs).
    Command(ID_PRINT);
    EXPECT_FALSE(wxFileExists(GetPrintFilePath()));
}

TEST_F(PrintTest, CancelledPrintLeavesTheDocumentModifiedAndNoTemporaryFile)
{
    const wxString saved = File("notes.txt", "old\r\n");
    // One title serves two checks: it is expected as the print job's title and, after the cancel,
    // as the label of the tab.
    struct Case
    {
        const char* what;
        wxString file; // empty: an untitled document
        const char* title;
    } cases[] = {
        {"untitled document", "", "[Untitled]"},
        {"document with a file", saved, "notes.txt"},
    };
    // Each case builds its own window and destroys it at the end, so the document under test is
    // tab 0 every time.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeWindow();
        if (!c.file.empty())
            OpenFile(c.file);
        // Two-byte UTF-8 letters, a tab and a closing line break: a wrong encoding, expanded tabs
        // or altered line ends would each show up in the byte comparison below.
        const wxString text = wxString::FromUTF8("caf\xC3\xA9\tcr\xC3\xA8me\nsecond line\n");
        TypeInto(0, text);
        // A first run, or a user who deleted the folder: printing creates it.
        wxFileName::Rmdir(GetUserDataFolder(), wxPATH_RMDIR_RECURSIVE);
        // Without this check the later test for the folder would prove nothing, since a folder
        // left in place would pass it too.
        ASSERT_FALSE(wxDirExists(GetUserDataFolder()));

        const WhatPrints seen = PrintAndCancel();

        EXPECT_EQ(c.title, seen.title);
        EXPECT_TRUE(seen.tempFileThere) << "the text goes through print.txt";
        EXPECT_EQ("caf\xC3\xA9\tcr\xC3\xA8me\nsecond line\n", seen.tempFile) << "as UTF-8, lines and tabs kept";
        // The final line break starts no line of its own on paper.
        EXPECT_EQ("caf\xC3\xA9\tcr\xC3\xA8me\nsecond line", seen.pageText.utf8_string())
            << "the pages hold the document's text";
        EXPECT_EQ(Doc(0).m_editor->GetFont().GetFaceName(), seen.fontFace) << "in the document's font";
        EXPECT_TRUE(wxDirExists(GetUserDataFolder()));
        EXPECT_FALSE(wxFileExists(GetPrintFilePath())) << "removed after a cancelled print";
        EXPECT_TRUE(Doc(0).m_editor->IsModified());
        EXPECT_EQ(c.title, Label(0));
        // The file held "old" before the editor's text was replaced, so unchanged bytes show that
        // the new text went to the temporary file and not to the document's own.
        EXPECT_EQ("old\r\n", ReadFileBytes(saved.utf8_string())) << "printing saves nothing";

        // The unsaved-changes prompt still comes when the document closes.
        wxTEST_DIALOG(Command(ID_CLOSE_ALL),
                      ExpectMessageBox("This document has unsaved changes.\n\nWould you like to save these changes?",
                                       "Warning:", wxID_NO));
        DestroyWindow();
    }
}

TEST_F(HelpTest, HelpOpensTheManualOfTheDataFolderWhateverTheCurrentDirectory)
{
    MakeWindow();
    std::vector<wxString> addresses;
    // Stands in for the browser: addresses are noted in the order of the calls, so F1 must be
    // entry 0 and Help > Index entry 1.
    SetBrowserLauncher([&](const wxString& address) {
        addresses.push_back(address);
        return true;
    });
    const wxString before = wxGetCwd();
    // With the current directory moved to the test's own folder, a manual path taken relative to
    // it would come out different from the expected one.
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(m_dir.Path())));

    Keyboard keyboard(Doc(0).m_editor);
    keyboard.Key(WXK_F1);
    Command(ID_HELP_INDEX);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // keep later tests in the temporary folder.
    wxSetWorkingDirectory(before);

    ASSERT_EQ(2u, addresses.size());
    const wxFileName contents = ManualPage("contents.html"), index = ManualPage("index.html");
    EXPECT_EQ(wxFileSystem::FileNameToURL(contents), addresses[0]) << "F1: Help > Contents";
    EXPECT_EQ(wxFileSystem::FileNameToURL(index), addresses[1]) << "Help > Index";
    EXPECT_TRUE(contents.FileExists()) << "the build copies the manual beside the program";
    EXPECT_TRUE(index.FileExists());
}

TEST_F(HelpTest, AboutBoxShowsNameVersionCopyrightWebSiteAndIcon)
{
    MakeWindow();
    std::vector<wxString> texts;
    wxString link, linkLabel, title;
    wxBitmap icon;
    auto look = [&](wxGenericAboutDialog* dialog) {
        title = dialog->GetTitle();
        std::vector<wxWindow*> windows;
        CollectWindows(dialog, windows);
        for (wxWindow* w : windows)
        {
            if (auto* text = dynamic_cast<wxStaticText*>(w))
                texts.push_back(text->GetLabel());
            else if (auto* hyperlink = dynamic_cast<wxHyperlinkCtrl*>(w))
                link = hyperlink->GetURL(), linkLabel = hyperlink->GetLabel();
            else if (auto* picture = dynamic_cast<wxStaticBitmap*>(w))
                icon = picture->GetBitmap();
        }
    };
    wxTEST_DIALOG(Command(ID_ABOUT), ExpectAboutBox(look));

    EXPECT_EQ("About Scribbix", title);
    auto shown = [&](const wxString& wanted) {
        // A substring is enough, so a label may hold more than the wanted text.
        return std::any_of(texts.begin(), texts.end(), [&](const wxString& t) { return t.Contains(wanted); });
    };
    EXPECT_TRUE(shown("Scribbix 1.2")) << "name and version";
    EXPECT_TRUE(shown(wxString::FromUTF8("Copyright \xC2\xA9 2026 The Scribbix developers")));

    wxString site = wxString("http://") + kVendorHost;
    if (kVendorPort != 80)
        site << ":" << kVendorPort;
    site += "/software/scribbix/";
    EXPECT_EQ(site, link) << "the vendor's address from the build settings";
    EXPECT_EQ(site, linkLabel) << "the address is its own link text";

    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(wxSize(32, 32), icon.GetSize());
    const wxImage image = icon.ConvertToImage();
    int red = 0, transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // A pixel of any other colour is counted in neither total, so a single stray one makes
            // the sum 1023 instead of 1024. An icon all of one kind would still reach 1024, hence
            // the two separate checks that both counts are above zero.
            if (image.IsTransparent(x, y))
                ++transparent;
            else if (image.GetRed(x, y) == 0xCA && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                ++red;
        }
    EXPECT_EQ(32 * 32, red + transparent) << "two colours: transparent and CA0000";
    EXPECT_GT(red, 0);
    EXPECT_GT(transparent, 0);
}

TEST_F(HelpTest, ManualNamesEveryMenuCommandToolAndShortcut)
{
    MakeWindow();
    const std::string manual = VisibleText(ReadFileBytes(std::string(SX_MANUAL_DIR) + "/contents.html"));
    // An exact, case-sensitive search; the manual must spell labels and help texts just as the
    // program does.
    auto inManual = [&](const wxString& text) { return manual.find(text.utf8_string()) != std::string::npos; };

    size_t checked = 0;
    // Declared as std::function because the lambda calls itself by name for submenus, which an
    // `auto` variable does not allow in its own initializer.
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            // "Save A&ll...\tCtrl+S" reads "Save All..." with the shortcut Ctrl+S.
            const wxString label = wxStripMenuCodes(item->GetItemLabel(), wxStrip_Mnemonics);
            // Without a tab in the label, BeforeFirst returns all of it and AfterFirst returns
            // nothing: "Copy" gives the name "Copy" and an empty shortcut.
            const wxString name = label.BeforeFirst('\t'), shortcut = label.AfterFirst('\t');
            EXPECT_TRUE(inManual(name)) << "menu command " << name;
            if (!shortcut.empty())
            {
                // Name and shortcut must stand side by side, as in "Save All... Ctrl+S"; a
                // shortcut listed next to another command does not count. Markup between the two
                // is no obstacle, as VisibleText has made it one blank.
                EXPECT_TRUE(inManual(name + " " + shortcut)) << name << " with its shortcut " << shortcut;
            }
            if (!item->GetHelp().empty())
            {
                EXPECT_TRUE(inManual(item->GetHelp())) << "help text " << item->GetHelp();
            }
            // An item that opens a submenu is counted itself, and then its entries are counted by
            // the recursive call.
            ++checked;
            if (item->IsSubMenu())
                walk(item->GetSubMenu());
        }
    };
    wxMenuBar* bar = m_window->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        EXPECT_TRUE(inManual(bar->GetMenuLabelText(i) + " menu")) << bar->GetMenuLabelText(i);
        walk(bar->GetMenu(i));
    }
    // Keeps the test from passing on empty menus, where the walk would have had nothing to
    // compare.
    EXPECT_GE(checked, 30u);

    wxAuiToolBar* toolBar = m_window->GetAuiToolBar();
    for (size_t i = 0; i < toolBar->GetToolCount(); ++i)
    {
        const wxAuiToolBarItem* tool = toolBar->FindToolByIndex(i);
        // Separators are passed over because they carry no label to look up.
        if (tool->GetKind() != wxITEM_SEPARATOR)
        {
            EXPECT_TRUE(inManual(tool->GetLabel())) << "tool " << tool->GetLabel();
        }
    }
}

// The Script Manager as the user works it, against the reference vendor
// service on loopback: the installed-scripts page with settings and removal,
// the repository's pages, search, installing a catalogue script that then
// runs at the next start, and the failures of pages and downloads.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "background/background_work.h"
#include "scripting/installed_scripts.h"
#include "scripting/script_dialog.h"
#include "scripting/script_engine.h"
#include "scripting/script_repository.h"
#include "support/hostile_repository.h"
#include "support/raw_zip.h"
#include "support/servers.h"
#include "support/short_timeout.h"
#include "support/temp_dir.h"
#include "vendorclient/vendor_server.h"

namespace
{

// Expected where the server is reached but gives no usable answer: a script number it does not
// know, a stalled connection, or a reply broken off or dripped. A refused connection brings
// another message, so this text also tells the two cases apart.
const char* const kTechnicalDifficulties =
    "The download server is experiencing technical difficulties at the moment.\n\n"
    "Please try again later.";

// The toolkit's error log while alive, kept instead of shown.
class LogCapture : public wxLog
{
public:
    // SetActiveTarget returns the target it replaces, which is kept here and put back by the
    // destructor. Captures must therefore end in the reverse order of their creation, as block
    // scope ensures.
    LogCapture() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_old); }

    std::string Text() const { return m_text; }

protected:
    // The level is ignored, so a message of any level that gets here makes Text() non-empty; the
    // tests wait for that to notice a failed page load. The text may carry a prefix such as a time
    // stamp, so tests search it rather than compare it whole.
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
    {
        m_text += msg.utf8_string() + "\n";
    }

private:
    // Only borrowed: it is handed back on destruction and not deleted here.
    wxLog* m_old;
    std::string m_text;
};

// The centre of the first piece of text linking to `href`, in the cell
// tree's coordinates.
bool FindLink(wxHtmlCell* cell, const wxString& href, wxPoint* at)
{
    // Walks the siblings and goes depth first into containers, so the first match in page order
    // wins. A cell at (10, 40) that is 60 wide and 16 high gives (40, 48). `at` is written only on
    // success, and a null cell gives false.
    for (; cell; cell = cell->GetNext())
    {
        // A cell with children is only descended into; its own link is not looked at, since the
        // click has to land on a piece of text and not in the middle of a whole block.
        if (cell->GetFirstChild())
        {
            if (FindLink(cell->GetFirstChild(), href, at))
                return true;
        }
        else if (const wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref() == href)
        {
            *at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
            return true;
        }
    }
    return false;
}

bool HasLink(wxHtmlWindow* html, const wxString& href)
{
    // Needed only because FindLink reports a position; the value is dropped.
    wxPoint at;
    return FindLink(html->GetInternalRepresentation(), href, &at);
}

// Scripts have to be written before MakeWindow, because they are loaded only as the window starts.
// The server may be changed later too, as the test of failed pages does while the dialog is open.
class ScriptManagerTest : public MainWindowFixture
{
protected:

    void WriteScript(const std::string& folder, const std::string& code)
    {
        // The folder and the module share one name: "Beta" becomes Beta/sx_Beta.py. The scribbix
        // import is put in front, so `code` has to import only what else it uses.
        WriteScriptFile(folder, "sx_" + folder + ".py", "import scribbix\n" + code);
    }

    void UseServer(const TestServer& server)
    {
        // A fatal assertion returns from this helper only; the calling test goes on with the
        // vendor server unset.
        ASSERT_NE(0, server.Port());
        SetVendorServer("127.0.0.1", static_cast<unsigned short>(server.Port()));
    }

    // No update check at start-up: the vendor server here answers the
    // repository's requests.
    void MakeWindow()
    {
        // Installed before the base class makes the window, so that the setting is in place when
        // start-up reads it.
        InstallSettings({{"AutoUpdate", 0}});
        MainWindowFixture::MakeWindow();
    }

    // The index is the number the installed page uses in its links: a script at index 1 is reached
    // through "settings/1" and "remove/1". A missing name fails the test without stopping it and
    // gives -1.
    int IndexOf(const wxString& name) const
    {
        const auto& scripts = LoadedScripts();
        for (size_t i = 0; i < scripts.size(); ++i)
            if (scripts[i]->m_name == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no script named " << name.utf8_string();
        return -1;
    }

    // Opens the Script Manager with its menu command and works it with
    // `steps` while its modal loop runs; closes it unless the steps did.
    void WithManager(const std::function<void(CScriptDialog&)>& steps)
    {
        AllowModalDialog allow("Script Manager:");
        bool ran = false;
        // The modal loop blocks the command below, so the work is queued first and runs once that
        // loop handles events. Capturing by reference is sound because this function does not
        // return before the loop has ended.
        wxTheApp->CallAfter([&] {
            CScriptDialog* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<CScriptDialog*>(w))
                    dialog = d;
            ASSERT_NE(nullptr, dialog);
            // The main window may have come up over it.
            BringToFront(dialog);
            // A fatal assertion inside `steps` leaves only `steps`, so control comes back here,
            // the dialog is still closed and the modal loop ends. The test then goes on after
            // WithManager.
            steps(*dialog);
            ran = true;
            // Removing a script, Escape or the close box may already have ended the dialog, and
            // EndModal must not be called on one that is no longer modal.
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        // Returns only after the dialog has closed, which is why `ran` can be checked straight
        // afterwards.
        Command(ID_SCRIPT_MANAGER);
        EXPECT_TRUE(ran);
    }

    void ClickLink(wxHtmlWindow* html, const wxString& href)
    {
        // A position on the whole page, regardless of scrolling; it has to be converted before it
        // can be clicked.
        wxPoint at;
        ASSERT_TRUE(FindLink(html->GetInternalRepresentation(), href, &at)) << href.utf8_string();
        int unitX = 0, unitY = 0;
        html->GetScrollPixelsPerUnit(&unitX, &unitY);
        // Brings the link about 20 pixels below the top of the view. With y = 500 and a unit of
        // 16, (500 - 20) / 16 = 30 units, so the view starts at 480. The -1 leaves the horizontal
        // position alone, and a unit of 0, on a page that does not scroll vertically, would divide
        // by zero.
        if (unitY > 0)
            html->Scroll(-1, std::max(0, at.y - 20) / unitY);
        PumpEvents(30);
        // The conversion uses the scroll position actually reached, so the click also hits links
        // near the end of the page, where the view cannot scroll as far as asked.
        ClickMouse(html->ClientToScreen(html->CalcScrolledPosition(at)));
    }

    // Clicks the link and answers the message box it brings up.
    void ClickLinkExpecting(wxHtmlWindow* html, const wxString& href, const wxString& message,
                            const wxString& caption = "Message", int answer = wxID_OK)
    {
        // Counts the boxes answered. The click is only queued, so the body below has to pump
        // events until the box has come; leaving earlier would take the expected answer away
        // before it is used. The 20 seconds leave room for a download that runs before its
        // message.
        int seen = 0;
        wxTEST_DIALOG(
            {
                ClickLink(html, href);
                EXPECT_TRUE(PumpUntil([&] { return seen > 0; }, 20000)) << href.utf8_string();
            },
            CountedMessageBox(message, caption, answer, &seen));
        PumpEvents(50);
    }

    void ClickTab(wxNotebook* notebook, int page)
    {
        // The place of a tab is found by probing: HitTest is asked every 4 pixels across and every
        // 3 down within the top 60, and the first point belonging to `page` is clicked.
        for (int y = 2; y < 60; y += 3)
            for (int x = 2; x < notebook->GetSize().x; x += 4)
                if (notebook->HitTest(wxPoint(x, y)) == page)
                {
                    ClickMouse(notebook->ClientToScreen(wxPoint(x, y)));
                    // Clicking the tab already selected passes at once but is still useful: tests
                    // do it to bring the keyboard focus to the tab.
                    EXPECT_TRUE(PumpUntil([&] { return notebook->GetSelection() == page; }));
                    PumpEvents(50);
                    return;
                }
        ADD_FAILURE() << "no tab " << page;
    }
};

// The repository's pages and downloads under each web server.
class ScriptManagerServerTest : public ScriptManagerTest,
                                public ::testing::WithParamInterface<VendorServer>
{
};
// Each TEST_P of the suite runs once for every entry of kVendorServers, with VendorServerName
// supplying the end of the test's name. The empty first argument means the names get no prefix.
INSTANTIATE_TEST_SUITE_P(, ScriptManagerServerTest, kVendorServers, VendorServerName);

// Whether a cell of the page is `size` large: a picture the page loaded.
bool HasCellOfSize(const wxHtmlCell* cell, const wxSize& size)
{
    // Containers are measured as well as the cells in them. The recursion ends by itself, since a
    // cell without children passes null and the loop then does not run. The size must match
    // exactly, so the picture looked for should have one that no text has by chance.
    for (; cell; cell = cell->GetNext())
        if (wxSize(cell->GetWidth(), cell->GetHeight()) == size ||
            HasCellOfSize(cell->GetFirstChild(), size))
            return true;
    return false;
}

// The download link that follows `name` on the page, as the user finds it
// by reading: the first one after text holding the name.
void FindDownloadLink(const wxHtmlCell* cell, const wxString& name, wxString& text, wxString* link)
{
    // `text` gathers what was read since the last download link, and the search stops as soon as
    // `link` is filled, at whatever depth that happens.
    for (; cell && link->empty(); cell = cell->GetNext())
    {
        if (cell->GetFirstChild())
        {
            // `text` is shared with the recursion, so a name in one container counts for a link in
            // a later one, for instance in the next cell of a table.
            FindDownloadLink(cell->GetFirstChild(), name, text, link);
            continue;
        }
        const wxHtmlLinkInfo* info = cell->GetLink();
        if (info && info->GetHref().StartsWith("download/"))
        {
            // Words are cells of their own, spaces in them or not.
            wxString words = name;
            // Spaces are taken out of both sides: "Go to Line" is looked for as "GotoLine",
            // whether the page gave three words or one string with spaces.
            words.Replace(" ", "");
            text.Replace(" ", "");
            if (text.Contains(words))
                *link = info->GetHref();
            // Text before this link must not count for the next one, or a name would match every
            // link after it. A link of several words has several cells; those after the first find
            // the text empty and cannot match.
            text.clear();
        }
        else
        {
            // Cells of other links count as text too, so a name that is itself a link is still
            // found.
            text += cell->ConvertToText(nullptr);
        }
    }
}

// Gives an empty string when no download link follows the name; callers check for that before
// clicking.
wxString DownloadLinkOf(wxHtmlWindow* html, const wxString& name)
{
    wxString text, link;
    FindDownloadLink(html->GetInternalRepresentation(), name, text, &link);
    return link;
}

// Lists whatever lies directly in the scripts folder, plain files included, so a stray file shows
// up as well. The names are sorted because directory_iterator promises no order.
std::vector<std::string> ScriptFolders()
{
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(GetScriptsFolder().utf8_string()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts lines, not occurrences: a line holding `part` twice adds 1. On a request log this is the
// number of matching requests.
int Count(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos;
    return n;
}

} // namespace

TEST_F(ScriptManagerTest, InstalledScriptsOfferSettingsAndRemoval)
{
    // The three scripts cover the three outcomes of a settings link: Alpha has no Settings, Beta's
    // runs and leaves a file behind, and Gamma's raises.
    WriteScript("Alpha", "def Init():\n    return 1\ndef GetName():\n    return 'Alpha Script'\n");
    WriteScript("Beta",
                "import os, scribbix, beta_helper\n"
                "def Init():\n"
                "    scribbix.AddMenuItem('Beta item', lambda: scribbix.SetDocumentText('beta ran'))\n"
                "    return 1\n"
                "def GetName():\n    return 'Beta Script'\n"
                "def GetAuthor():\n    return 'Bea'\n"
                "def Settings():\n"
                "    open(os.path.join(os.path.dirname(__file__), 'configured'), 'w').close()\n");
    WriteScript("Gamma", "def Init():\n    return 1\ndef GetName():\n    return 'Gamma Script'\n"
                         "def Settings():\n    return 1 / 0\n");
    WriteFileBytes(ScriptFolder("Beta") + "/data.txt", "the script's own file");
    // Importing this empty module makes the interpreter write Beta/__pycache__, a folder the test
    // did not create. It is checked below, because the removal at exit has to cope with it.
    WriteScriptFile("Beta", "beta_helper.py", "");
    MakeWindow();
    ASSERT_TRUE(std::filesystem::is_directory(ScriptFolder("Beta") + "/__pycache__"));
    // The numbers are looked up rather than assumed, so the test does not depend on the order in
    // which the scripts were loaded.
    const int alpha = IndexOf("Alpha Script"), beta = IndexOf("Beta Script"),
              gamma = IndexOf("Gamma Script");
    const wxString betaRemove = wxString::Format("remove/%d", beta);

    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetInstalledWindow();
        EXPECT_EQ(0, dialog.GetNotebook()->GetSelection());
        EXPECT_TRUE(html->ToText().Contains("Beta Script - Bea"));

        ClickLinkExpecting(html, wxString::Format("settings/%d", alpha),
                           "This script has no settings that can be configured.");

        // A Settings that raises leaves its traceback on standard error only.
        testing::internal::CaptureStderr();
        // No message box or file marks the end of this Settings, so events are simply pumped for a
        // while before the captured output is read.
        ClickLink(html, wxString::Format("settings/%d", gamma));
        PumpEvents(200);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, errors.find("ZeroDivisionError")) << errors;
        EXPECT_TRUE(dialog.IsModal());

        ClickLink(html, wxString::Format("settings/%d", beta));
        // The file written by Settings is the only sign that it ran.
        EXPECT_TRUE(PumpUntil([&] { return FileExists(ScriptFolder("Beta") + "/configured"); }));

        // Answering No has to leave both the dialog and the script's files as they were; the next
        // two lines check that.
        ClickLinkExpecting(html, betaRemove, "Are you sure you want to remove this script?",
                           "Confirm", wxID_NO);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_TRUE(FileExists(ScriptFolder("Beta") + "/sx_Beta.py"));

        // Yes brings two boxes, the question and then the notice. ClickLinkExpecting answers just
        // one, so the sequence is written out here, with both boxes adding to the same counter.
        int seen = 0;
        wxTEST_DIALOG(
            {
                ClickLink(html, betaRemove);
                EXPECT_TRUE(PumpUntil([&] { return seen == 2; }));
            },
            CountedMessageBox("Are you sure you want to remove this script?", "Confirm", wxID_YES,
                              &seen),
            CountedMessageBox("Beta Script will be removed when you exit Scribbix.", "Message",
                              wxID_OK, &seen));
        // The removal closes the dialog itself, so WithManager finds nothing left to close.
        EXPECT_FALSE(dialog.IsModal());
    });
    // The files written by the test go at once, while the folder itself stays until exit, as the
    // checks around CloseWindow show.
    EXPECT_FALSE(FileExists(ScriptFolder("Beta") + "/sx_Beta.py"));
    EXPECT_FALSE(FileExists(ScriptFolder("Beta") + "/data.txt"));
    EXPECT_TRUE(FileExists(ScriptFolder("Alpha") + "/sx_Alpha.py"));
    // Its item still works until exit, though its folder is gone.
    Command(m_window->GetMenuBar()->FindMenuItem("Scripts", "Beta item"));
    EXPECT_EQ("beta ran", m_editor->GetValue().utf8_string());

    // Reopened, the page lists the two others under their own numbers.
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetInstalledWindow();
        EXPECT_FALSE(html->ToText().Contains("Beta Script"));
        // Beta's number is left out and not passed to a neighbour: the numbers of Alpha and Gamma
        // taken before the removal still lead to them.
        EXPECT_FALSE(HasLink(html, betaRemove));
        EXPECT_TRUE(HasLink(html, wxString::Format("remove/%d", alpha)));
        EXPECT_TRUE(HasLink(html, wxString::Format("settings/%d", gamma)));
        const std::string page = ScriptEngine()->GetInstalledHtml().utf8_string();
        // A rule separates entries, so two entries have exactly one. A second would mean that the
        // removed script left its separator behind.
        size_t rules = 0;
        for (size_t at = page.find("<hr>\n"); at != std::string::npos; at = page.find("<hr>\n", at + 1))
            ++rules;
        EXPECT_EQ(1u, rules) << page;
    });

    // At exit the folder goes whole, with what the interpreter left in it.
    ASSERT_TRUE(std::filesystem::exists(ScriptFolder("Beta")));
    // The item's text is not saved.
    wxTEST_DIALOG(CloseWindow(), UnsavedChangesPrompt(wxID_NO));
    EXPECT_FALSE(std::filesystem::exists(ScriptFolder("Beta")));
    EXPECT_TRUE(FileExists(ScriptFolder("Alpha") + "/sx_Alpha.py"));
}

TEST_P(ScriptManagerServerTest, DownloadPageLoadsTheRepositoryAndSearches)
{
    TempDir logs;
    // The server's request log is the evidence for what was asked, which the page alone cannot
    // show.
    const std::string log = logs.File("requests");
    VendorTestServer server({"--request-log", log}, GetParam());
    UseServer(server);
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        // The download page holds this placeholder until its tab is selected; selecting it sends
        // the first request for the list.
        EXPECT_TRUE(html->ToText().Contains("Downloading list of scripts..."));
        ClickTab(dialog.GetNotebook(), 1);
        EXPECT_TRUE(PumpUntil([&] { return html->ToText().Contains("Word Count"); }));
        EXPECT_EQ(1, Count(ReadFileLines(log), "/software/scribbix/script_api.php?os=windows&bc=32"
                                          "&sxv=1.2.0.0&action=home"));
        EXPECT_TRUE(HasLink(html, "download/1"));

        // Selected again, the page asks for the list again.
        ClickTab(dialog.GetNotebook(), 0);
        ClickTab(dialog.GetNotebook(), 1);
        // The list is already on the page from the first load, so its text cannot show a reload.
        // The second "home" request in the log does.
        EXPECT_TRUE(PumpUntil([&] { return Count(ReadFileLines(log), "&action=home") == 2; }));

        auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CScriptDialog::ID_TEXTCTRL1));
        auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(CScriptDialog::ID_CHOICE1));
        auto* go = dialog.FindWindow(CScriptDialog::ID_BUTTON1);
        ASSERT_TRUE(text && choice && go);
        EXPECT_EQ("All", choice->GetStringSelection());
        choice->SetStringSelection("Programming");
        {
            // Typed as on a US keyboard: the symbols need Shift.
            Keyboard keys(text);
            keys.Type("a b");
            keys.Key('7', wxMOD_SHIFT);
            keys.Type("c/d");
            keys.Key('/', wxMOD_SHIFT);
            keys.Type("e");
            keys.Key('5', wxMOD_SHIFT);
            keys.Type("f");
        }
        // Makes sure the symbols were typed as meant; otherwise a wrong query below could come
        // from the keyboard and not from the encoding.
        EXPECT_EQ("a b&c/d?e%f", text->GetValue());
        ClickMouse(go->GetScreenRect().GetPosition() + go->GetSize() / 2);
        EXPECT_TRUE(PumpUntil([&] { return html->ToText().Contains("Search results"); }));
        // The text has to arrive as one value. The space becomes %20, "&" %26, "/" %2F, "?" %3F
        // and "%" %25. An unescaped "&" would end `q` after "a b" and start another parameter.
        EXPECT_EQ(1, Count(ReadFileLines(log), "/software/scribbix/script_api.php?os=windows&bc=32"
                                          "&sxv=1.2.0.0&action=search&category=Programming"
                                          "&q=a%20b%26c%2Fd%3Fe%25f"));

        text->Clear();
        {
            Keyboard keys(text);
            keys.Type("sort");
        }
        ClickMouse(go->GetScreenRect().GetPosition() + go->GetSize() / 2);
        EXPECT_TRUE(PumpUntil([&] { return html->ToText().Contains("Sort Lines"); }));
        // The result has to replace the catalogue: the match is linked, and script 1 from the
        // first page is no longer there.
        EXPECT_TRUE(HasLink(html, "download/3"));
        EXPECT_FALSE(HasLink(html, "download/1"));

        // Any other link is refused and not followed.
        html->SetPage("<html><body><a href='http://elsewhere.example/'>Elsewhere</a><br>"
                      "<a href='script_api.php?action=home'>Home</a></body></html>");
        for (const char* link : {"http://elsewhere.example/", "script_api.php?action=home"})
            ClickLinkExpecting(html, link,
                               "This operation is not supported on this version of Scribbix.");
        EXPECT_EQ(0, Count(ReadFileLines(log), "elsewhere"));
        EXPECT_TRUE(dialog.IsModal());
    });
}

TEST_P(ScriptManagerServerTest, InstalledCatalogueScriptsRunAtTheNextStart)
{
    VendorTestServer server({}, GetParam());
    UseServer(server);
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        ClickTab(dialog.GetNotebook(), 1);
        EXPECT_TRUE(PumpUntil([&] { return HasLink(html, "download/2"); }));
        ClickLinkExpecting(html, "download/2", "The script has been successfully installed.");
        // The line scripts, found by their names as the user finds them.
        for (const char* name : {"Go to Line", "Line and Column"})
        {
            // The link is taken from the text around it, so the test does not rely on these
            // scripts' numbers in the catalogue.
            const wxString link = DownloadLinkOf(html, name);
            ASSERT_FALSE(link.empty()) << name;
            ClickLinkExpecting(html, link, "The script has been successfully installed.");
        }
        EXPECT_TRUE(dialog.IsModal());
    });
    EXPECT_TRUE(FileExists(ScriptFolder("ChangeCase") + "/sx_ChangeCase.py"));
    // Nothing is loaded while the program runs.
    EXPECT_TRUE(LoadedScripts().empty());

    // Closing the window and making another one stands for leaving the program and starting it
    // again.
    CloseWindow();
    MakeWindow();
    EXPECT_EQ(3u, LoadedScripts().size());
    EXPECT_GE(IndexOf("Change Case"), 0);
    wxMenuBar* bar = m_window->GetMenuBar();
    wxMenu* scripts = bar->GetMenu(size_t(bar->FindMenu("Scripts")));
    const int upper = scripts->FindItem("UPPER CASE");
    const int goTo = scripts->FindItem("Go to Line...");
    const int where = scripts->FindItem("Line and Column");
    // A missing item gives wxNOT_FOUND, which must not be passed on to Command as an identifier.
    ASSERT_NE(wxNOT_FOUND, upper);
    ASSERT_NE(wxNOT_FOUND, goTo);
    ASSERT_NE(wxNOT_FOUND, where);

    CCustomTextCtrl* editor = m_window->GetCurrentEditor();
    editor->ChangeValue("hello world");
    editor->SetSelection(0, 5);
    Command(upper);
    EXPECT_EQ("HELLO world", editor->GetValue());
    // With nothing selected the command works on the whole document, so "HELLO world" becomes
    // "Hello World". With "hello" selected, the command before it changed that word only.
    editor->SetSelection(0, 0);
    Command(scripts->FindItem("Title Case"));
    EXPECT_EQ("Hello World", editor->GetValue());

    SetDocument("one\ntwo\nthree", 0, 0);
    wxTEST_DIALOG(Command(goTo), AnswerPrompt("3:2"));
    EXPECT_EQ(std::make_pair(9L, 9L), Selection());
    wxTEST_DIALOG(Command(where), ExpectMessageBox("Line 3, column 2\n\nThe document has 3 lines.",
                                                   "Script Message:"));
}

TEST_P(ScriptManagerServerTest, FailedPagesAndDownloadsAreReported)
{
    // The option makes the server send archives cut short; the catalogue itself still loads, so
    // the failure comes only with the download.
    VendorTestServer server({"--cut-archive"}, GetParam());
    UseServer(server);
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        ClickTab(dialog.GetNotebook(), 1);
        EXPECT_TRUE(PumpUntil([&] { return HasLink(html, "download/3"); }));

        ClickLinkExpecting(html, "download/3",
                           ScriptInstallMessage({ScriptInstall::Damaged, "SortLines"}));
        EXPECT_FALSE(std::filesystem::exists(ScriptFolder("SortLines"))); // not even empty

        // A hand-made page offers a number the catalogue does not have. The server answers, so the
        // message is the general one and not the one about connecting.
        html->SetPage("<html><body><a href='download/99'>No such script</a></body></html>");
        ClickLinkExpecting(html, "download/99", kTechnicalDifficulties);

        // With the server gone, the page fails the way the HTML window reports.
        SetVendorServer("127.0.0.1", static_cast<unsigned short>(UnusedPort()));
        LogCapture errors;
        // Only selecting the download tab asks for the page, so the test leaves the tab and comes
        // back to it.
        ClickTab(dialog.GetNotebook(), 0);
        ClickTab(dialog.GetNotebook(), 1);
        EXPECT_TRUE(PumpUntil([&] { return !errors.Text().empty(); }));
        EXPECT_NE(std::string::npos, errors.Text().find("Unable to open requested HTML document"))
            << errors.Text();
        ClickLinkExpecting(html, "download/99",
                           "There was an error connecting to the download server.");
    });
}

TEST_F(ScriptManagerTest, LinksAreReachedWithTabAndFollowedWithReturn)
{
    WriteScript("Alpha", "def Init():\n    return 1\ndef GetName():\n    return 'Alpha Script'\n");
    MakeWindow();

    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetInstalledWindow();
        // The keys go from the page's tab into the page, then link by link.
        ClickTab(dialog.GetNotebook(), 0);
        Keyboard keys;
        keys.Key(WXK_TAB);
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == html; }));
        keys.Key(WXK_TAB);
        // The page marks the link reached by the keys as its selection, so the selected text tells
        // which link Return would follow.
        EXPECT_EQ("Settings", html->SelectionToText());
        // Shared by both boxes of this test, so the first wait is for more than 0 and the second
        // for more than 1.
        int seen = 0;
        wxTEST_DIALOG(
            {
                keys.Key(WXK_RETURN);
                EXPECT_TRUE(PumpUntil([&] { return seen > 0; }));
            },
            CountedMessageBox("This script has no settings that can be configured.", "Message", wxID_OK,
                              &seen));

        keys.Key(WXK_TAB);
        EXPECT_EQ("Remove", html->SelectionToText());
        // Steps back and then forward again, so that Return below is pressed on "Remove" after a
        // change of direction.
        keys.Key(WXK_TAB, wxMOD_SHIFT);
        EXPECT_EQ("Settings", html->SelectionToText());
        keys.Key(WXK_TAB);
        wxTEST_DIALOG(
            {
                keys.Key(WXK_RETURN);
                EXPECT_TRUE(PumpUntil([&] { return seen > 1; }));
            },
            CountedMessageBox("Are you sure you want to remove this script?", "Confirm", wxID_NO, &seen));
        EXPECT_TRUE(dialog.IsModal());

        // Past the last link the keys leave the page.
        keys.Key(WXK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() != html; }));
    });
}

// Escape closes the dialog wherever the keys are, as its close box does.
TEST_F(ScriptManagerTest, EscapeClosesTheDialogFromALinkAndFromTheSearchField)
{
    WriteScript("Alpha", "def Init():\n    return 1\ndef GetName():\n    return 'Alpha Script'\n");
    // The repository never answers: the search field is used while its page loads.
    ShortTimeout timeout(1);
    StalledFtpServer stalled;
    UseServer(stalled);
    MakeWindow();
    // The stalled loads fail at a moment the test does not control; whatever they log is collected
    // here and not shown in a box that would take the keys.
    LogCapture errors;
    for (const bool inSearchField : {false, true})
    {
        SCOPED_TRACE(inSearchField ? "search field" : "link");
        // Has to be noted inside the steps: WithManager closes a dialog that is still open, so
        // afterwards a closed dialog would prove nothing. It also stays false when a fatal
        // assertion ends the steps early.
        bool closedByEscape = false;
        WithManager([&](CScriptDialog& dialog) {
            Keyboard keys;
            if (inSearchField)
            {
                ClickTab(dialog.GetNotebook(), 1);
                wxWindow* search = wxWindow::FindWindowByName("ID_TEXTCTRL1", &dialog);
                ASSERT_NE(nullptr, search);
                // From the page's tab past the category choice.
                for (int i = 0; i < 3 && wxWindow::FindFocus() != search; ++i)
                {
                    keys.Key(WXK_TAB);
                    PumpUntil([&] { return wxWindow::FindFocus() == search; }, 1000);
                }
                ASSERT_EQ(search, wxWindow::FindFocus());
                keys.Type("sort");
            }
            else
            {
                wxHtmlWindow* html = dialog.GetInstalledWindow();
                ClickTab(dialog.GetNotebook(), 0);
                keys.Key(WXK_TAB);
                ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == html; }));
                keys.Key(WXK_TAB);
                ASSERT_EQ("Settings", html->SelectionToText());
            }
            // The window holding the keys goes with the press.
            PressKey(WXK_ESCAPE);
            closedByEscape = PumpUntil([&] { return !dialog.IsModal(); }, 3000);
        });
        EXPECT_TRUE(closedByEscape);
    }
    // A load may still be running for a dialog that has closed. It has to end before the server
    // and the window are torn down. The time-out is in seconds and the wait in milliseconds, hence
    // the factor of 1000.
    EXPECT_TRUE(PumpUntil([] { return !IsBackgroundWorkPending(); }, (GetRemoteTimeout() + 10) * 1000));
}

TEST_F(ScriptManagerTest, AStalledRepositoryIsGivenUpWithinTheTimeOut)
{
    ShortTimeout timeout(1);
    StalledFtpServer stalled; // accepts connections and never answers
    UseServer(stalled);
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        LogCapture errors;
        const auto start = wxGetLocalTimeMillis();
        ClickTab(dialog.GetNotebook(), 1);
        // The wait is longer than the limit checked next: with a time-out of 1 second it lasts up
        // to 11 seconds, while only 6 are allowed. A load that ends too late is then reported with
        // its measured time.
        EXPECT_TRUE(PumpUntil([&] { return !errors.Text().empty(); },
                              (GetRemoteTimeout() + 10) * 1000));
        EXPECT_LE((wxGetLocalTimeMillis() - start).ToLong(), (GetRemoteTimeout() + 5) * 1000);
        EXPECT_NE(std::string::npos, errors.Text().find("Unable to open requested HTML document"));

        // The stalled server cannot deliver a page, so a link to click is put in by hand.
        dialog.GetDownloadWindow()->SetPage("<html><body><a href='download/1'>x</a></body></html>");
        ClickLinkExpecting(dialog.GetDownloadWindow(), "download/1", kTechnicalDifficulties);
        // Measured from the same start, so it covers the page and the download together, which is
        // why the time-out counts twice.
        EXPECT_LE((wxGetLocalTimeMillis() - start).ToLong(),
                  (2 * GetRemoteTimeout() + 10) * 1000);
    });
}

TEST_F(ScriptManagerTest, WhileAStalledRepositoryLoadsTheDialogAnswersAndClosesAtOnce)
{
    // Longer than in the other stalled tests, so that the load is surely still running while the
    // tabs are changed and the dialog is closed.
    ShortTimeout timeout(6);
    StalledFtpServer stalled; // accepts connections and never answers
    UseServer(stalled);
    MakeWindow();
    LogCapture errors;
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        ClickTab(dialog.GetNotebook(), 1);
        EXPECT_TRUE(html->ToText().Contains("Downloading list of scripts"));
        // Tabs still change while the page loads: the window was not held up.
        const auto start = wxGetLocalTimeMillis();
        ClickTab(dialog.GetNotebook(), 0);
        ClickTab(dialog.GetNotebook(), 1);
        ClickCloseBox(&dialog);
        EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); }, 3000));
        // Staying under half the time-out shows that nothing waited for the load: with 6 seconds,
        // the tabs and the closing together have to take less than 3.
        EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), GetRemoteTimeout() * 1000 / 2);
    });
    // The loads end by the time-out; their answers find the dialog gone.
    EXPECT_TRUE(PumpUntil([] { return !IsBackgroundWorkPending(); }, (GetRemoteTimeout() + 10) * 1000));
    // Gives answers already queued for the closed dialog their turn before the log is checked. A
    // late answer has to be dropped without any message.
    PumpEvents(50);
    EXPECT_TRUE(errors.Text().empty()) << errors.Text();
}

TEST_F(ScriptManagerTest, AHostilePageIsRefusedOrShownWithoutReachingFilesOrHosts)
{
    TempDir served;
    const std::string log = served.File("requests");
    HostileRepository server(served.Path(), log);
    UseServer(server);
    // Some 330 KB of 30,000 nested divisions: parsed, they exhaust the stack.
    std::string deep = "<html><body>";
    for (int i = 0; i < 30000; ++i)
        deep += "<div>";
    deep += "deep";
    for (int i = 0; i < 30000; ++i)
        deep += "</div>";
    server.SetPage(deep + "</body></html>");
    const std::string picture = served.File("probe.bmp");
    // The unusual size makes the picture recognisable among the page's cells, and its place in the
    // served folder lets the same file be tried by path and over HTTP.
    ASSERT_TRUE(wxImage(123, 77).SaveFile(picture, wxBITMAP_TYPE_BMP));
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        {
            LogCapture errors;
            ClickTab(dialog.GetNotebook(), 1);
            EXPECT_TRUE(PumpUntil([&] { return !errors.Text().empty(); }));
            EXPECT_NE(std::string::npos,
                      errors.Text().find("Unable to open requested HTML document"))
                << errors.Text();
        }
        // The refused page leaves the placeholder as it was, and the dialog stays usable.
        EXPECT_TRUE(html->ToText().Contains("Downloading list of scripts..."));
        EXPECT_TRUE(dialog.IsModal());

        // Pictures from this machine's files and from another server.
        server.SetPage("<html><body><img src='file://" + picture + "'><img src='" + picture +
                       "'><img src='http://127.0.0.1:" + std::to_string(server.Port()) +
                       "/probe.bmp'><a href='download/1'>Download</a></body></html>");
        ClickTab(dialog.GetNotebook(), 0);
        ClickTab(dialog.GetNotebook(), 1);
        // The link comes after the pictures on the page, so once it is found their cells have been
        // made as well and the absence of the large one means something.
        EXPECT_TRUE(PumpUntil([&] { return HasLink(html, "download/1"); }));
        EXPECT_FALSE(HasCellOfSize(html->GetInternalRepresentation(), wxSize(123, 77)));
        // Even a request whose picture was then not shown would appear in the log.
        EXPECT_EQ(0, Count(ReadFileLines(log), "probe"));
    });
}

// A server that breaks off, says nothing or drips is given up within the time
// limit of the whole exchange, on the page, the folder name and the download
// alike, and the Script Manager goes on.
TEST_F(ScriptManagerTest, AMisbehavingRepositoryIsGivenUpWithinTheTimeLimit)
{
    ShortTimeout timeout(1);
    TempDir served;
    HostileRepository server(served.Path());
    UseServer(server);
    const std::string module = "def Init():\n    return 1\n";
    // Given to the server in place of a page, a folder name or an archive, each of these chooses
    // how that reply goes wrong, so one list serves all three exchanges.
    const char* const ways[] = {"!close", "!reset", "!reset-body", "!drip", "!drip-headers"};
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        for (const char* way : ways)
        {
            SCOPED_TRACE(way);
            server.SetPage(way);
            {
                LogCapture errors;
                const wxLongLong start = wxGetLocalTimeMillis();
                ClickTab(dialog.GetNotebook(), 0);
                ClickTab(dialog.GetNotebook(), 1);
                EXPECT_TRUE(PumpUntil([&] { return !errors.Text().empty(); }, 10000));
                // The wait above allows twice as long, so a slow failure is told apart from none
                // at all.
                EXPECT_LE((wxGetLocalTimeMillis() - start).ToLong(), 5000);
                EXPECT_NE(std::string::npos,
                          errors.Text().find("Unable to open requested HTML document"));
            }
            server.SetPage("<html><body><a href='download/1'>name</a> "
                           "<a href='download/2'>archive</a></body></html>");
            // Script 1 goes wrong while its folder name is asked for, though its archive is good;
            // script 2 gives its name and goes wrong at the archive. The two links thus cover the
            // two exchanges of an installation separately.
            server.SetScript(1, way, MakeRawZip({{"sx_One.py", module}}));
            server.SetScript(2, "Two", way);
            ClickTab(dialog.GetNotebook(), 0);
            ClickTab(dialog.GetNotebook(), 1);
            ASSERT_TRUE(PumpUntil([&] { return HasLink(html, "download/2"); }));
            // One clock runs over both downloads, so the limit below is for the two together.
            const wxLongLong start = wxGetLocalTimeMillis();
            ClickLinkExpecting(html, "download/1", kTechnicalDifficulties);
            ClickLinkExpecting(html, "download/2", kTechnicalDifficulties);
            EXPECT_LE((wxGetLocalTimeMillis() - start).ToLong(), 8000);
            EXPECT_TRUE(dialog.IsModal());
        }
    });
    // No folder may be left behind, not even for script 2, whose name was already known when its
    // archive failed.
    EXPECT_TRUE(ScriptFolders().empty());
}

TEST_F(ScriptManagerTest, AnArchiveWithoutAUsableScriptInstallsNothingAndSaysWhy)
{
    const std::string module = "def Init():\n    return 1\n";
    // The two halves differ so that the shortened name shows which ends were kept: 19 times "a",
    // "..." and 18 times "z", 40 characters for a name of 300.
    const std::string longName = std::string(150, 'a') + std::string(150, 'z');
    const auto notInstalled = [](const std::string& folder) {
        return "The script was not installed: the folder \"" + folder +
               "\" needs the file \"sx_" + folder +
               ".py\", which the downloaded archive does not hold at its top level.";
    };
    const auto notWritten = [](const std::string& folder) {
        return "The script could not be written into its folder \"" + folder +
               "\" in the scripts folder.";
    };
    // `what` is both the text of the link and the trace shown on failure. `folder` is the name the
    // server gives for the script, which may disagree with the archive on purpose.
    const struct
    {
        const char* what;
        std::string folder;
        std::string archive;
        std::string message;
    } cases[] = {
        {"another script's module", "Other", MakeRawZip({{"sx_WordCount.py", module}}),
         notInstalled("Other")},
        {"a trailing space", "WordCount ", MakeRawZip({{"sx_WordCount.py", module}}),
         notInstalled("WordCount ")},
        {"the module inside a folder", "Nested",
         MakeRawZip({{"Nested/", ""}, {"Nested/sx_Nested.py", module}}), notInstalled("Nested")},
        {"only an end record", "Empty", MakeRawZip({}), notInstalled("Empty")},
        {"a name twice", "Twice", MakeRawZip({{"sx_Twice.py", module}, {"sx_Twice.py", "x"}}),
         "The script was not installed: the downloaded archive is damaged or incomplete.\n\n"
         "Please try again later."},
        {"an entry named like a folder of the script's", "Kept",
         MakeRawZip({{"sx_Kept.py", module + "# new\n"}, {"data", "a file"}}),
         notWritten("Kept")},
        // Too long for the file system; the message shows its two ends.
        {"a 300-character name", longName, MakeRawZip({{"sx_" + longName + ".py", module}}),
         notWritten(std::string(19, 'a') + "..." + std::string(18, 'z'))},
    };
    TempDir served;
    HostileRepository server(served.Path());
    UseServer(server);
    std::string page = "<html><body>";
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Script numbers start at 1, so cases[0] is reached through "download/1"; the loop that
        // clicks the links adds 1 in the same way.
        server.SetScript(int(i) + 1, cases[i].folder, cases[i].archive);
        page += wxString::Format("<a href='download/%zu'>%s</a><br>", i + 1, cases[i].what);
    }
    server.SetPage(page + "</body></html>");
    // The script is already installed and has a folder "data", which the archive wants to
    // overwrite with a file of that name. The "# old" mark tells later whether the module was
    // replaced.
    WriteScriptFile("Kept", "sx_Kept.py", module + "# old\n");
    WriteScriptFile("Kept/data", "settings.txt", "the script's own");
    MakeWindow();
    WithManager([&](CScriptDialog& dialog) {
        wxHtmlWindow* html = dialog.GetDownloadWindow();
        ClickTab(dialog.GetNotebook(), 1);
        EXPECT_TRUE(PumpUntil([&] { return HasLink(html, "download/1"); }));
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            SCOPED_TRACE(cases[i].what);
            ClickLinkExpecting(html, wxString::Format("download/%zu", i + 1),
                               wxString::FromUTF8(cases[i].message));
            EXPECT_TRUE(dialog.IsModal());
        }
    });
    // Only the folder that was there before may remain; the failed installations leave none, not
    // even an empty one.
    EXPECT_EQ(std::vector<std::string>{"Kept"}, ScriptFolders());
    // The archive lists its module before the entry that cannot be written, so the old text shows
    // that a failed update does not leave the script half replaced.
    EXPECT_EQ(module + "# old\n", ReadFileBytes(ScriptFolder("Kept") + "/sx_Kept.py"));
    EXPECT_EQ("the script's own", ReadFileBytes(ScriptFolder("Kept") + "/data/settings.txt"));
}

// A script's Settings may change the document too: all it changes is one
// step for Undo, as for a menu command.
TEST_F(ScriptManagerTest, WhatSettingsChangeInTheDocumentIsOneUndoStep)
{
    WriteScript("Header", "import scribbix\n"
                          "def Init():\n    return 1\n"
                          "def Settings():\n"
                          "    scribbix.SetSelection(0, 0)\n"
                          "    scribbix.SetSelectionText('# ')\n"
                          "    scribbix.SetDocumentText(scribbix.GetDocumentText() + '\\n-- end')\n");
    MakeWindow();
    SetDocument("notes", 5, 5);
    // A typed character gives Undo a step of its own before Settings runs, so the test can see
    // whether undoing Settings also takes the typing away.
    Press('.');
    ASSERT_TRUE(PumpUntil([&] { return m_editor->GetValue() == "notes."; }));
    // "# " goes in front of "notes." and then the whole text is set again with a line added. These
    // are two separate changes, which have to count as one.
    const wxString configured = "# notes.\n-- end";
    WithManager([&](CScriptDialog& dialog) {
        ClickLink(dialog.GetInstalledWindow(), "settings/0");
        EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == configured; }))
            << m_editor->GetValue();
    });
    // One press has to take back both changes and leave the typed full stop; one press of Ctrl+Y
    // then brings both back.
    Press('z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == "notes."; })) << m_editor->GetValue();
    Press('y', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == configured; })) << m_editor->GetValue();
}

// A child that a script's Settings forks ends where Settings returns; the
// Script Manager stays open in the editor.
TEST_F(ScriptManagerTest, AChildThatSettingsForksEndsWhereSettingsReturns)
{
    // In the child os.fork() returns 0, so it skips the `if` and runs straight off the end of
    // Settings. The parent writes the child's number to a file, where the test picks it up.
    WriteScript("Forker", "import os\n"
                          "def Init():\n    return 1\n"
                          "def Settings():\n"
                          "    pid = os.fork()\n"
                          "    if pid:\n"
                          "        with open(os.path.join(os.path.dirname(__file__), 'child'), 'w') as f:\n"
                          "            f.write(str(pid))\n");
    MakeWindow();
    // Taken before anything forks, so that a process can later tell by comparison whether it is
    // the child.
    const pid_t editor = getpid();
    // A child that came back into the program ends here, failing the test.
    auto inEditor = [&] {
        // Called from within the pumped conditions, because a child that returned into the program
        // would go on running this same event loop and test.
        if (getpid() != editor)
            _exit(99);
    };
    WithManager([&](CScriptDialog& dialog) {
        ClickLink(dialog.GetInstalledWindow(), "settings/0");
        const std::string file = ScriptFolder("Forker") + "/child";
        ASSERT_TRUE(PumpUntil([&] {
            inEditor();
            // Python creates the file on opening it and writes the number later, so an existing
            // but empty file is not ready to be read.
            return FileExists(file) && !ReadFileBytes(file).empty();
        }));
        const pid_t child = pid_t(std::stol(ReadFileBytes(file)));
        int status = -1;
        pid_t got = 0;
        PumpUntil(
            [&] {
                inEditor();
                // With WNOHANG the call gives 0 while the child runs, its number once it has ended
                // and -1 on an error. Anything but 0 ends the wait.
                got = waitpid(child, &status, WNOHANG);
                return got != 0;
            },
            10000);
        // Reached when time ran out or waitpid failed. The child is killed and waited for so that
        // it does not outlive the test; `got` keeps its value, so the check below still fails.
        if (got != child)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        EXPECT_EQ(child, got);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Only the child ended: the editor's dialog is still in its modal loop.
        EXPECT_TRUE(dialog.IsModal());
    });
}

// Remote documents through the main window: Open Remote File, the recent
// entry it leaves, reopening it after a restart, the password kept out of
// every file the program writes, failed opens that leave no tab bound to
// the server's file, and the message boxes of unusable addresses.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"
#include "gui/remote_test_support.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filedlg.h>

#include <wx/url.h>

#include "app/startup.h"
#include "settings/settings_file.h"
#include "storage/stream.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

namespace
{

class RemoteWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_server = std::make_unique<FtpTestServer>(m_root.Path());
        ASSERT_NE(0, m_server->Port());
    }

    // Closes the window as Exit does and writes the settings file.
    void Exit()
    {
        CloseWindow();
        ShutDown();
    }

    TempDir m_root;
    std::unique_ptr<FtpTestServer> m_server;
};

} // namespace

TEST_F(RemoteWindowTest, OpenRemoteThenReopenFromTheRecentListAfterARestart)
{
    const wxString location = "ftp://" + m_server->Address() + "/home/alice/readme.txt";

    CMainWindow* window = StartProgram();
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE),
                  ExpectOpenRemote::Ftp(m_server->Address(), kFtpUser, kFtpPassword),
                  ExpectBrowser({{CFTPBrowser::ID_FILES, "readme.txt"}}));
    ASSERT_EQ(1u, window->GetNotebook()->GetPageCount()) << "the untitled tab is reused";
    EXPECT_EQ("readme.txt", window->GetNotebook()->GetPageText(0));
    ASSERT_EQ(1u, window->GetFileHistory().GetCount());
    EXPECT_EQ(location, window->GetFileHistory().GetHistoryFile(0));

    // Saved back over FTP with the password kept in memory.
    window->GetCurrentEditor()->SetValue("changed\n");
    Press('s', wxMOD_CONTROL);
    EXPECT_FALSE(window->GetCurrentEditor()->IsModified());
    EXPECT_EQ("changed\n", ReadFileBytes(m_root.Path() + "/home/alice/readme.txt"));
    Exit();

    for (const std::string& folder : {Home(), m_root.Path()})
    {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, "", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (const wxString& file : files)
            EXPECT_EQ(std::string::npos, ReadFileBytes(file.utf8_string()).find(kFtpPassword))
                << file.utf8_string();
    }
    EXPECT_NE(std::string::npos, ReadFileBytes(Home() + "/scribbix.conf").find(location.utf8_string()));

    // The next start asks for the user name and password again.
    window = StartProgram();
    wxTEST_DIALOG(Command(ID_RECENT_FIRST), UserPrompt("127.0.0.1", kFtpUser),
                  PasswordPrompt("127.0.0.1", kFtpPassword));
    EXPECT_EQ("readme.txt", window->GetNotebook()->GetPageText(0));
    EXPECT_EQ("changed\n", window->GetCurrentEditor()->GetValue());
    EXPECT_EQ(location, window->GetFileHistory().GetHistoryFile(0)) << "the entry keeps its place";

    // Typed and saved from the keyboard: the typed text reaches the server.
    ActivateWindow(window);
    Keyboard keyboard;
    keyboard.Type("typed ");
    keyboard.Key('s', wxMOD_CONTROL);
    EXPECT_EQ("typed changed\n", ReadFileBytes(m_root.Path() + "/home/alice/readme.txt"));
    Exit();
}

TEST_F(RemoteWindowTest, SaveAsOfAnFtpDocumentMakesItALocalFile)
{
    const std::string remote = m_root.Path() + "/home/alice/readme.txt";
    const std::string original = ReadFileBytes(remote);
    TempDir local;
    const std::string target = local.File("local.txt");

    CMainWindow* window = StartProgram();
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE),
                  ExpectOpenRemote::Ftp(m_server->Address(), kFtpUser, kFtpPassword),
                  ExpectBrowser({{CFTPBrowser::ID_FILES, "readme.txt"}}));
    ASSERT_EQ("readme.txt", window->GetNotebook()->GetPageText(0));
    CCustomTextCtrl* editor = window->GetCurrentEditor();
    editor->ChangeValue("kept here\n");
    editor->MarkDirty();

    wxTEST_DIALOG(Command(ID_SAVE_AS), wxExpectModal<wxFileDialog>(wxString::FromUTF8(target)));
    EXPECT_EQ("kept here\r\n", ReadFileBytes(target));
    EXPECT_EQ(original, ReadFileBytes(remote)) << "nothing goes to the server";
    EXPECT_EQ("local.txt", window->GetNotebook()->GetPageText(0));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(wxString::FromUTF8(target), window->GetCurrentDocument()->m_stream->GetLocation());
    EXPECT_EQ(wxString::FromUTF8(target), window->GetFileHistory().GetHistoryFile(0));

    // Bound to the local file from now on.
    editor->ChangeValue("saved again\n");
    editor->MarkDirty();
    Press('s', wxMOD_CONTROL);
    EXPECT_EQ("saved again\r\n", ReadFileBytes(target));
    EXPECT_EQ(original, ReadFileBytes(remote));
    Exit();
}

TEST_F(RemoteWindowTest, FailedRemoteOpensLeaveNoTabBoundToTheirLocation)
{
    // An HTTP server whose answers fail in two ways.
    TempDir webRoot;
    HttpTestServer web(webRoot.Path());
    ASSERT_NE(0, web.Port());
    wxURL::SetDefaultProxy(wxEmptyString);
    const wxString refused = "ftp://" + m_server->Address() + "/home/alice/secret.txt";
    const wxString missing = "http://" + web.Address() + "/status/404";
    const wxString readme = "ftp://" + m_server->Address() + "/home/alice/readme.txt";
    WriteFileBytes(Home() + "/scribbix.conf",
                   "file1=" + refused.utf8_string() + "\r\nfile2=" + missing.utf8_string() +
                       "\r\nfile3=" + readme.utf8_string() + "\r\n");

    CMainWindow* window = StartProgram();
    wxAuiNotebook* notebook = window->GetNotebook();
    auto expectOnlyUntitled = [&](size_t pages) {
        ASSERT_EQ(pages, notebook->GetPageCount());
        ASSERT_EQ(pages, window->GetDocuments().size());
        for (size_t i = 0; i < pages; ++i)
        {
            EXPECT_EQ("[Untitled]", notebook->GetPageText(i)) << i;
            EXPECT_EQ(nullptr, window->GetDocuments()[i]->m_stream) << i;
        }
    };

    // A refused download from the recent list, into the only untitled tab:
    // the tab stays untitled, so Save can never send its text over the file.
    wxTEST_DIALOG(Command(ID_RECENT_FIRST), UserPrompt("127.0.0.1", kFtpUser),
                  PasswordPrompt("127.0.0.1", kFtpPassword),
                  ExpectRemoteMessage(window, "Error opening file."));
    expectOnlyUntitled(1);

    // With two tabs, a failed HTTP entry opens no third one labelled "/".
    Command(ID_NEW);
    wxTEST_DIALOG(Command(ID_RECENT_FIRST + 1),
                  ExpectRemoteMessage(window, "There was an error retrieving /status/404", true));
    expectOnlyUntitled(2);

    // The same through the dialog, for both protocols.
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE), ExpectOpenRemote::Http(missing),
                  ExpectRemoteMessage(window, "There was an error retrieving /status/404", true));
    wxTEST_DIALOG(Command(ID_OPEN_REMOTE),
                  ExpectOpenRemote::Ftp(m_server->Address(), kFtpUser, kFtpPassword),
                  ExpectBrowser({}));
    expectOnlyUntitled(2);

    // The recent entries keep their places, and a good one still opens.
    wxTEST_DIALOG(Command(ID_RECENT_FIRST + 2), UserPrompt("127.0.0.1", kFtpUser),
                  PasswordPrompt("127.0.0.1", kFtpPassword));
    ASSERT_EQ(3u, notebook->GetPageCount());
    EXPECT_EQ("readme.txt", notebook->GetPageText(2));
    EXPECT_EQ(refused, window->GetFileHistory().GetHistoryFile(0));
    EXPECT_EQ(missing, window->GetFileHistory().GetHistoryFile(1));
    EXPECT_EQ("hidden\n", ReadFileBytes(m_root.Path() + "/home/alice/secret.txt"));
    Exit();
}

namespace
{

// What a message box shows on the display: the title its window carries
// (as a window manager or a screen reader reads it) and its text.
struct ShownBox
{
    std::string title;
    std::string text;
};

std::string WindowTitle(GtkWidget* window)
{
    GdkWindow* gdk = gtk_widget_get_window(window);
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, GDK_WINDOW_XID(gdk), XInternAtom(display, "_NET_WM_NAME", False),
                           0, 4096, False, XInternAtom(display, "UTF8_STRING", False), &type,
                           &format, &count, &after, &data) == Success &&
        data)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

GtkWidget* ShownMessageDialog()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
}

// Reads the message box the program shows next, once it is on the display,
// and clicks its OK button. The box runs its own loop, so the reading
// happens from a timer.
class CMessageBoxReader : public wxTimer
{
public:
    CMessageBoxReader() { Start(50); }
    bool Done() const { return m_clickedAt != 0; }
    ShownBox m_box;

private:
    void Notify() override
    {
        GtkWidget* dialog = ShownMessageDialog();
        if (!dialog)
            return;
        if (m_clickedAt != 0)
        {
            // The box ends its loop once this tick returns; one still up
            // after a while did not take the click.
            if (wxGetLocalTimeMillis() - m_clickedAt > 3000)
            {
                ADD_FAILURE() << "OK did not close the message box";
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            }
            return;
        }
        // Drawn and placed before it is read and clicked.
        PumpEvents(300);
        m_box.title = WindowTitle(dialog);
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        m_box.text = text ? text : "";
        g_free(text);
        gdk_window_raise(gtk_widget_get_window(dialog));
        PumpEvents(20);
        m_clickedAt = wxGetLocalTimeMillis();
        if (GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK))
        {
            GtkAllocation area;
            gtk_widget_get_allocation(ok, &area);
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(ok), &x, &y);
            ClickMouse(wxPoint(x + area.x + area.width / 2, y + area.y + area.height / 2));
        }
    }

    wxLongLong m_clickedAt = 0;
};

} // namespace

// OK pressed on the dialog as it opens (or with an address typed whole, scheme
// and all) ends in the message the program gives, titled as given, and never
// in a toolkit assertion, which the harness turns into a failure.
TEST_F(RemoteWindowTest, OkOnAnUnusableAddressShowsTheMessageBoxWithItsTitle)
{
    const std::string typed = "ftp://" + m_server->Address();
    const struct
    {
        bool ftpPage;
        std::string address; // typed into the page's empty field; "" types nothing
        std::string message;
    } cases[] = {
        {false, "", "There was an error retrieving "}, // "http://" as it opens: no host
        {true, "", "There was an error accessing .\n\nThe server is either busy or unavailable."},
        // The address is taken whole as the host name, and names the server.
        {true, typed, "There was an error accessing " + typed +
                          ".\n\nThe server is either busy or unavailable."},
    };

    CMainWindow* window = StartProgram();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        AllowModalDialog allowDialog("Open Remote File");
        AllowModalDialog allowBox("Message");
        CMessageBoxReader reader;
        wxTheApp->CallAfter([&] {
            COpenRemoteDialog* dialog = nullptr;
            ASSERT_TRUE(PumpUntil([&] {
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<COpenRemoteDialog*>(w); d && d->IsShownOnScreen())
                        dialog = d;
                return dialog != nullptr;
            }));
            BringToFront(dialog);
            ActivateWindow(dialog);
            if (c.ftpPage)
            {
                Keyboard keys;
                keys.Key(WXK_PAGEDOWN, wxMOD_CONTROL);
                ASSERT_TRUE(PumpUntil([&] { return dialog->GetNotebook()->GetSelection() == 1; }));
                wxTextCtrl* field = dialog->GetFtpAddressField();
                PumpUntil([&] { return field->IsShownOnScreen(); });
                ClickMouse(field->GetScreenRect().GetLeftTop() + wxPoint(10, 8));
                // The simulated keyboard types ':' as the unshifted key.
                for (char ch : c.address)
                    ch == ':' ? keys.Key(';', wxMOD_SHIFT) : keys.Key(ch);
            }
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            ClickMouse(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
        });
        Command(ID_OPEN_REMOTE);
        ASSERT_TRUE(reader.Done()) << "no message box came up";
        EXPECT_EQ(nullptr, ShownMessageDialog());
        EXPECT_EQ("Message", reader.m_box.title);
        EXPECT_EQ(c.message, reader.m_box.text);
        EXPECT_EQ(1u, window->GetNotebook()->GetPageCount());
    }
}

// The tab shows an HTTP document's name as the server's file is called, the
// escapes of its address decoded; the recent entry keeps the address.
TEST_F(RemoteWindowTest, AnHttpDocumentsTabShowsItsNameDecoded)
{
    const wxString name = wxString::FromUTF8("\xc3\xbcn\xc3\xaf.txt");
    TempDir webRoot;
    WriteFileBytes(webRoot.File(name.utf8_string()), "umlauts\n");
    HttpTestServer web(webRoot.Path());
    ASSERT_NE(0, web.Port());
    wxURL::SetDefaultProxy(wxEmptyString);
    const wxString base = "http://" + web.Address() + "/";
    // Typed escaped, and typed as the name is spelt (escaped on the way).
    const wxString addresses[] = {base + "%C3%BCn%C3%AF.txt", base + name};
    const wxString locations[] = {addresses[0], base + "%c3%bcn%c3%af.txt"};

    CMainWindow* window = StartProgram();
    for (size_t i = 0; i < std::size(addresses); ++i)
    {
        SCOPED_TRACE(addresses[i].utf8_string());
        wxTEST_DIALOG(Command(ID_OPEN_REMOTE), ExpectOpenRemote::Http(addresses[i]));
        const size_t last = window->GetNotebook()->GetPageCount() - 1;
        EXPECT_EQ(name.utf8_string(), window->GetNotebook()->GetPageText(last).utf8_string());
        EXPECT_EQ("umlauts\n", window->GetCurrentEditor()->GetValue());
        EXPECT_EQ(locations[i], window->GetDocuments()[last]->m_stream->GetLocation());
        EXPECT_EQ(locations[i], window->GetFileHistory().GetHistoryFile(0));
        Command(ID_NEW);
    }
}

// A document on a slow but steady line opens however long it takes; one
// whose server stalls or drips is given up within about one time-out.
TEST_F(RemoteWindowTest, SlowDocumentsOpenWhileStallsAndDripsAreGivenUp)
{
    TempDir webRoot;
    HttpTestServer web(webRoot.Path());
    ASSERT_NE(0, web.Port());
    wxURL::SetDefaultProxy(wxEmptyString);
    const std::string base = "http://" + web.Address() + "/body/";
    WriteFileBytes(Home() + "/scribbix.conf", "file1=" + base + "steady\r\nfile2=" + base +
                                                  "stall\r\nfile3=" + base + "drip\r\n");
    ShortTimeout timeout(1);
    CMainWindow* window = StartProgram();

    const wxLongLong start = wxGetLocalTimeMillis();
    Command(ID_RECENT_FIRST);
    // Some 3 s at its pace: three time-outs.
    EXPECT_GT(wxGetLocalTimeMillis() - start, 2000);
    ASSERT_EQ("steady", window->GetNotebook()->GetPageText(0));
    ASSERT_TRUE(PumpUntil([&] { return !window->GetCurrentEditor()->IsFilling(); }));
    EXPECT_EQ(4 << 20, window->GetCurrentEditor()->GetLastPosition());

    for (int entry : {1, 2})
    {
        const wxLongLong began = wxGetLocalTimeMillis();
        wxTEST_DIALOG(Command(ID_RECENT_FIRST + entry),
                      ExpectRemoteMessage(window, "Error opening file.", true));
        EXPECT_LT(wxGetLocalTimeMillis() - began, 4000) << entry;
    }
    EXPECT_EQ(1u, window->GetNotebook()->GetPageCount());
}

// An FTP server that sends a document a few bytes a second is given up
// within about one time-out, where a wait per read would have waited on it
// for as long as it kept dripping.
TEST_F(RemoteWindowTest, AnFtpDownloadThatDripsIsGivenUp)
{
    TempDir root;
    FtpTestServer dripping(root.Path(), "", {"--drip", "500"});
    ASSERT_NE(0, dripping.Port());
    // Six seconds at its pace.
    WriteFileBytes(root.Path() + "/home/alice/drip.txt", std::string(3000, 'd'));
    const std::string drip = "ftp://" + dripping.Address() + "/home/alice/drip.txt";
    WriteFileBytes(Home() + "/scribbix.conf", "file1=" + drip + "\r\n");
    // The server sends about a second apart: a wait per read never ends it.
    ShortTimeout timeout(3);
    CMainWindow* window = StartProgram();
    const wxLongLong start = wxGetLocalTimeMillis();
    wxTEST_DIALOG(Command(ID_RECENT_FIRST), UserPrompt("127.0.0.1", kFtpUser),
                  PasswordPrompt("127.0.0.1", kFtpPassword),
                  ExpectRemoteMessage(window, "Error opening file."));
    EXPECT_LT(wxGetLocalTimeMillis() - start, 5500);
    EXPECT_EQ("[Untitled]", window->GetNotebook()->GetPageText(0));
    EXPECT_EQ(0, window->GetCurrentEditor()->GetLastPosition());
}

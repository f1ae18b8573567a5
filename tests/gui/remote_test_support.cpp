// Shared pieces of the remote-document tests.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remote_test_support.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stattext.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

// Helpers that let the remote-document tests inspect windows and answer dialogs without a user.
// The window queries report which top-level windows are shown, how two are stacked and what text
// one displays. The expectation classes are handed to wxTEST_DIALOG, which calls OnInvoked in
// place of a modal loop; each works the dialog's controls or checks its contents, then returns the
// modal result. RemoteTest ends each test by checking that the main frame is enabled and alone
// again.
std::vector<wxWindow*> OtherShownWindows(wxWindow* except)
{
    std::vector<wxWindow*> shown;
    // Destroyed windows stay in wxTopLevelWindows until their delayed deletion, so those in
    // wxPendingDelete are not counted.
    for (wxWindow* w : wxTopLevelWindows)
        if (w != except && w->IsShown() && !wxPendingDelete.Member(w))
            shown.push_back(w);
    return shown;
}

// Asks the X server for the real stacking order. The answer is false when either window has no
// GdkWindow yet or is not a direct child of the root window.
bool IsStackedAbove(wxWindow* upper, wxWindow* lower)
{
    GdkWindow* upperWindow = gtk_widget_get_window(upper->GetHandle());
    GdkWindow* lowerWindow = gtk_widget_get_window(lower->GetHandle());
    if (!upperWindow || !lowerWindow)
        return false;
    Display* display = GDK_WINDOW_XDISPLAY(upperWindow);
    // Waits until the server has handled the requests sent so far, so a window just shown or
    // raised is already in its new place.
    XSync(display, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    // Bottom to top.
    int upperAt = -1, lowerAt = -1;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (children[i] == GDK_WINDOW_XID(upperWindow))
            upperAt = int(i);
        if (children[i] == GDK_WINDOW_XID(lowerWindow))
            lowerAt = int(i);
    }
    XFree(children);
    // With upper at index 5 and lower at 3 the result is true; an index still at -1 means the
    // window was not found.
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// Walks the children depth first and joins non-empty labels with line breaks: "A", "" and "B" give
// "A\nB".
wxString StaticTextOf(wxWindow* window)
{
    wxString text;
    for (wxWindow* child : window->GetChildren())
    {
        wxString part;
        if (auto* label = wxDynamicCast(child, wxStaticText))
            part = label->GetLabel();
        else
            part = StaticTextOf(child);
        if (!part.empty())
            text += (text.empty() ? "" : "\n") + part;
    }
    return text;
}

ExpectOpenRemote ExpectOpenRemote::Http(const wxString& address)
{
    ExpectOpenRemote e;
    e.m_page = 0;
    e.m_address = address;
    return e;
}

ExpectOpenRemote ExpectOpenRemote::Ftp(const wxString& server, const wxString& user,
                                       const wxString& password)
{
    ExpectOpenRemote e;
    e.m_page = 1;
    e.m_address = server;
    e.m_user = user;
    e.m_password = password;
    return e;
}

ExpectOpenRemote ExpectOpenRemote::Cancel()
{
    ExpectOpenRemote e;
    // The other two factories leave m_button at its default.
    e.m_button = wxID_CANCEL;
    return e;
}

// User and password are filled in whichever page is chosen, as the dialog returns them from both.
int ExpectOpenRemote::OnInvoked(COpenRemoteDialog* dlg) const
{
    dlg->GetNotebook()->SetSelection(m_page);
    (m_page == 1 ? dlg->GetFtpAddressField() : dlg->GetHttpAddressField())->SetValue(m_address);
    dlg->GetUserField()->SetValue(m_user);
    dlg->GetPasswordField()->SetValue(m_password);
    wxCommandEvent click(wxEVT_BUTTON, m_button);
    click.SetEventObject(dlg->FindWindow(m_button));
    dlg->GetEventHandler()->ProcessEvent(click);
    return dlg->GetReturnCode();
}

bool DoubleClick(CFTPBrowser* browser, wxWindowID list, const wxString& name)
{
    wxListBox* box =
        list == CFTPBrowser::ID_FILES ? browser->GetFileList() : browser->GetDirectoryList();
    const int index = box->FindString(name, true);
    if (index == wxNOT_FOUND)
        return false;
    // Selecting from code sends no event, so the double click is built by hand, with the index and
    // text a real one would carry.
    box->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list);
    event.SetEventObject(box);
    event.SetInt(index);
    event.SetString(name);
    box->GetEventHandler()->ProcessEvent(event);
    return true;
}

int ExpectBrowser::OnInvoked(CFTPBrowser* dlg) const
{
    // Order matters: opening a directory must have refilled the lists before a later step looks
    // for a name in them.
    for (const Step& step : m_steps)
        EXPECT_TRUE(DoubleClick(dlg, step.list, step.name)) << step.name.utf8_string();
    // No steps means the browser is cancelled, answered with 0.
    return m_steps.empty() ? 0 : dlg->GetReturnCode();
}

int ExpectRemoteMessage::OnInvoked(wxMessageDialog* dlg) const
{
    EXPECT_EQ(m_message.utf8_string(), dlg->GetMessage().utf8_string());
    EXPECT_EQ("Message", dlg->GetTitle().utf8_string());
    EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxICON_INFORMATION);
    // Under the notice the frame must be disabled and another window shown; otherwise the frame is
    // enabled and alone.
    EXPECT_EQ(!m_underNotice, m_frame->IsEnabled()) << m_message.utf8_string();
    EXPECT_EQ(m_underNotice, !OtherShownWindows(m_frame).empty()) << m_message.utf8_string();
    return wxID_OK;
}

void RemoteTest::TearDown()
{
    // Must come before the base TearDown, since it still uses m_frame.
    ExpectWindowsRestored();
    EditorFrameFixture::TearDown();
}

void RemoteTest::ExpectWindowsRestored()
{
    // Lets pending events run first, so a window that is just closing is not taken for one left
    // open.
    PumpEvents(20);
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_TRUE(OtherShownWindows(m_frame).empty());
}

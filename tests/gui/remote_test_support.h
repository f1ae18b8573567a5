// Shared pieces of the remote-document tests: a server tree, dialog
// expectations for the credential prompts, the open-remote dialog and the
// FTP browser, and a fixture with an editor in a frame.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/filename.h>
#include <wx/textdlg.h>
#include <wx/uri.h>

#include "editor/custom_text_ctrl.h"
#include "gui/editor_frame_fixture.h"
#include "storage/ftp_browser.h"
#include "storage/open_remote_dialog.h"
#include "storage/socket_io.h"
#include "support/servers.h"
#include "support/short_timeout.h"
#include "support/temp_dir.h"

// The top-level windows shown besides `except` (a busy notice, for one).
std::vector<wxWindow*> OtherShownWindows(wxWindow* except);

// Whether the top-level window `upper` lies above `lower` on the display.
bool IsStackedAbove(wxWindow* upper, wxWindow* lower);

// The texts of the labels inside a window, one line each.
wxString StaticTextOf(wxWindow* window);

// Answers a text or password prompt after checking its message and caption.
template <class Dialog>
class ExpectPrompt : public wxExpectModalBase<Dialog, ExpectPrompt<Dialog>>
{
public:
    ExpectPrompt(const wxString& message, const wxString& caption, const wxString& answer,
                 int code = wxID_OK)
        : m_message(message), m_caption(caption), m_answer(answer), m_code(code)
    {
    }

protected:
    int OnInvoked(Dialog* dlg) const override
    {
        EXPECT_EQ(m_message.utf8_string(), StaticTextOf(dlg).utf8_string());
        EXPECT_EQ(m_caption.utf8_string(), dlg->GetTitle().utf8_string());
        EXPECT_EQ("", dlg->GetValue().utf8_string());
        dlg->SetValue(m_answer);
        return m_code;
    }

private:
    wxString m_message;
    wxString m_caption;
    wxString m_answer;
    int m_code;
};

using ExpectUserPrompt = ExpectPrompt<wxTextEntryDialog>;
using ExpectPasswordPrompt = ExpectPrompt<wxPasswordEntryDialog>;

// The two prompts of reopening an FTP document.
inline ExpectUserPrompt UserPrompt(const wxString& server, const wxString& answer)
{
    return ExpectUserPrompt("Please enter a username for " + server, "Input Text", answer);
}
inline ExpectPasswordPrompt PasswordPrompt(const wxString& server, const wxString& answer)
{
    return ExpectPasswordPrompt("Please enter a password for " + server, "Enter Password",
                                answer);
}

// Fills the open-remote dialog, presses a button and returns the dialog's
// answer.
class ExpectOpenRemote : public wxExpectModalBase<COpenRemoteDialog, ExpectOpenRemote>
{
public:
    static ExpectOpenRemote Http(const wxString& address);
    static ExpectOpenRemote Ftp(const wxString& server, const wxString& user,
                                const wxString& password);
    static ExpectOpenRemote Cancel();

protected:
    int OnInvoked(COpenRemoteDialog* dlg) const override;

private:
    int m_page = 0;
    wxString m_address;
    wxString m_user;
    wxString m_password;
    wxWindowID m_button = wxID_OK;
};

// Double-clicks entries of the FTP browser in turn: directories, then at
// most one file; an empty plan cancels. Returns the browser's answer.
class ExpectBrowser : public wxExpectModalBase<CFTPBrowser, ExpectBrowser>
{
public:
    struct Step
    {
        wxWindowID list; // CFTPBrowser::ID_DIRECTORIES or CFTPBrowser::ID_FILES
        wxString name;
    };
    explicit ExpectBrowser(std::vector<Step> steps) : m_steps(std::move(steps)) {}

protected:
    int OnInvoked(CFTPBrowser* dlg) const override;

private:
    std::vector<Step> m_steps;
};

// Double-clicks the entry `name` of a list of the browser; false when the
// list has no such entry.
bool DoubleClick(CFTPBrowser* browser, wxWindowID list, const wxString& name);

// Answers a message box of a remote operation (caption "Message") and
// checks whether it came while the busy notice was up: the frame disabled
// and the notice shown, or neither.
class ExpectRemoteMessage : public wxExpectModalBase<wxMessageDialog, ExpectRemoteMessage>
{
public:
    ExpectRemoteMessage(wxWindow* frame, const wxString& message, bool underNotice = false)
        : m_frame(frame), m_message(message), m_underNotice(underNotice)
    {
    }

protected:
    wxString GetDefaultDescription() const override
    {
        return "message box \"" + m_message + "\"";
    }
    int OnInvoked(wxMessageDialog* dlg) const override;

private:
    wxWindow* m_frame;
    wxString m_message;
    bool m_underNotice;
};

// The remote streams work on an editor in a frame, and leave no busy notice
// or disabled frame behind.
class RemoteTest : public EditorFrameFixture
{
protected:
    void TearDown() override;

    // The frame is enabled and no busy notice is left.
    void ExpectWindowsRestored();

    ExpectRemoteMessage Message(const wxString& text, bool underNotice = false) const
    {
        return ExpectRemoteMessage(m_frame, text, underNotice);
    }
};

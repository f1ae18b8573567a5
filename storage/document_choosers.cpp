// The file dialogs, the remote chooser and the dialogs streams speak through.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/document_choosers.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/protocol/ftp.h>
#include <wx/textdlg.h>

#include "storage/file_stream.h"
#include "storage/ftp_browser.h"
#include "storage/open_remote_dialog.h"
#include "storage/remote_messages.h"
#include "storage/remote_stream.h"

namespace
{

class CDialogStreamUser : public CStreamUser
{
public:
    void Tell(const wxString& text, Message kind) override
    {
        if (kind == Message::Notice)
            ShowRemoteMessage(text);
        else
            wxMessageBox(text, wxTheApp->GetAppDisplayName() + " Error", wxOK | wxICON_ERROR);
    }

    wxString Ask(const wxString& prompt, const wxString& caption, bool secret) override
    {
        if (secret)
            return wxGetPasswordFromUser(prompt, caption, "", nullptr, wxDefaultCoord,
                                         wxDefaultCoord, true);
        return wxGetTextFromUser(prompt, caption, "", nullptr, wxDefaultCoord, wxDefaultCoord,
                                 true);
    }

    bool Confirm(const wxString& question) override
    {
        return wxMessageBox(question, wxTheApp->GetAppDisplayName(),
                            wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) == wxYES;
    }

    std::unique_ptr<CTransferNotice> Busy(const wxString& doing) override
    {
        return std::make_unique<CBusyNotice>(doing);
    }
};

// The label says "*.*" as users know it, but the pattern is "*": GTK
// matches "*.*" literally and would hide every name without a dot
// (Makefile, README). Windows shows every file for "*" too.
const char* const kWildcard = "Text Files (*.txt)|*.txt|All Files (*.*)|*";

// The chosen file's full path, empty when cancelled. The GTK chooser gives
// its full path only after a real answer from the user; folder and name are
// known in every case.
wxString ChooseFile(wxWindow* parent, const wxString& message, long style)
{
    wxFileDialog dialog(parent, message, "", "", kWildcard, style, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    const wxString path = dialog.GetPath();
    if (!path.empty() || dialog.GetFilename().empty())
        return path;
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

} // namespace

CStreamUser& DialogStreamUser()
{
    static CDialogStreamUser user;
    return user;
}

std::unique_ptr<CStream> ChooseFileToOpen(wxWindow* parent)
{
    const wxString path =
        ChooseFile(parent, "Select a file to open...", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return nullptr;
    return std::make_unique<CFileStream>(path);
}

wxString ChooseFileToSave(wxWindow* parent)
{
    return ChooseFile(parent, "Select a file name...", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

std::unique_ptr<CStream> ChooseRemoteDocument(wxWindow* parent, CStreamUser& user)
{
    COpenRemoteDialog dialog(parent);
    if (dialog.ShowModal() == 0)
        return nullptr;

    auto stream = std::make_unique<CRemoteStream>();
    if (dialog.m_protocol != 1)
    {
        stream->ChooseHttp(dialog.m_url);
        return stream;
    }

    stream->ChooseFtpServer(dialog.m_url, dialog.m_user, dialog.m_password);
    wxFTP ftp;
    if (!stream->ConnectFtp(ftp, user))
        return nullptr;
    CFTPBrowser browser(parent, &ftp);
    if (browser.ShowModal() == 0)
        return nullptr;
    stream->ChooseFtpFile(browser.m_path, std::move(browser.m_text));
    ftp.Close();
    return stream;
}

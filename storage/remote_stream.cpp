// The stream of documents on FTP and HTTP servers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/remote_stream.h"

#include <string>

#include <wx/busyinfo.h>
#include <wx/protocol/ftp.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "platform/text_view.h"
#include "storage/file_stream.h"
#include "storage/ftp_browser.h"
#include "storage/http_transfer.h"
#include "storage/load_limit.h"
#include "storage/open_remote_dialog.h"
#include "storage/remote_address.h"
#include "storage/remote_messages.h"
#include "storage/socket_io.h"
#include "storage/text_format.h"

namespace
{

// The document's bytes for the server, encoded from the widget's own UTF-8 a
// piece at a time as the local save does: no wide copy of the whole text.
// Line breaks stay single LF characters.
UploadSource TextOf(wxTextCtrl* control)
{
    return [control](const UploadWriter& write) {
        bool written = true;
        std::string bytes;
        TextView::ReadUtf8(control, 0, 1 << 20, [&](long, const char* piece, size_t size) {
            bytes.clear();
            AppendEncodedUtf8(bytes, piece, size, LineBreaks::Lf);
            written = write(bytes.data(), bytes.size());
            return written;
        });
        return written;
    };
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes a percent-escaped text stands for; a "%" not followed by two
// hex digits stays as it is.
std::string Unescaped(const std::string& escaped)
{
    std::string bytes;
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        if (escaped[i] == '%' && i + 2 < escaped.size() && HexDigit(escaped[i + 1]) >= 0 &&
            HexDigit(escaped[i + 2]) >= 0)
        {
            bytes += static_cast<char>(HexDigit(escaped[i + 1]) * 16 + HexDigit(escaped[i + 2]));
            i += 2;
        }
        else
            bytes += escaped[i];
    }
    return bytes;
}

} // namespace

bool CRemoteStream::Open(wxWindow* parent, wxTextCtrl* control)
{
    COpenRemoteDialog dialog(parent);
    if (dialog.ShowModal() == 0)
        return false;

    if (dialog.m_protocol != 1)
    {
        m_protocol = PROTOCOL_HTTP;
        m_server = dialog.m_url;
        return DownloadHTTP(dialog.m_url, control);
    }

    m_protocol = PROTOCOL_FTP;
    m_user = dialog.m_user;
    m_password = dialog.m_password;
    SplitHostPort(dialog.m_url, m_server, m_port);

    wxFTP ftp;
    if (!ReportFtp(OpenFtpSession(ftp, GetAccount()), false))
        return false;

    CFTPBrowser browser(parent, &ftp);
    if (browser.ShowModal() == 0)
        return false;

    SplitServerPath(browser.m_path, m_directory, m_file);
    ShowLoadedText(control, browser.m_contents.utf8_string());
    ftp.Close();
    return true;
}

bool CRemoteStream::Save(wxWindow*, wxTextCtrl* control)
{
    if (m_protocol == PROTOCOL_HTTP)
    {
        ShowRemoteMessage("You cannot save files opened over an HTTP connection.");
        return false;
    }
    if (m_protocol == PROTOCOL_NONE)
    {
        ShowRemoteMessage("An internal error occured while trying to save the document.");
        return false;
    }

    wxFTP ftp;
    if (!ReportFtp(OpenFtpDirectory(ftp, GetAccount(), m_directory), true))
        return false;
    CBusyNotice notice("Uploading file...");
    const FtpOutcome outcome = UploadFtpFile(ftp, m_file, TextOf(control), &notice);
    ftp.Close();
    if (!ReportFtp(outcome, true))
        return false;
    // Stored, as a local save would leave it: Save All relies on that.
    control->DiscardEdits();
    return true;
}

bool CRemoteStream::SaveAs(wxWindow*, wxTextCtrl*)
{
    // No command saves a remote document under a new name; refusing keeps
    // the promise that true means stored.
    ShowRemoteMessage("Remote documents can't be saved under a new name.\n\n"
                "Save a local copy with a file stream instead.");
    return false;
}

wxString CRemoteStream::GetLocation() const
{
    return BuildRemoteLocation(m_protocol == PROTOCOL_FTP ? SCHEME_FTP : SCHEME_HTTP, m_server,
                               m_port, m_directory, m_file,
                               m_protocol == PROTOCOL_FTP ? wxString() : m_query);
}

wxString CRemoteStream::GetDisplayName() const
{
    if (m_file.empty())
        return "/";
    if (m_protocol != PROTOCOL_HTTP)
        return m_file;
    // An HTTP file name is kept escaped, as the address has it; the tab shows
    // the name it stands for, unless its bytes are no UTF-8.
    const std::string name = Unescaped(m_file.utf8_string());
    return IsDisplayableUtf8(name) ? wxString::FromUTF8(name) : m_file;
}

bool CRemoteStream::OpenLocation(const wxString& location, wxTextCtrl* control)
{
    const RemoteScheme scheme = GetAddressScheme(location);
    if (scheme == SCHEME_HTTP)
    {
        m_protocol = PROTOCOL_HTTP;
        return DownloadHTTP(location, control);
    }
    if (scheme != SCHEME_FTP)
        return false;

    m_protocol = PROTOCOL_FTP;
    const CRemoteAddressParts parts = ParseRemoteAddress(location);
    m_server = parts.m_host;
    m_port = parts.m_port;
    m_query.clear();
    // Names are kept as they are on the server, not in their escaped form.
    SplitServerPath(wxURI::Unescape(parts.m_path), m_directory, m_file);

    m_user = wxGetTextFromUser("Please enter a username for " + m_server, "Input Text", "",
                               nullptr, wxDefaultCoord, wxDefaultCoord, true);
    m_password = wxGetPasswordFromUser("Please enter a password for " + m_server,
                                       "Enter Password", "", nullptr, wxDefaultCoord,
                                       wxDefaultCoord, true);

    wxFTP ftp;
    if (!ReportFtp(OpenFtpDirectory(ftp, GetAccount(), m_directory), false))
        return false;
    std::string bytes;
    CBusyNotice notice("Downloading file...");
    const FtpOutcome outcome = DownloadFtpFile(ftp, m_file, bytes, &notice);
    ftp.Close();
    if (!ReportFtp(outcome, false))
        return false;
    // More than the editor could hold is a download that failed.
    if (!CanShowDecodedText(bytes))
        return ReportFtp(FtpOutcome::Broken, false);
    ShowLoadedText(control, DecodeTextToUtf8(std::move(bytes)));
    return true;
}

bool CRemoteStream::DownloadHTTP(const wxString& address, wxTextCtrl* control)
{
    // Raised for the whole operation, so a failure is reported under it.
    wxWindowDisabler disabler;
    wxBusyInfo notice("Please wait.\nDownloading file...");
    DrawBusyNotice();

    std::string bytes;
    const HttpFetch fetched = FetchHttpAddress(address, bytes, GetRemoteTimeout(), LoadByteLimit());
    if (fetched == HttpFetch::NoAnswer)
    {
        ShowRemoteMessage("There was an error retrieving " + wxURI(address).GetPath());
        return false;
    }
    if (fetched == HttpFetch::CutShort)
    {
        // A document that began to arrive and broke off is a failed
        // download, as over FTP.
        ShowRemoteMessage("Error opening file.");
        return false;
    }

    if (!CanShowDecodedText(bytes))
    {
        ShowRemoteMessage("Error opening file.");
        return false;
    }
    ShowLoadedText(control, DecodeTextToUtf8(std::move(bytes)));
    const CRemoteAddressParts parts = ParseRemoteAddress(address);
    m_server = parts.m_host;
    m_port = parts.m_port;
    m_query = parts.m_query;
    SplitServerPath(parts.m_path, m_directory, m_file);
    return true;
}

CFtpAccount CRemoteStream::GetAccount() const
{
    return CFtpAccount{m_server, m_port, m_user, m_password};
}

bool CRemoteStream::ReportFtp(FtpOutcome outcome, bool upload) const
{
    switch (outcome)
    {
    case FtpOutcome::Done:
        return true;
    case FtpOutcome::NoServer:
        // The server as the user wrote it.
        ShowRemoteMessage("There was an error accessing " + JoinHostPort(m_server, m_port) +
                          ".\n\nThe server is either busy or unavailable.");
        break;
    case FtpOutcome::NoDirectory:
        ShowRemoteMessage("There was an error accessing the directory " + m_directory);
        break;
    case FtpOutcome::NotStarted:
        ShowRemoteMessage(upload ? "There was an error opening the file " + m_file
                                 : wxString("Error opening file."));
        break;
    case FtpOutcome::Broken:
        ShowRemoteMessage(upload ? "There was an error uploading the file " + m_file +
                                       ".\n\nThe copy on the server may be incomplete; the "
                                       "document is still unsaved."
                                 : wxString("Error opening file."));
        break;
    }
    return false;
}

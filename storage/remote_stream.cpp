// The stream of documents on FTP and HTTP servers.
#include "storage/remote_stream.h"

#include <memory>
#include <string>

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/protocol/ftp.h>
#include <wx/protocol/http.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uri.h>
#include <wx/url.h>
#include <wx/utils.h>

#include "editor/custom_text_ctrl.h"
#include "storage/file_stream.h"
#include "storage/ftp_browser.h"
#include "storage/ftp_transfer.h"
#include "storage/http_body.h"
#include "storage/open_remote_dialog.h"
#include "storage/remote_messages.h"
#include "storage/remote_address.h"
#include "storage/socket_io.h"
#include "storage/text_format.h"

namespace
{

// Reads the body of an answer whose headers `http` has read. It counts only
// when it ends as announced: after its length, at its last chunk, or, with
// neither, where the server closes the connection cleanly. A body that stops
// short, stalls or breaks off would otherwise pass for the whole document.
bool ReadBody(wxHTTP& http, std::string& bytes)
{
    CHttpBody body(http.GetHeader("Transfer-Encoding"), http.GetHeader("Content-Length"));
    std::string part;
    while (!body.IsComplete())
    {
        part.clear();
        const SocketWait got = ReadSocket(http, part, GetRemoteTimeout() * 1000L);
        if (got == SocketWait::Closed && body.EndsAtClose())
            break;
        if (got != SocketWait::Done || !body.Feed(part.data(), part.size()))
            return false;
    }
    bytes = std::move(body.Body());
    return true;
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
    if (!ConnectFTP(ftp))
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
    if (!ConnectToDirectory(ftp))
        return false;

    const std::string bytes = EncodeBytes(control->GetValue());
    wxSocketBase* data = StartFtpTransfer(ftp, "STOR " + m_file);
    if (!data)
    {
        ShowRemoteMessage("There was an error opening the file " + m_file);
        ftp.Close();
        return false;
    }

    bool stored;
    {
        wxWindowDisabler disabler;
        wxBusyInfo notice("Please wait.\nUploading file...");
        stored = WriteFtpUpload(ftp, data, bytes);
        ftp.Close();
    }
    if (!stored)
    {
        ShowRemoteMessage("There was an error uploading the file " + m_file +
                    ".\n\nThe copy on the server may be incomplete; the document is "
                    "still unsaved.");
        return false;
    }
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
    return m_file.empty() ? wxString("/") : m_file;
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
    const RemoteAddressParts parts = ParseRemoteAddress(location);
    m_server = parts.host;
    m_port = parts.port;
    m_query.clear();
    // Names are kept as they are on the server, not in their escaped form.
    SplitServerPath(wxURI::Unescape(parts.path), m_directory, m_file);

    m_user = wxGetTextFromUser("Please enter a username for " + m_server, "Input Text", "",
                               nullptr, wxDefaultCoord, wxDefaultCoord, true);
    m_password = wxGetPasswordFromUser("Please enter a password for " + m_server,
                                       "Enter Password", "", nullptr, wxDefaultCoord,
                                       wxDefaultCoord, true);

    wxFTP ftp;
    if (!ConnectToDirectory(ftp))
        return false;
    std::string bytes;
    const bool received = DownloadFtpFile(ftp, m_file, bytes);
    ftp.Close();
    if (!received)
        return false;
    ShowLoadedText(control, DecodeTextToUtf8(std::move(bytes)));
    return true;
}

bool CRemoteStream::DownloadHTTP(const wxString& address, wxTextCtrl* control)
{
    const wxURI uri(address);
    const wxString messageText = "There was an error retrieving " + uri.GetPath();

    // Raised for the whole operation, so a failure is reported under it.
    wxWindowDisabler disabler;
    wxBusyInfo notice("Please wait.\nDownloading file...");

    std::string bytes;
    bool answered = false;
    bool received = false;
    // Only HTTP addresses: the URL class would also fetch other schemes, and
    // the location is rebuilt as an HTTP one.
    if (uri.GetScheme().Lower() == "http")
    {
        wxURL url(address);
        if (url.GetError() == wxURL_NOERR)
        {
            url.GetProtocol().SetTimeout(GetRemoteTimeout());
            std::unique_ptr<wxInputStream> stream(url.GetInputStream());
            // Only a 2xx answer delivers the document; anything else is a page
            // about the failure.
            auto* http = wxDynamicCast(&url.GetProtocol(), wxHTTP);
            answered = stream && http && http->GetResponse() >= 200 && http->GetResponse() < 300;
            if (answered)
                received = ReadBody(*http, bytes);
        }
    }
    if (!received)
    {
        // A document that began to arrive and broke off is a failed
        // download, as over FTP.
        ShowRemoteMessage(answered ? wxString("Error opening file.") : messageText);
        return false;
    }

    ShowLoadedText(control, DecodeTextToUtf8(std::move(bytes)));
    const RemoteAddressParts parts = ParseRemoteAddress(address);
    m_server = parts.host;
    m_port = parts.port;
    m_query = parts.query;
    SplitServerPath(parts.path, m_directory, m_file);
    return true;
}

bool CRemoteStream::ConnectFTP(wxFTP& ftp)
{
    if (ConnectFtp(ftp, m_server, m_port, m_user, m_password))
        return true;
    ShowRemoteMessage("There was an error accessing " + GetServerText() +
                ".\n\nThe server is either busy or unavailable.");
    return false;
}

bool CRemoteStream::ConnectToDirectory(wxFTP& ftp)
{
    if (!ConnectFTP(ftp))
        return false;
    if (!ChangeFtpDirectory(ftp, m_directory))
    {
        ShowRemoteMessage("There was an error accessing the directory " + m_directory);
        ftp.Close();
        return false;
    }
    return true;
}

wxString CRemoteStream::GetServerText() const
{
    return JoinHostPort(m_server, m_port);
}

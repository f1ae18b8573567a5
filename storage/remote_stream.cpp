// The stream of documents on FTP and HTTP servers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/remote_stream.h"

#include <wx/protocol/ftp.h>
#include <wx/uri.h>

#include "storage/http_transfer.h"
#include "storage/load_limit.h"
#include "storage/remote_address.h"
#include "storage/socket_io.h"
#include "storage/text_format.h"

namespace
{

// The document's bytes for the server, encoded a piece at a time as the
// local save does. Line breaks stay single LF characters.
UploadSource BytesOf(const CTextToSave& text)
{
    // The source holds a reference to the text, so it must not outlive the CTextToSave; Save uses
    // it up within the one UploadFtpFile call.
    return [&text](const UploadWriter& write) {
        // Starts true so that an empty document, which hands over no piece, still counts as sent.
        bool written = true;
        std::string bytes;
        const bool read = text.m_read([&](const char* piece, size_t size) {
            bytes.clear();
            AppendEncodedUtf8(bytes, piece, size, LineBreaks::Lf);
            written = write(bytes.data(), bytes.size());
            return written;
        });
        // Both must hold: a refused write and a text that could not be read to its end each make
        // the upload a failure.
        return written && read;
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
    // Unescaped relies on -1 to tell a non-digit from the digit 0.
    return -1;
}

// The bytes a percent-escaped text stands for; a "%" not followed by two
// hex digits stays as it is.
std::string Unescaped(const std::string& escaped)
{
    std::string bytes;
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        // The size test comes first, so a "%" among the last two characters, as in "50%", is
        // copied as it is.
        if (escaped[i] == '%' && i + 2 < escaped.size() && HexDigit(escaped[i + 1]) >= 0 &&
            HexDigit(escaped[i + 2]) >= 0)
        {
            // "%C3" gives 12 * 16 + 3 = 195, one byte of a character that may need several.
            // Decoded bytes are not looked at again: "%2541" becomes "%41", not "A".
            bytes += static_cast<char>(HexDigit(escaped[i + 1]) * 16 + HexDigit(escaped[i + 2]));
            i += 2;
        }
        else
            bytes += escaped[i];
    }
    return bytes;
}

} // namespace

// Only binds the address; nothing is fetched until Open. m_server holds the whole address until
// DownloadHTTP succeeds and puts the host there.
void CRemoteStream::ChooseHttp(const wxString& address)
{
    m_protocol = PROTOCOL_HTTP;
    m_server = address;
    m_chosenAddress = address;
}

void CRemoteStream::ChooseFtpServer(const wxString& server, const wxString& user,
                                    const wxString& password)
{
    m_protocol = PROTOCOL_FTP;
    m_user = user;
    m_password = password;
    // "host:2121" gives "host" and 2121; "host:0" has no valid port, so it stays whole as the
    // host, with port 0.
    SplitHostPort(server, m_server, m_port);
}

// Needs ChooseFtpServer first, for the account. The session is opened on the caller's `ftp`, which
// stays the caller's to use and close.
bool CRemoteStream::ConnectFtp(wxFTP& ftp, CStreamUser& user) const
{
    return ReportFtp(OpenFtpSession(ftp, GetAccount()), false, user);
}

void CRemoteStream::ChooseFtpFile(const wxString& serverPath, CLoadedText text)
{
    SplitServerPath(serverPath, m_directory, m_file);
    m_chosenText = std::move(text);
    // A flag rather than a test of the text, since an empty file is a valid choice.
    m_chosenFile = true;
}

// Hands out a choice once: it is cleared before use, so a second Open without a new choice returns
// Failed. For FTP the text is already here and no connection is made.
OpenOutcome CRemoteStream::Open(CStreamUser& user, CLoadedText& text)
{
    if (m_protocol == PROTOCOL_HTTP && !m_chosenAddress.empty())
    {
        const wxString address = std::move(m_chosenAddress);
        // A moved-from string has no guaranteed value, and the test above relies on it being
        // empty.
        m_chosenAddress.clear();
        return DownloadHTTP(address, user, text);
    }
    if (m_protocol == PROTOCOL_FTP && m_chosenFile)
    {
        m_chosenFile = false;
        text = std::move(m_chosenText);
        m_chosenText = CLoadedText();
        return OpenOutcome::Loaded;
    }
    return OpenOutcome::Failed;
}

bool CRemoteStream::Save(CStreamUser& user, const CTextToSave& text)
{
    if (m_protocol == PROTOCOL_HTTP)
    {
        user.Tell("You cannot save files opened over an HTTP connection.",
                  CStreamUser::Message::Notice);
        return false;
    }
    if (m_protocol == PROTOCOL_NONE)
    {
        user.Tell("An internal error occured while trying to save the document.",
                  CStreamUser::Message::Notice);
        return false;
    }

    // Works on a connection of its own, with the login kept from the choice or from OpenLocation.
    // The directory is entered first, so the upload names only the file.
    wxFTP ftp;
    if (!ReportFtp(OpenFtpDirectory(ftp, GetAccount(), m_directory), true, user))
        return false;
    std::unique_ptr<CTransferNotice> notice = user.Busy("Uploading file...");
    const FtpOutcome outcome = UploadFtpFile(ftp, m_file, BytesOf(text), notice.get());
    // Closed before the outcome is reported, so the session is not held open behind a message.
    ftp.Close();
    return ReportFtp(outcome, true, user);
}

bool CRemoteStream::SaveAs(const wxString&, CStreamUser& user, const CTextToSave&)
{
    // No command saves a remote document under a new name; refusing keeps
    // the promise that true means stored.
    user.Tell("Remote documents can't be saved under a new name.\n\n"
              "Save a local copy with a file stream instead.",
              CStreamUser::Message::Notice);
    return false;
}

// The login is left out, which is why OpenLocation has to ask for it again.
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
    const wxString shown = wxString::FromUTF8(name);
    // FromUTF8 gives an empty string for invalid bytes. "a%20b.txt" shows as "a b.txt", while
    // "%FF.txt" and a name with "%00" stay escaped.
    return shown.empty() || name.find('\0') != std::string::npos ? m_file : shown;
}

// Sets the members as it goes, before success is known; after Failed the caller discards the
// stream. An address of another scheme, "HTTP:" in capitals included, fails without a message.
OpenOutcome CRemoteStream::OpenLocation(const wxString& location, CStreamUser& user,
                                        CLoadedText& text)
{
    const RemoteScheme scheme = GetAddressScheme(location);
    if (scheme == SCHEME_HTTP)
    {
        m_protocol = PROTOCOL_HTTP;
        return DownloadHTTP(location, user, text);
    }
    if (scheme != SCHEME_FTP)
        return OpenOutcome::Failed;

    m_protocol = PROTOCOL_FTP;
    const CRemoteAddressParts parts = ParseRemoteAddress(location);
    m_server = parts.m_host;
    m_port = parts.m_port;
    m_query.clear();
    // Names are kept as they are on the server, not in their escaped form.
    SplitServerPath(wxURI::Unescape(parts.m_path), m_directory, m_file);

    // A cancelled prompt also gives "", so cancelling does not end the open: the connection is
    // still tried. Both answers are kept for a later Save.
    m_user = user.Ask("Please enter a username for " + m_server, "Input Text", false);
    m_password = user.Ask("Please enter a password for " + m_server, "Enter Password", true);

    wxFTP ftp;
    if (!ReportFtp(OpenFtpDirectory(ftp, GetAccount(), m_directory), false, user))
        return OpenOutcome::Failed;
    std::string bytes;
    FtpOutcome outcome;
    {
        // The inner block takes the notice down before a failure is reported; DownloadHTTP keeps
        // its notice up instead.
        std::unique_ptr<CTransferNotice> notice = user.Busy("Downloading file...");
        outcome = DownloadFtpFile(ftp, m_file, bytes, notice.get());
    }
    ftp.Close();
    if (!ReportFtp(outcome, false, user))
        return OpenOutcome::Failed;
    // More than the editor could hold is a download that failed.
    if (!DecodeDocument(std::move(bytes), text))
    {
        // Called for its message only; the result is known to be false.
        ReportFtp(FtpOutcome::Broken, false, user);
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Loaded;
}

// Shared by Open and OpenLocation, which set m_protocol beforehand. Host, port, query and names
// are replaced only after both the fetch and the decoding succeed.
OpenOutcome CRemoteStream::DownloadHTTP(const wxString& address, CStreamUser& user,
                                        CLoadedText& text)
{
    // Raised for the whole operation, so a failure is reported under it.
    std::unique_ptr<CTransferNotice> notice = user.Busy("Downloading file...");
    notice->Raise();

    std::string bytes;
    const HttpFetch fetched = FetchHttpAddress(address, bytes, GetRemoteTimeout(), LoadByteLimit());
    if (fetched == HttpFetch::NoAnswer)
    {
        user.Tell("There was an error retrieving " + wxURI(address).GetPath(),
                  CStreamUser::Message::Notice);
        return OpenOutcome::Failed;
    }
    if (fetched == HttpFetch::CutShort)
    {
        // A document that began to arrive and broke off is a failed
        // download, as over FTP.
        user.Tell("Error opening file.", CStreamUser::Message::Notice);
        return OpenOutcome::Failed;
    }

    if (!DecodeDocument(std::move(bytes), text))
    {
        user.Tell("Error opening file.", CStreamUser::Message::Notice);
        return OpenOutcome::Failed;
    }
    const CRemoteAddressParts parts = ParseRemoteAddress(address);
    m_server = parts.m_host;
    m_port = parts.m_port;
    m_query = parts.m_query;
    // Split while still escaped, so a "%2F" inside a name is no separator: "/a%2Fb" gives "/" and
    // "a%2Fb".
    SplitServerPath(parts.m_path, m_directory, m_file);
    return OpenOutcome::Loaded;
}

CFtpAccount CRemoteStream::GetAccount() const
{
    // Filled by position: user and password have the same type, so swapping them would still
    // compile.
    return CFtpAccount{m_server, m_port, m_user, m_password};
}

// Turns an outcome into the caller's result, so callers can return or test it directly. The
// messages read m_server, m_directory and m_file, which must be set before the step reported on.
// `upload` changes the wording of NotStarted and Broken only.
bool CRemoteStream::ReportFtp(FtpOutcome outcome, bool upload, CStreamUser& user) const
{
    wxString message;
    // Each failure must set `message`; an outcome without a case would reach Tell with an empty
    // text.
    switch (outcome)
    {
    case FtpOutcome::Done:
        return true;
    case FtpOutcome::NoServer:
        // The server as the user wrote it.
        message = "There was an error accessing " + JoinHostPort(m_server, m_port) +
                  ".\n\nThe server is either busy or unavailable.";
        break;
    case FtpOutcome::NoDirectory:
        message = "There was an error accessing the directory " + m_directory;
        break;
    case FtpOutcome::NotStarted:
        message = upload ? "There was an error opening the file " + m_file
                         : wxString("Error opening file.");
        break;
    case FtpOutcome::Broken:
        message = upload ? "There was an error uploading the file " + m_file +
                               ".\n\nThe copy on the server may be incomplete; the "
                               "document is still unsaved."
                         : wxString("Error opening file.");
        break;
    }
    user.Tell(message, CStreamUser::Message::Notice);
    return false;
}

// Whole-document transfers over a connected FTP client.
#include "storage/ftp_transfer.h"

#include <wx/arrstr.h>
#include <wx/protocol/ftp.h>
#include <wx/sckstrm.h>

namespace
{

// These reach the data connection behind a transfer stream, to limit its
// waits.
struct InputSocketAccess : wxSocketInputStream
{
    static wxSocketBase* Of(wxSocketInputStream& stream)
    {
        return stream.*(&InputSocketAccess::m_i_socket);
    }
};

struct OutputSocketAccess : wxSocketOutputStream
{
    static wxSocketBase* Of(wxSocketOutputStream& stream)
    {
        return stream.*(&OutputSocketAccess::m_o_socket);
    }
};

// The client's data connection and reply reading, for a listing of our own:
// its GetList can spin for ever once the server has closed the data
// connection after the last name.
struct FtpAccess : wxFTP
{
    static wxSocketBase* DataConnection(wxFTP& ftp)
    {
        wxSocketBase* socket = (ftp.*(&FtpAccess::GetPort))();
        return socket ? (ftp.*(&FtpAccess::AcceptIfActive))(socket) : nullptr;
    }
    static char ReadReply(wxFTP& ftp) { return (ftp.*(&FtpAccess::GetResult))(); }
};

// The client makes its data connections blocking, which ignores any
// time-out; waiting ones give up like the control connection does.
void LimitWaits(wxSocketBase* socket)
{
    if (!socket)
        return;
    socket->SetFlags(wxSOCKET_NONE);
    socket->SetTimeout(REMOTE_TIMEOUT_SECONDS);
}

bool ServerConfirmed(const wxFTP& ftp)
{
    return ftp.GetLastResult().StartsWith("2");
}

// Reads a stream to its end; true when it ended rather than failed.
bool ReadToEnd(wxInputStream& stream, std::string& bytes)
{
    bytes.clear();
    char buffer[16384];
    while (true)
    {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        bytes.append(buffer, got);
        if (got == 0 || !stream.IsOk())
            break;
    }
    return stream.GetLastError() == wxSTREAM_EOF;
}

} // namespace

bool ConnectFtp(wxFTP& ftp, const wxString& host, unsigned short port, const wxString& user,
                const wxString& password)
{
    ftp.SetUser(user);
    ftp.SetPassword(password);
    ftp.SetTimeout(REMOTE_TIMEOUT_SECONDS);
    return ftp.Connect(host, port);
}

bool ListFtpNames(wxFTP& ftp, wxArrayString& names)
{
    names.clear();
    wxSocketBase* socket = FtpAccess::DataConnection(ftp);
    if (!socket)
        return false;
    LimitWaits(socket);
    if (ftp.SendCommand("NLST") != '1')
    {
        delete socket;
        return false;
    }
    std::string bytes;
    bool ended;
    {
        wxSocketInputStream stream(*socket);
        ended = ReadToEnd(stream, bytes);
    }
    delete socket;
    if (FtpAccess::ReadReply(ftp) != '2' || !ended)
        return false;

    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString::From8BitData(bytes.data(), bytes.size());
    for (wxString line : wxSplit(text, '\n', '\0'))
    {
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (!line.empty())
            names.push_back(line);
    }
    return true;
}

bool ReadFtpDownload(wxFTP& ftp, wxInputStream* stream, std::string& bytes)
{
    if (auto* socketStream = dynamic_cast<wxSocketInputStream*>(stream))
        LimitWaits(InputSocketAccess::Of(*socketStream));
    const bool ended = ReadToEnd(*stream, bytes);
    // Deleting the stream reads the server's reply to the transfer.
    delete stream;
    return ended && ServerConfirmed(ftp);
}

bool WriteFtpUpload(wxFTP& ftp, wxOutputStream* stream, const std::string& bytes)
{
    if (auto* socketStream = dynamic_cast<wxSocketOutputStream*>(stream))
        LimitWaits(OutputSocketAccess::Of(*socketStream));

    size_t sent = 0;
    while (sent < bytes.size() && stream->IsOk())
    {
        stream->Write(bytes.data() + sent, bytes.size() - sent);
        if (stream->LastWrite() == 0)
            break;
        sent += stream->LastWrite();
    }
    const bool complete = sent == bytes.size() && stream->IsOk();
    // Deleting the stream closes the data connection and reads the server's
    // reply, which says whether the file was stored.
    delete stream;
    return complete && ServerConfirmed(ftp);
}

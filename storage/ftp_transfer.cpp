// Whole-document transfers over a connected FTP client.
#include "storage/ftp_transfer.h"

#include <wx/protocol/ftp.h>
#include <wx/sckstrm.h>

namespace
{

// The client opens its data connections with the socket default of ten
// minutes. These reach the socket behind a transfer stream so that it gets
// the control connection's time-out too.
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

void LimitWaits(wxSocketBase* socket)
{
    if (socket)
        socket->SetTimeout(FTP_TIMEOUT_SECONDS);
}

bool ServerConfirmed(const wxFTP& ftp)
{
    return ftp.GetLastResult().StartsWith("2");
}

} // namespace

bool ConnectFtp(wxFTP& ftp, const wxString& host, unsigned short port, const wxString& user,
                const wxString& password)
{
    ftp.SetUser(user);
    ftp.SetPassword(password);
    ftp.SetTimeout(FTP_TIMEOUT_SECONDS);
    return ftp.Connect(host, port);
}

bool ReadFtpDownload(wxFTP& ftp, wxInputStream* stream, std::string& bytes)
{
    if (auto* socketStream = dynamic_cast<wxSocketInputStream*>(stream))
        LimitWaits(InputSocketAccess::Of(*socketStream));

    bytes.clear();
    char buffer[16384];
    while (true)
    {
        stream->Read(buffer, sizeof buffer);
        const size_t got = stream->LastRead();
        bytes.append(buffer, got);
        if (got == 0 || !stream->IsOk())
            break;
    }
    const bool ended = stream->GetLastError() == wxSTREAM_EOF;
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

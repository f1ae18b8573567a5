// Commands and whole-document transfers over a connected FTP client.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ftp_transfer.h"

#include <algorithm>
#include <cctype>

#include <wx/arrstr.h>
#include <wx/protocol/ftp.h>
#include <wx/time.h>

#include "storage/text_format.h"

namespace
{

// The client's transfer type.
struct CFtpAccess : wxFTP
{
    // A new connection starts in the server's default type, whatever the
    // client last chose.
    static void ForgetTransferMode(wxFTP& ftp)
    {
        ftp.*(&CFtpAccess::m_currentTransfermode) = wxFTP::NONE;
    }
};

long TimeoutMs()
{
    return GetRemoteTimeout() * 1000L;
}

long MsLeft(const wxLongLong& deadline)
{
    return (deadline - wxGetLocalTimeMillis()).ToLong();
}

// Ends the control connection without the goodbye the client's own Close
// would wait for.
void Drop(wxFTP& ftp)
{
    ftp.wxSocketBase::Close();
}

// Names and replies keep every byte: UTF-8 where they are UTF-8, stand-ins
// for the bytes of any other encoding, sent back as the same bytes.
wxString DecodeName(const std::string& bytes)
{
    return wxString(bytes.data(), CLosslessUtf8Conv(), bytes.size());
}

bool IsReplyCode(const std::string& line)
{
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

// Reads one whole reply, multi-line ones included, by the deadline. Bytes
// after it go back to the connection for the client's own reading.
char ReadReply(wxFTP& ftp, const wxLongLong& deadline, wxString* text)
{
    std::string pending;
    std::string code; // of a multi-line reply, while inside it
    wxString lines;
    for (;;)
    {
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos)
        {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines += (lines.empty() ? "" : "\n") + DecodeName(line);
            bool last;
            if (code.empty())
            {
                if (!IsReplyCode(line))
                {
                    Drop(ftp);
                    return 0;
                }
                last = line.size() == 3 || line[3] != '-';
                if (!last)
                    code = line.substr(0, 3);
            }
            else
            {
                last = line.compare(0, 3, code) == 0 && (line.size() == 3 || line[3] == ' ');
            }
            if (last)
            {
                if (!pending.empty())
                    ftp.Unread(pending.data(), static_cast<wxUint32>(pending.size()));
                if (text)
                    *text = lines;
                return line[0];
            }
        }
        const long left = MsLeft(deadline);
        if (left <= 0 || ReadSocket(ftp, pending, left) != SocketWait::Done)
        {
            Drop(ftp);
            return 0;
        }
    }
}

// The port of an EPSV answer, "229 text (|||port|)" with any delimiter in
// place of "|"; 0 when there is none.
unsigned short EpsvPort(const wxString& reply)
{
    const size_t open = reply.find('(');
    if (open == wxString::npos || open + 5 > reply.size())
        return 0;
    const wxUniChar delimiter = reply[open + 1];
    if (reply[open + 2] != delimiter || reply[open + 3] != delimiter)
        return 0;
    const size_t end = reply.find(delimiter, open + 4);
    unsigned long port = 0;
    if (end == wxString::npos || end + 1 >= reply.size() || reply[end + 1] != ')' ||
        !reply.substr(open + 4, end - open - 4).ToULong(&port) || port == 0 || port > 65535)
        return 0;
    return static_cast<unsigned short>(port);
}

// The port of a PASV answer, "227 text (h1,h2,h3,h4,p1,p2)" with or without
// the parentheses; 0 when there is none. The address it names is not used.
unsigned short PasvPort(const wxString& reply)
{
    size_t at = 3;
    while (at < reply.size() && !wxIsdigit(reply[at]))
        ++at;
    unsigned long numbers[6];
    for (int i = 0; i < 6; ++i)
    {
        size_t end = at;
        while (end < reply.size() && wxIsdigit(reply[end]))
            ++end;
        if (end == at || end - at > 3 || !reply.substr(at, end - at).ToULong(&numbers[i]) ||
            numbers[i] > 255)
            return 0;
        if (i < 5 && (end >= reply.size() || reply[end] != ','))
            return 0;
        at = end + 1;
    }
    const unsigned long port = numbers[4] * 256 + numbers[5];
    return static_cast<unsigned short>(port);
}

// A passive data connection, always to the address the control connection
// is connected to: a server's answer names only the port. A PASV answer
// naming another host would otherwise steer the program into connecting
// wherever the server likes. EPSV, which names nothing but the port, comes
// first; PASV only for servers without it.
wxSocketBase* OpenDataConnection(wxFTP& ftp)
{
    wxIPV4address peer;
    if (!ftp.GetPeer(peer))
        return nullptr;
    wxString reply;
    unsigned short port = 0;
    if (SendFtpCommand(ftp, "EPSV", &reply) == '2')
        port = EpsvPort(reply);
    if (port == 0 && SendFtpCommand(ftp, "PASV", &reply) == '2')
        port = PasvPort(reply);
    if (port == 0 || !peer.Service(port))
        return nullptr;
    auto* data = new wxSocketClient();
    data->SetTimeout(GetRemoteTimeout());
    data->Notify(false);
    if (!data->Connect(peer, false))
        data->WaitOnConnect(GetRemoteTimeout());
    if (!data->IsConnected())
    {
        delete data;
        return nullptr;
    }
    return data;
}

// Reads the server's reply that ends a transfer. A transfer that stalled has
// spent the whole time-out already: the connection is dropped rather than
// waited on again.
bool FinishTransfer(wxFTP& ftp, bool complete, bool stalled)
{
    if (stalled)
    {
        Drop(ftp);
        return false;
    }
    const char code = ReadReply(ftp, wxGetLocalTimeMillis() + TimeoutMs(), nullptr);
    return complete && code == '2';
}

bool PrepareConnection(wxFTP& ftp)
{
    wxString features;
    if (SendFtpCommand(ftp, "FEAT", &features) == '2')
    {
        for (wxString feature : wxSplit(features, '\n', '\0'))
        {
            if (feature.Trim().Trim(false).Upper() == "UTF8")
            {
                SendFtpCommand(ftp, "OPTS UTF8 ON");
                break;
            }
        }
    }
    CFtpAccess::ForgetTransferMode(ftp);
    return ftp.IsConnected() && ftp.SetTransferMode(wxFTP::BINARY);
}

} // namespace

bool ConnectFtp(wxFTP& ftp, const wxString& host, unsigned short port, const wxString& user,
                const wxString& password)
{
    ftp.SetUser(user);
    ftp.SetPassword(password);
    ftp.SetTimeout(GetRemoteTimeout());
    // No server has an empty name or one with a "/" in it (an address typed
    // whole, scheme and all): the toolkit would assert on the first and look
    // the second up as it stands.
    if (host.empty() || host.find('/') != wxString::npos)
        return false;
    // A name that does not resolve leaves the toolkit's address at 0.0.0.0,
    // this machine: the password would go to whatever listens there.
    wxIPV4address server;
    if (!server.Hostname(host) || !server.Service(port != 0 ? port : 21))
        return false;
    if (ftp.Connect(server) && PrepareConnection(ftp))
        return true;
    // A refused login may leave the connection open; nothing may use it.
    Drop(ftp);
    return false;
}

bool GetFtpServer(wxFTP& ftp, wxIPV4address& server)
{
    return ftp.GetPeer(server);
}

bool ReconnectFtp(wxFTP& ftp, const wxIPV4address& server)
{
    Drop(ftp);
    return ftp.Connect(server) && PrepareConnection(ftp);
}

char SendFtpCommand(wxFTP& ftp, const wxString& command, wxString* reply)
{
    if (reply)
        reply->clear();
    if (!ftp.IsConnected() || command.find_first_of("\r\n") != wxString::npos)
        return 0;
    const std::string line = EncodeBytes(command) + "\r\n";
    const wxLongLong deadline = wxGetLocalTimeMillis() + TimeoutMs();
    for (size_t done = 0; done < line.size();)
    {
        size_t sent = 0;
        const long left = MsLeft(deadline);
        if (left <= 0 ||
            WriteSocket(ftp, line.data() + done, line.size() - done, sent, left) != SocketWait::Done)
        {
            Drop(ftp);
            return 0;
        }
        done += sent;
    }
    return ReadReply(ftp, deadline, reply);
}

wxString GetFtpDirectory(wxFTP& ftp)
{
    wxString reply;
    if (SendFtpCommand(ftp, "PWD", &reply) != '2')
        return wxString();
    // 257 "name" comment, with any quote inside the name doubled.
    const size_t open = reply.find('"');
    if (open == wxString::npos)
        return wxString();
    wxString path;
    for (size_t i = open + 1; i < reply.size(); ++i)
    {
        if (reply[i] == '"')
        {
            if (i + 1 < reply.size() && reply[i + 1] == '"')
                ++i;
            else
                return path;
        }
        path += reply[i];
    }
    return wxString();
}

bool ChangeFtpDirectory(wxFTP& ftp, const wxString& path)
{
    return SendFtpCommand(ftp, "CWD " + path) == '2';
}

namespace
{

bool OffersFeature(wxFTP& ftp, const wxString& name)
{
    wxString features;
    if (SendFtpCommand(ftp, "FEAT", &features) != '2')
        return false;
    for (wxString feature : wxSplit(features, '\n', '\0'))
    {
        // " MLST type*;size*;..." names the facts after the feature.
        feature.Trim(false);
        if (feature.Upper() == name || feature.Upper().StartsWith(name + " "))
            return true;
    }
    return false;
}

// The lines of a listing: CR LF (or LF alone on some servers); a line
// break left inside a line belongs to a name no command could name.
std::vector<std::string> ListingLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    const std::string separator = bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    for (size_t start = 0; start < bytes.size();)
    {
        size_t end = bytes.find(separator, start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + separator.size();
        if (separator == "\n" && !line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.find_first_of("\r\n") == std::string::npos)
            lines.push_back(std::move(line));
    }
    return lines;
}

// "fact=value;fact=value; name": the facts end at the first space.
bool ParseMlsdLine(const std::string& line, CFtpEntry& entry)
{
    const size_t space = line.find(' ');
    if (space == std::string::npos || space + 1 >= line.size())
        return false;
    entry.name = DecodeName(line.substr(space + 1));
    entry.type = FtpEntryType::Unknown;
    std::string facts = line.substr(0, space);
    for (size_t start = 0; start < facts.size();)
    {
        size_t end = facts.find(';', start);
        if (end == std::string::npos)
            end = facts.size();
        std::string fact = facts.substr(start, end - start);
        start = end + 1;
        for (char& c : fact)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (fact == "type=cdir" || fact == "type=pdir")
            return false;
        if (fact == "type=file")
            entry.type = FtpEntryType::File;
        else if (fact == "type=dir")
            entry.type = FtpEntryType::Directory;
    }
    return true;
}

} // namespace

bool ListFtpNames(wxFTP& ftp, wxArrayString& names)
{
    names.clear();
    wxSocketBase* data = StartFtpTransfer(ftp, "NLST");
    std::string bytes;
    if (!data || !ReadFtpDownload(ftp, data, bytes))
        return false;
    for (const std::string& name : ListingLines(bytes))
        names.push_back(DecodeName(name));
    return true;
}

bool ListFtpEntries(wxFTP& ftp, std::vector<CFtpEntry>& entries)
{
    entries.clear();
    if (OffersFeature(ftp, "MLST"))
    {
        wxSocketBase* data = StartFtpTransfer(ftp, "MLSD");
        std::string bytes;
        if (data && ReadFtpDownload(ftp, data, bytes))
        {
            for (const std::string& line : ListingLines(bytes))
            {
                CFtpEntry entry;
                if (ParseMlsdLine(line, entry))
                    entries.push_back(entry);
            }
            return true;
        }
        // A server that offers MLSD and then fails it: the plain list may
        // still work.
        if (!ftp.IsConnected())
            return false;
    }
    wxArrayString names;
    if (!ListFtpNames(ftp, names))
        return false;
    for (const wxString& name : names)
        entries.push_back(CFtpEntry{name, FtpEntryType::Unknown});
    return true;
}

std::vector<bool> ProbeFtpSizes(wxFTP& ftp, const std::vector<wxString>& names)
{
    // Small enough that the commands never fill the connection's buffers
    // while the server's replies wait to be read.
    const size_t kBatch = 64;
    std::vector<bool> sized(names.size(), false);
    for (size_t first = 0; first < names.size() && ftp.IsConnected(); first += kBatch)
    {
        const size_t last = std::min(names.size(), first + kBatch);
        std::string commands;
        std::vector<size_t> sent;
        for (size_t i = first; i < last; ++i)
        {
            if (names[i].find_first_of("\r\n") != wxString::npos)
                continue;
            commands += "SIZE " + EncodeBytes(names[i]) + "\r\n";
            sent.push_back(i);
        }
        const wxLongLong deadline = wxGetLocalTimeMillis() + TimeoutMs();
        for (size_t done = 0; done < commands.size();)
        {
            size_t wrote = 0;
            const long left = MsLeft(deadline);
            if (left <= 0 || WriteSocket(ftp, commands.data() + done, commands.size() - done,
                                         wrote, left) != SocketWait::Done)
            {
                Drop(ftp);
                return sized;
            }
            done += wrote;
        }
        // Each reply has the time-out from the one before it.
        for (size_t i : sent)
        {
            const char code = ReadReply(ftp, wxGetLocalTimeMillis() + TimeoutMs(), nullptr);
            if (code == 0)
                return sized;
            sized[i] = code == '2';
        }
    }
    return sized;
}

wxSocketBase* StartFtpTransfer(wxFTP& ftp, const wxString& command)
{
    // A dropped connection would otherwise be reported as a server without
    // passive mode.
    if (!ftp.IsConnected() || command.find_first_of("\r\n") != wxString::npos)
        return nullptr;
    wxSocketBase* socket = OpenDataConnection(ftp);
    if (!socket)
        return nullptr;
    if (SendFtpCommand(ftp, command) != '1')
    {
        delete socket;
        return nullptr;
    }
    return socket;
}

bool ReadFtpDownload(wxFTP& ftp, wxSocketBase* data, std::string& bytes, size_t limit)
{
    bytes.clear();
    CTransferPace pace;
    SocketWait got;
    do
    {
        got = ReadSocket(*data, bytes, pace.MsLeft());
        if (got == SocketWait::Done && !pace.Moving(bytes.size()))
            got = SocketWait::TimedOut;
    } while (got == SocketWait::Done && bytes.size() <= limit);
    delete data;
    if (bytes.size() > limit)
    {
        // The server would go on sending to a closed data connection; the
        // control connection goes with it.
        bytes.clear();
        bytes.shrink_to_fit();
        Drop(ftp);
        return false;
    }
    return FinishTransfer(ftp, got == SocketWait::Closed, got == SocketWait::TimedOut);
}

bool WriteFtpUpload(wxFTP& ftp, wxSocketBase* data, const UploadSource& source)
{
    SocketWait wrote = SocketWait::Done;
    CTransferPace pace;
    uint64_t total = 0;
    const bool complete = source([&](const char* bytes, size_t size) {
        for (size_t done = 0; done < size;)
        {
            size_t sent = 0;
            wrote = WriteSocket(*data, bytes + done, size - done, sent, pace.MsLeft());
            if (wrote == SocketWait::Done && !pace.Moving(total += sent))
                wrote = SocketWait::TimedOut;
            if (wrote != SocketWait::Done)
                return false;
            done += sent;
        }
        return true;
    }) && wrote == SocketWait::Done;
    // Closing the data connection ends the upload.
    delete data;
    return FinishTransfer(ftp, complete, wrote == SocketWait::TimedOut);
}

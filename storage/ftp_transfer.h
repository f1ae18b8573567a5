// Commands and whole-document transfers over a connected FTP client. Names
// travel as UTF-8, every wait gives up after the time-out, and a transfer
// that stops moving, or drips (less than 1 KiB a second), gives up within
// one time-out as a whole; a slow but steady one goes on.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "storage/socket_io.h"

class wxArrayString;
class wxFTP;
class wxIPV4address;
class wxSocketBase;

// Sets user, password and time-out and connects to host (port 0: the
// standard port), logging in; then turns UTF-8 names on where the server
// offers them and chooses the image transfer type.
bool ConnectFtp(wxFTP& ftp, const wxString& host, unsigned short port, const wxString& user,
                const wxString& password);
// The address of the server `ftp` is connected to, for ReconnectFtp.
bool GetFtpServer(wxFTP& ftp, wxIPV4address& server);
// Connects `ftp` again to `server` with the user and password it had.
bool ReconnectFtp(wxFTP& ftp, const wxIPV4address& server);

// Sends one command, its text as UTF-8 (the client's own sending cannot carry
// names outside ASCII), and reads the whole reply, given in `reply` when
// asked for. The result is the first digit of the reply code, or 0 when
// nothing usable came back. A server that does not answer in time is
// dropped: its late answer would pass for the reply to the next command.
// A command holding a line break is never sent.
char SendFtpCommand(wxFTP& ftp, const wxString& command, wxString* reply = nullptr);

// The current directory (PWD); empty when the server did not say.
wxString GetFtpDirectory(wxFTP& ftp);
// CWD; true when the server changed to `path`.
bool ChangeFtpDirectory(wxFTP& ftp, const wxString& path);

// The plain name list of the current directory (NLST without argument), in
// the server's order. Names holding a line break, which no command can
// carry, are left out.
bool ListFtpNames(wxFTP& ftp, wxArrayString& names);

// What a listing says a name is; Unknown when it does not say.
enum class FtpEntryType
{
    Unknown,
    File,
    Directory,
};

struct CFtpEntry
{
    wxString name;
    FtpEntryType type = FtpEntryType::Unknown;
};

// The entries of the current directory in the server's order: from one
// MLSD listing (RFC 3659), which gives each name's type, where the server
// offers it, otherwise NLST's names with no type. The directory itself and
// its parent are left out, and so are names holding a line break.
bool ListFtpEntries(wxFTP& ftp, std::vector<CFtpEntry>& entries);

// SIZE of each name, the commands sent in batches without waiting for each
// reply, as RFC 959 lets a client do: true for each name the server sized.
// A name whose reply does not come counts as not sized.
std::vector<bool> ProbeFtpSizes(wxFTP& ftp, const std::vector<wxString>& names);

// Opens a data connection and sends `command` (RETR or STOR and a name); the
// data connection once the server has accepted, or null.
wxSocketBase* StartFtpTransfer(wxFTP& ftp, const wxString& command);

// Reads a started download to its end and deletes the data connection. True
// when the data ended normally and the server then confirmed the transfer;
// false, with the transfer ended, as soon as it brings more than `limit`.
bool ReadFtpDownload(wxFTP& ftp, wxSocketBase* data, std::string& bytes,
                     size_t limit = SIZE_MAX);

// An upload's bytes, handed to `write` piece by piece; `write` returns false
// once the connection failed, and the source then stops and returns false.
using UploadWriter = std::function<bool(const char* data, size_t size)>;
using UploadSource = std::function<bool(const UploadWriter& write)>;

// Writes everything `source` gives to a started upload and deletes the data
// connection, which ends the transfer. True only when everything was sent
// and the server confirmed that it stored the file.
bool WriteFtpUpload(wxFTP& ftp, wxSocketBase* data, const UploadSource& source);

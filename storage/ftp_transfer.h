// Whole-document transfers over a connected FTP client: every wait gives up
// after the client's time-out, and success needs the server's final reply.
#pragma once

#include <string>

class wxArrayString;
class wxFTP;
class wxInputStream;
class wxOutputStream;
class wxString;

// Seconds any wait on a server connection may last before it counts as failed.
constexpr int REMOTE_TIMEOUT_SECONDS = 10;

// Sets user, password and time-out and connects to host (port 0: the
// standard port), logging in.
bool ConnectFtp(wxFTP& ftp, const wxString& host, unsigned short port, const wxString& user,
                const wxString& password);

// The plain name list of the current directory (NLST without argument), in
// the server's order. Used instead of the client's own listing, which can spin
// for ever once the server has closed the data connection; this one keeps the
// transfer type and gives up after the time-out.
bool ListFtpNames(wxFTP& ftp, wxArrayString& names);

// Reads a download stream of `ftp` to its end and deletes it. True when the
// data ended normally and the server then confirmed the transfer.
bool ReadFtpDownload(wxFTP& ftp, wxInputStream* stream, std::string& bytes);

// Writes all of `bytes` to an upload stream of `ftp` and deletes it, which
// ends the transfer. True only when everything was sent and the server
// confirmed that it stored the file.
bool WriteFtpUpload(wxFTP& ftp, wxOutputStream* stream, const std::string& bytes);

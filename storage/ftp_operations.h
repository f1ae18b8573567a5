// The FTP steps of remote documents and of the browser, each ending in an
// outcome the window side turns into its message. No window here: the busy
// notice comes in through CTransferNotice.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "storage/ftp_transfer.h"

class wxFTP;
class wxIPV4address;

// Where a document's server is and who logs in.
struct CFtpAccount
{
    wxString m_host;
    unsigned short m_port = 0; // 0: the standard port
    wxString m_user;
    wxString m_password;
};

enum class FtpOutcome
{
    Done,
    NoServer,    // no connection, no greeting in time, or the login refused
    NoDirectory, // the server refused to change to the directory
    NotStarted,  // the server refused the transfer itself
    Broken,      // the data began and did not end confirmed: cut, stalled or refused
};

// What the window side shows while data moves. Raised only once the server
// has accepted a transfer, so that no refusal is reported under it; lowered
// when the transfer has ended, on every path.
class CTransferNotice
{
public:
    virtual ~CTransferNotice() = default;
    virtual void Raise() = 0;
    virtual void Lower() = 0;
};

// Connects and logs in.
FtpOutcome OpenFtpSession(wxFTP& ftp, const CFtpAccount& account);
// Connects, logs in and changes to `directory`. The connection is closed
// again when the directory is refused.
FtpOutcome OpenFtpDirectory(wxFTP& ftp, const CFtpAccount& account, const wxString& directory);

// RETR of `name` from the current directory; `bytes` are kept only when the
// server confirmed the whole file. A file more than the memory left can
// hold is given up as soon as it passes that (Broken).
FtpOutcome DownloadFtpFile(wxFTP& ftp, const wxString& name, std::string& bytes,
                           CTransferNotice* notice = nullptr);

// STOR of `name` in the current directory, its bytes taken from `source`
// piece by piece. Done only when everything was sent and the server
// confirmed that it stored the file.
FtpOutcome UploadFtpFile(wxFTP& ftp, const wxString& name, const UploadSource& source,
                         CTransferNotice* notice = nullptr);

enum class FtpListOutcome
{
    Done,
    DirectoryRefused, // the server stays in its previous directory
    ListRefused,      // in the new directory, with nothing listed
};

struct CFtpListing
{
    wxArrayString m_directories; // ".." first, then the server's order
    wxArrayString m_files;
};

// The most names of one folder probed with SIZE.
inline constexpr size_t kMostFtpProbes = 20000;

// Changes to the server's current directory + "/" + `entry` and lists it.
// Where the server's MLSD gives each name's type, that tells files from
// directories; any other name is probed with SIZE: a name the server sizes
// is a file, any other a directory. A folder of more names to probe than
// kMostFtpProbes is ListRefused.
FtpListOutcome ListFtpDirectory(wxFTP& ftp, const wxString& entry, CFtpListing& listing);

// The browser's download of `name` from the current directory, in the ASCII
// type; `path` is that directory + "/" + `name`. A failure that cost the
// connection connects again to `server` and goes back to the directory, so
// that the next pick can work.
FtpOutcome DownloadPickedFtpFile(wxFTP& ftp, const wxIPV4address& server, const wxString& name,
                                 wxString& path, std::string& bytes,
                                 CTransferNotice* notice = nullptr);

// The FTP steps of remote documents and of the browser.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ftp_operations.h"

#include <wx/protocol/ftp.h>

#include "storage/load_limit.h"

namespace
{

// Keeps the notice up for as long as it lives.
class CRaisedNotice
{
public:
    explicit CRaisedNotice(CTransferNotice* notice) : m_notice(notice)
    {
        if (m_notice)
            m_notice->Raise();
    }
    ~CRaisedNotice()
    {
        if (m_notice)
            m_notice->Lower();
    }
    CRaisedNotice(const CRaisedNotice&) = delete;
    CRaisedNotice& operator=(const CRaisedNotice&) = delete;

private:
    CTransferNotice* m_notice;
};

} // namespace

FtpOutcome OpenFtpSession(wxFTP& ftp, const CFtpAccount& account)
{
    return ConnectFtp(ftp, account.m_host, account.m_port, account.m_user, account.m_password)
               ? FtpOutcome::Done
               : FtpOutcome::NoServer;
}

FtpOutcome OpenFtpDirectory(wxFTP& ftp, const CFtpAccount& account, const wxString& directory)
{
    if (OpenFtpSession(ftp, account) != FtpOutcome::Done)
        return FtpOutcome::NoServer;
    if (!ChangeFtpDirectory(ftp, directory))
    {
        ftp.Close();
        return FtpOutcome::NoDirectory;
    }
    return FtpOutcome::Done;
}

FtpOutcome DownloadFtpFile(wxFTP& ftp, const wxString& name, std::string& bytes,
                           CTransferNotice* notice)
{
    bytes.clear();
    wxSocketBase* data = StartFtpTransfer(ftp, "RETR " + name);
    if (!data)
        return FtpOutcome::NotStarted;
    CRaisedNotice raised(notice);
    if (ReadFtpDownload(ftp, data, bytes, LoadByteLimit()))
        return FtpOutcome::Done;
    // Part of a file must never pass for the whole one.
    bytes.clear();
    return FtpOutcome::Broken;
}

FtpOutcome UploadFtpFile(wxFTP& ftp, const wxString& name, const UploadSource& source,
                         CTransferNotice* notice)
{
    wxSocketBase* data = StartFtpTransfer(ftp, "STOR " + name);
    if (!data)
        return FtpOutcome::NotStarted;
    CRaisedNotice raised(notice);
    return WriteFtpUpload(ftp, data, source) ? FtpOutcome::Done : FtpOutcome::Broken;
}

FtpListOutcome ListFtpDirectory(wxFTP& ftp, const wxString& entry, CFtpListing& listing)
{
    if (!ChangeFtpDirectory(ftp, GetFtpDirectory(ftp) + "/" + entry))
        return FtpListOutcome::DirectoryRefused;
    listing = CFtpListing();
    std::vector<CFtpEntry> entries;
    const bool listed = ListFtpEntries(ftp, entries);
    // A download may have left the connection in the ASCII type, in which
    // servers may refuse SIZE; every name would then pass for a directory.
    ftp.SetTransferMode(wxFTP::BINARY);
    if (!listed)
        return FtpListOutcome::ListRefused;

    // Names whose type the listing did not give are probed with SIZE: a
    // name the server sizes is a file, any other a directory.
    std::vector<wxString> unknown;
    for (const CFtpEntry& e : entries)
        if (e.type == FtpEntryType::Unknown)
            unknown.push_back(e.name);
    // A folder too large to probe would hold the window for minutes.
    if (unknown.size() > kMostFtpProbes)
        return FtpListOutcome::ListRefused;
    const std::vector<bool> sized = ProbeFtpSizes(ftp, unknown);

    listing.m_directories.push_back("..");
    size_t probe = 0;
    for (const CFtpEntry& e : entries)
    {
        const bool file = e.type == FtpEntryType::Unknown ? sized[probe++]
                                                           : e.type == FtpEntryType::File;
        (file ? listing.m_files : listing.m_directories).push_back(e.name);
    }
    return FtpListOutcome::Done;
}

FtpOutcome DownloadPickedFtpFile(wxFTP& ftp, const wxIPV4address& server, const wxString& name,
                                 wxString& path, std::string& bytes, CTransferNotice* notice)
{
    const wxString directory = GetFtpDirectory(ftp);
    path = directory + "/" + name;
    // Line ends travel as CR LF in this type, whatever the server keeps.
    ftp.SetTransferMode(wxFTP::ASCII);
    const FtpOutcome outcome = DownloadFtpFile(ftp, name, bytes, notice);
    // A stalled or broken download may have cost the connection.
    if (outcome != FtpOutcome::Done && !ftp.IsConnected() && ReconnectFtp(ftp, server) &&
        !directory.empty())
        ChangeFtpDirectory(ftp, directory);
    return outcome;
}

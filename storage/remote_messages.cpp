// Messages and the busy notice of remote operations.
#include "storage/remote_messages.h"

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/protocol/ftp.h>
#include <wx/utils.h>

#include "storage/ftp_transfer.h"

void ShowRemoteMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxICON_INFORMATION | wxCENTRE);
}

bool DownloadFtpFile(wxFTP& ftp, const wxString& name, std::string& bytes)
{
    wxSocketBase* data = StartFtpTransfer(ftp, "RETR " + name);
    if (!data)
    {
        ShowRemoteMessage("Error opening file.");
        return false;
    }
    bool received;
    {
        wxWindowDisabler disabler;
        wxBusyInfo notice("Please wait.\nDownloading file...");
        received = ReadFtpDownload(ftp, data, bytes);
    }
    if (!received)
        ShowRemoteMessage("Error opening file.");
    return received;
}

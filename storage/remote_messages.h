// What remote operations show the user: their messages, and a download
// under the busy notice.
#pragma once

#include <string>

#include <wx/string.h>

class wxFTP;

// A remote operation's message box: caption "Message", information icon.
void ShowRemoteMessage(const wxString& text);

// Downloads `name` from the connection's current folder with every window
// disabled and the busy notice up. A download that cannot start, or that
// ends short, shows "Error opening file." and gives false: a document cut
// short must never pass for the whole one.
bool DownloadFtpFile(wxFTP& ftp, const wxString& name, std::string& bytes);

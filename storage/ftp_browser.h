// The dialog that walks the directories of an FTP server and downloads the
// file the user picks. Files and directories are told apart by SIZE.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/dialog.h>
#include <wx/socket.h>

#include "storage/stream.h"

class wxCommandEvent;
class wxFTP;
class wxListBox;
class wxStaticText;

class CFTPBrowser : public wxDialog
{
public:
    enum
    {
        ID_DIRECTORIES = 5555,
        ID_FILES = 5556
    };

    // `ftp` is connected and logged in; it stays the caller's.
    CFTPBrowser(wxWindow* parent, wxFTP* ftp);

    wxListBox* GetDirectoryList() const { return m_dirList; }
    wxListBox* GetFileList() const { return m_fileList; }
    wxStaticText* GetStatus() const { return m_status; }

    // Results, read after ShowModal() returned 1.
    CLoadedText m_text;  // the downloaded file's text
    wxString m_path;     // server path of the chosen file

private:
    void OnOK(wxCommandEvent& event);
    void OnDirectoryDoubleClick(wxCommandEvent& event);
    void OnFileDoubleClick(wxCommandEvent& event);

    void EnumerateDirectory(const wxString& entry);
    bool OpenFile(const wxString& name);
    void OpenSelectedFile();

    wxListBox* m_dirList;
    wxListBox* m_fileList;
    wxStaticText* m_status;
    wxFTP* m_ftp;
    wxIPV4address m_server; // to connect again after a failed download
};

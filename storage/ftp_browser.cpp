// The FTP browser: name list, one SIZE probe per name, and the download of
// the chosen file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ftp_browser.h"

#include <string>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/protocol/ftp.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "storage/ftp_operations.h"
#include "storage/remote_messages.h"

namespace
{

// The parent window owns the list and deletes it. The id is what lets the constructor bind a
// different double-click handler to each of the two lists.
wxListBox* MakeList(wxWindow* parent, wxWindowID id)
{
    auto* list = new wxListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE);
    list->SetMinSize(wxSize(180, 200));
    list->SetCursor(wxCursor(wxCURSOR_HAND));
    return list;
}

} // namespace

CFTPBrowser::CFTPBrowser(wxWindow* parent, wxFTP* ftp)
    : wxDialog(parent, wxID_ANY, "Browse FTP Archive", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      m_ftp(ftp)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Please select a file:"), 0, wxALL, 10);

    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    auto* dirLabel = new wxStaticText(this, wxID_ANY, "Directories:");
    auto* fileLabel = new wxStaticText(this, wxID_ANY, "Files:");
    labels->Add(dirLabel, 1, wxALL | wxEXPAND, 10);
    labels->Add(fileLabel, 1, wxALL | wxEXPAND, 10);
    top->Add(labels, 0, wxEXPAND);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_dirList = MakeList(this, ID_DIRECTORIES);
    m_fileList = MakeList(this, ID_FILES);
    TieLabel(m_dirList, dirLabel);
    TieLabel(m_fileList, fileLabel);
    lists->Add(m_dirList, 0, wxALL, 10);
    lists->Add(m_fileList, 0, wxALL, 10);
    top->Add(lists, 0, wxALIGN_CENTER);

    m_status = new wxStaticText(this, wxID_ANY, "Enumerating files...");
    top->Add(m_status, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK);
    // Return presses OK wherever the keys are, as in the dialogs of the
    // system the program comes from.
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 12);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxALL, 12);
    top->Add(buttons, 0, wxALIGN_CENTER);

    SetSizer(top);
    top->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &CFTPBrowser::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndRemoteDialog(*this, 0); }, wxID_CANCEL);
    Bind(wxEVT_LISTBOX_DCLICK, &CFTPBrowser::OnDirectoryDoubleClick, this, ID_DIRECTORIES);
    Bind(wxEVT_LISTBOX_DCLICK, &CFTPBrowser::OnFileDoubleClick, this, ID_FILES);

    GetFtpServer(*m_ftp, m_server);
    // "/" after the server's current directory lists the login directory.
    EnumerateDirectory("/");
}

// The entry is appended to the server's current directory: in "/pub", picking "docs" asks for
// "/pub/docs", and ".." asks for "/pub/..".
void CFTPBrowser::EnumerateDirectory(const wxString& entry)
{
    m_status->SetLabel("Enumerating directory contents...");
    CFtpListing listing;
    const FtpListOutcome outcome = ListFtpDirectory(*m_ftp, entry, listing);
    if (outcome == FtpListOutcome::DirectoryRefused)
    {
        ShowRemoteMessage("There was an error enumerating the files in this directory.");
        m_status->SetLabel("Error enumerating directory contents...");
        return;
    }
    // Cleared only once the server has changed directory. After a refusal the old names still
    // match where the server is; after a failed listing they would not, and a pick would look in
    // the wrong place.
    m_dirList->Clear();
    m_fileList->Clear();
    if (outcome == FtpListOutcome::ListRefused)
    {
        ShowRemoteMessage("Error enumerating the contents of this directory.");
        m_status->SetLabel("Error enumerating directory contents...");
        return;
    }
    m_dirList->Append(listing.m_directories);
    m_fileList->Append(listing.m_files);
    m_status->SetLabel("Done.");
}

bool CFTPBrowser::OpenFile(const wxString& name)
{
    m_text = CLoadedText();
    CBusyNotice notice("Downloading file...");
    std::string bytes;
    const bool downloaded =
        DownloadPickedFtpFile(*m_ftp, m_server, name, m_path, bytes, &notice) == FtpOutcome::Done;
    // A text more than the editor could hold is a download that failed.
    if (!downloaded || !DecodeDocument(std::move(bytes), m_text))
    {
        ShowRemoteMessage("Error opening file.");
        // The message box brings the main window up as it opens; this modal
        // browser would wait behind it unseen.
        if (IsShown())
        {
            Raise();
            m_fileList->SetFocus();
        }
        return false;
    }
    return true;
}

void CFTPBrowser::OpenSelectedFile()
{
    // After a failed download the browser stays open for another choice.
    if (OpenFile(m_fileList->GetStringSelection()))
        EndRemoteDialog(*this, 1);
}

void CFTPBrowser::OnOK(wxCommandEvent&)
{
    OpenSelectedFile();
}

void CFTPBrowser::OnFileDoubleClick(wxCommandEvent&)
{
    OpenSelectedFile();
}

void CFTPBrowser::OnDirectoryDoubleClick(wxCommandEvent&)
{
    EnumerateDirectory(m_dirList->GetStringSelection());
}

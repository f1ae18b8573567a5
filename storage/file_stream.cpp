// CFileStream: open and save dialogs, and moving a local file's text into
// and out of the editor control.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_stream.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "editor/custom_text_ctrl.h"
#include "platform/recent_files.h"
#include "platform/text_view.h"
#include "storage/atomic_file.h"
#include "storage/text_format.h"
#include "storage/text_prefetch.h"

namespace
{

// The label says "*.*" as users know it, but the pattern is "*": GTK
// matches "*.*" literally and would hide every name without a dot
// (Makefile, README). Windows shows every file for "*" too.
const char* const kWildcard = "Text Files (*.txt)|*.txt|All Files (*.*)|*";

// The chosen file. The GTK chooser gives its full path only after a real
// answer from the user; folder and name are known in every case.
wxString ChosenPath(const wxFileDialog& dialog)
{
    const wxString path = dialog.GetPath();
    if (!path.empty() || dialog.GetFilename().empty())
        return path;
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

void ShowError(const wxString& message)
{
    wxMessageBox(message, wxTheApp->GetAppDisplayName() + " Error", wxOK | wxICON_ERROR);
}

} // namespace

bool CFileStream::Open(wxWindow* parent, wxTextCtrl* control)
{
    wxFileDialog dialog(parent, "Select a file to open...", "", "", kWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_path.Assign(ChosenPath(dialog));
    Load(control);
    return true;
}

bool CFileStream::Save(wxWindow*, wxTextCtrl* control)
{
    return Write(control);
}

bool CFileStream::SaveAs(wxWindow* parent, wxTextCtrl* control)
{
    wxFileDialog dialog(parent, "Select a file name...", "", "", kWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_path.Assign(ChosenPath(dialog));
    return Write(control);
}

wxString CFileStream::GetLocation() const
{
    return IsBound() ? m_path.GetFullPath() : wxString("[Untitled]");
}

wxString CFileStream::GetDisplayName() const
{
    return IsBound() ? m_path.GetFullName() : wxString("[Untitled]");
}

bool CFileStream::OpenLocation(const wxString& location, wxTextCtrl* control)
{
    m_path.Assign(location);
    Load(control);
    return true;
}

bool CFileStream::IsBound() const
{
    return m_path.IsOk() || m_path.IsAbsolute();
}

void CFileStream::Load(wxTextCtrl* control)
{
    std::string text;
    const wxString path = m_path.GetFullPath();
    if (!TakePrefetchedText(path, text) && !LoadTextFileUtf8(path, text))
    {
        ShowError("File couldn't be loaded.");
        return;
    }
    ShowLoadedText(control, std::move(text));
    AddToDesktopRecentFiles(path);
}

void ShowLoadedText(wxTextCtrl* control, std::string text)
{
    LoadTextInto(control, std::move(text), &KeepEveryByte);
}

bool CFileStream::Write(wxTextCtrl* control)
{
    // Encoded from the widget's own UTF-8 a piece at a time: no wide copy of
    // the whole text. Pieces of 64K characters read fastest: larger ones
    // cost the widget more in growing its copy than they save in calls.
    std::string bytes;
    ReserveWholeFileBuffer(bytes,
                           size_t(control->GetLastPosition()) + size_t(control->GetNumberOfLines()));
    TextView::ReadUtf8(control, 0, 64 * 1024, [&bytes](long, const char* piece, size_t size) {
        AppendEncodedUtf8(bytes, piece, size);
        return true;
    });
    if (!WriteFileAtomically(m_path.GetFullPath(), bytes.data(), bytes.size()))
    {
        ShowError("The text couldn't be saved.");
        return false;
    }
    control->DiscardEdits();
    AddToDesktopRecentFiles(m_path.GetFullPath());
    return true;
}

// The Print command: the current document's text through a temporary file
// and the print library (the job itself is in document_printing.cpp).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/document_printing.h"
#include "mainwindow/program_library.h"
#include "settings/data_folders.h"
#include "storage/stream.h"

namespace
{

// The print library's entry, loaded at the first Print: the toolkit's
// rich-text printing costs memory from start-up on otherwise.
decltype(&ScribbixPrintTextFile) PrintLibraryEntry()
{
    return reinterpret_cast<decltype(&ScribbixPrintTextFile)>(
        ProgramLibraryEntry("scribbix_print", "ScribbixPrintTextFile"));
}

} // namespace

wxString GetPrintFilePath()
{
    return GetUserDataFolder() + wxFILE_SEP_PATH + "print.txt";
}

void PrintDocument(wxWindow* parent, const wxString& text, const wxFont& font,
                   const wxString& title)
{
    const wxString folder = GetUserDataFolder();
    if (!wxDirExists(folder))
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);

    // The copy of the document is the user's alone while it exists.
    const wxString path = GetPrintFilePath();
    bool written = false;
    {
        wxFile file;
        written = file.Create(path, true, wxS_IRUSR | wxS_IWUSR) && file.Write(text, wxConvUTF8) &&
                  file.Close();
    }
    if (written)
        if (auto print = PrintLibraryEntry())
            print(title, parent, font, path);
    if (wxFileExists(path))
        wxRemoveFile(path);
}

void CMainWindow::OnPrint(wxCommandEvent&)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    editor->CompleteFill();
    const CStream* stream = GetCurrentDocument()->m_stream.get();
    PrintDocument(this, editor->GetValue(), editor->GetFont(),
                  stream ? stream->GetDisplayName() : wxString("[Untitled]"));
}

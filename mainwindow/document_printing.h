// Printing a document's text: through a temporary plain-text file in the
// per-user data folder, laid out in the document's font with the page
// numbers in the footer, after the toolkit's print dialog.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/font.h>
#include <wx/richtext/richtextprint.h>

class wxWindow;

// A print job for one document's text.
class CDocumentPrinting : public wxRichTextPrinting
{
public:
    CDocumentPrinting(const wxString& title, wxWindow* parent, const wxFont& font);
    ~CDocumentPrinting() override;

    // Prints a UTF-8 plain-text file: shows the print dialog and prints what
    // the user chooses. False when the file cannot be read or nothing printed.
    bool PrintTextFile(const wxString& path);

    // The job whose print dialog is showing, or null (for tests).
    static const CDocumentPrinting* GetCurrent() { return s_current; }

protected:
    wxRichTextPrintout* CreatePrintout() override;

private:
    wxFont m_font;
    bool m_large = false;
    static const CDocumentPrinting* s_current;
};

// Prints the text: writes it to "print.txt" in the per-user data folder
// (created when missing), prints that file and removes it again in every case.
void PrintDocument(wxWindow* parent, const wxString& text, const wxFont& font,
                   const wxString& title);

// The temporary file's path.
wxString GetPrintFilePath();

// Printing a document's text: through a temporary plain-text file in the
// per-user data folder, laid out in the document's font with the page
// numbers in the footer, after the toolkit's print dialog. The print job is
// a library of its own (libscribbix_print), loaded at the first Print.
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

// The print library's one entry: prints the UTF-8 plain-text file at `path`
// as a CDocumentPrinting of `title` does. The library, which brings in the
// toolkit's rich-text printing, is loaded at the first Print.
extern "C" bool ScribbixPrintTextFile(const wxString& title, wxWindow* parent, const wxFont& font,
                                      const wxString& path);

// Prints the text: writes it to "print.txt" in the per-user data folder
// (created when missing), prints that file through the print library and
// removes it again in every case (main_window_print.cpp).
void PrintDocument(wxWindow* parent, const wxString& text, const wxFont& font,
                   const wxString& title);

// The temporary file's path.
wxString GetPrintFilePath();

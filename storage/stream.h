// The storage interface of every document: where its text comes from and
// goes to. Streams are owned by the document tab that holds them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

class CStream
{
public:
    virtual ~CStream() = default;

    // Asks the user which document to open and loads it into the control.
    // False means nothing was opened; the caller then discards the stream.
    virtual bool Open(wxWindow* parent, wxTextCtrl* control) = 0;
    // Writes the control's whole text to the current location.
    virtual bool Save(wxWindow* parent, wxTextCtrl* control) = 0;
    // Asks for a new location, remembers it and writes the text there.
    virtual bool SaveAs(wxWindow* parent, wxTextCtrl* control) = 0;
    // A full path, or an address beginning "ftp://" or "http://"; accepted
    // back by OpenLocation of the same kind.
    virtual wxString GetLocation() const = 0;
    // The file name without directories, for the tab label.
    virtual wxString GetDisplayName() const = 0;
    // Opens the document at the location without asking where.
    virtual bool OpenLocation(const wxString& location, wxTextCtrl* control) = 0;
};

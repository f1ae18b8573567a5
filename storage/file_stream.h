// CFileStream: a document kept in a local file, chosen with the platform's
// file dialogs and stored in the local text format.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/filename.h>

#include "storage/stream.h"

class CFileStream : public CStream
{
public:
    CFileStream() = default;

    bool Open(wxWindow* parent, wxTextCtrl* control) override;
    bool Save(wxWindow* parent, wxTextCtrl* control) override;
    bool SaveAs(wxWindow* parent, wxTextCtrl* control) override;
    wxString GetLocation() const override;
    wxString GetDisplayName() const override;
    bool OpenLocation(const wxString& location, wxTextCtrl* control) override;

private:
    bool IsBound() const;
    void Load(wxTextCtrl* control);
    bool Write(wxTextCtrl* control);

    wxFileName m_path;
};

// Puts a loaded document's UTF-8 text into the control, undo history afresh.
// Should the widget refuse it, every byte still shows as its stand-in: a
// document that arrived is never shown empty.
void ShowLoadedText(wxTextCtrl* control, std::string text);

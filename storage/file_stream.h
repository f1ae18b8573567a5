// CFileStream: a document kept in a local file, chosen with the platform's
// file dialogs and stored in the local text format.
#pragma once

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

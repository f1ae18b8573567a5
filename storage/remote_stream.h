// Placeholder until remote documents arrive.
#pragma once
#include "storage/stream.h"
class CRemoteStream : public CStream
{
public:
    bool Open(wxWindow*, wxTextCtrl*) override { return false; }
    bool Save(wxWindow*, wxTextCtrl*) override { return false; }
    bool SaveAs(wxWindow*, wxTextCtrl*) override { return false; }
    wxString GetLocation() const override { return wxString(); }
    wxString GetDisplayName() const override { return "/"; }
    bool OpenLocation(const wxString&, wxTextCtrl*) override { return false; }
};

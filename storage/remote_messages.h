// What remote operations show the user: their messages, and the busy notice
// while a transfer's data moves.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <wx/string.h>

#include "storage/ftp_operations.h"

class wxBusyInfo;
class wxDialog;
class wxWindow;
class wxWindowDisabler;

// A remote operation's message box: caption "Message", information icon.
void ShowRemoteMessage(const wxString& text);

// How the remote dialogs tie a list to the label above it for assistive
// technology. Storage knows no desktop: the program sets the tie once at
// start; until then lists stay untied.
using LabelTie = void (*)(wxWindow* control, wxWindow* label);
void SetLabelTie(LabelTie tie);
void TieLabel(wxWindow* control, wxWindow* label);

// Ends the remote dialogs with `code` (0 Cancel, 1 OK), also when they are
// not shown modally, as in their tests.
void EndRemoteDialog(wxDialog& dialog, int code);

// Every window disabled and the notice "Please wait.\n" + `doing` shown while
// raised.
class CBusyNotice : public CTransferNotice
{
public:
    explicit CBusyNotice(const wxString& doing);
    ~CBusyNotice() override;

    void Raise() override;
    void Lower() override;

private:
    wxString m_text;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    std::unique_ptr<wxBusyInfo> m_info;
};

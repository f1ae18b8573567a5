// What remote operations show the user: their messages, and the busy notice
// while a transfer's data moves.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <wx/string.h>

#include "storage/ftp_operations.h"

class wxBusyInfo;
class wxWindowDisabler;

// A remote operation's message box: caption "Message", information icon.
void ShowRemoteMessage(const wxString& text);

// Draws a busy notice just shown before the program's thread goes on to a
// transfer that holds it.
void DrawBusyNotice();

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

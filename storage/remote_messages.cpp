// Messages and the busy notice of remote operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/remote_messages.h"

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

void ShowRemoteMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxICON_INFORMATION | wxCENTRE);
}

CBusyNotice::CBusyNotice(const wxString& doing) : m_text("Please wait.\n" + doing) {}

CBusyNotice::~CBusyNotice()
{
    Lower();
}

void CBusyNotice::Raise()
{
    m_disabler = std::make_unique<wxWindowDisabler>();
    m_info = std::make_unique<wxBusyInfo>(m_text);
}

void CBusyNotice::Lower()
{
    // The notice goes before the windows come back, as it came after them.
    m_info.reset();
    m_disabler.reset();
}

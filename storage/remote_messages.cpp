// Messages and the busy notice of remote operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/remote_messages.h"

#include <wx/busyinfo.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

void ShowRemoteMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxICON_INFORMATION | wxCENTRE);
}

namespace
{
LabelTie s_labelTie = nullptr;
}

void SetLabelTie(LabelTie tie)
{
    s_labelTie = tie;
}

void TieLabel(wxWindow* control, wxWindow* label)
{
    if (s_labelTie)
        s_labelTie(control, label);
}

void EndRemoteDialog(wxDialog& dialog, int code)
{
    if (dialog.IsModal())
        dialog.EndModal(code);
    else
        dialog.SetReturnCode(code);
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
    // The transfer holds the window thread from here on, so the notice is
    // drawn now or never: mapping and painting take a few turns of the
    // loop and a round trip to the display. Only drawing and layout run
    // here, no input, and every window is disabled anyway.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    {
        for (int turn = 0; turn < 10; ++turn)
        {
            loop->YieldFor(wxEVT_CATEGORY_UI);
            wxMilliSleep(10);
        }
    }
}

void CBusyNotice::Lower()
{
    // The notice goes before the windows come back, as it came after them.
    m_info.reset();
    m_disabler.reset();
}

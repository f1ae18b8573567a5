// The update check's background run and its answer to the user.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_manager.h"

#include <memory>

#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "background/background_work.h"
#include "update/update_check.h"
#include "vendorclient/browser.h"
#include "vendorclient/vendor_server.h"

namespace
{

// An answer longer than this is not an address.
const size_t kUpdateAnswerLimit = 64 * 1024;

// What an interactive check shows while it runs: the windows disabled and
// the busy notice, both gone when the answer is in or the window goes.
struct CCheckNotice
{
    wxWindowDisabler disabler;
    wxBusyInfo notice{"Please wait.\nChecking for updates..."};
};

void ShowUpdateResult(const wxString& link, bool interactive)
{
    if (!link.empty())
    {
        if (wxMessageBox("There is an update available for Scribbix.\n\nWould you like to download it now?",
                         "Update:", wxYES_NO) == wxYES)
            LaunchBrowser(link);
    }
    else if (interactive)
    {
        wxMessageBox("There are currently no updates for Scribbix.", "Message", wxOK);
    }
}

} // namespace

CUpdateManager::CUpdateManager(wxWindow* window)
    : m_window(window)
{
}

void CUpdateManager::Start(bool interactive)
{
    std::shared_ptr<CCheckNotice> notice;
    if (interactive)
        notice = std::make_shared<CCheckNotice>();
    RunInBackground(m_window, [] { return FetchUpdateUrl(); },
                    [notice, interactive](wxString link) mutable {
                        notice.reset();
                        ShowUpdateResult(link, interactive);
                    });
}

wxString CUpdateManager::FetchUpdateUrl()
{
    std::string body;
    const VendorFetch result =
        FetchVendorRequest(UpdateRequestPath(), body, kUpdateAnswerLimit);
    if (result != VendorFetch::Ok)
        return wxString();
    return UpdateLinkFromAnswer(body);
}

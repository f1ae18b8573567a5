// The update check's thread and its hand-over to the GUI thread.
#include "update/update_manager.h"

#include <map>
#include <vector>

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "update/update_check.h"
#include "vendor/browser.h"
#include "vendor/vendor_server.h"

namespace
{

// An answer longer than this is not an address.
const size_t kUpdateAnswerLimit = 64 * 1024;

// A check between its start and its result: the window it reports to and,
// for an interactive check, the busy notice and the disabled windows.
struct CPendingCheck
{
    wxWeakRef<wxWindow> m_window;
    bool m_interactive = false;
    wxBusyInfo* m_notice = nullptr;
    wxWindowDisabler* m_disabler = nullptr;
};

// The worker reads the table under the lock; the GUI thread writes it. A
// window takes its checks out as it goes, so a worker never posts to a
// window that is being destroyed.
wxMutex s_lock;
std::map<int, CPendingCheck> s_pending;
int s_nextCheck = 1;
int s_runningWorkers = 0;

void ReleaseUi(CPendingCheck& check)
{
    delete check.m_notice;
    delete check.m_disabler;
    check.m_notice = nullptr;
    check.m_disabler = nullptr;
}

// GUI thread.
void ShowUpdateResult(int id, const wxString& link)
{
    CPendingCheck check;
    {
        wxMutexLocker lock(s_lock);
        const auto found = s_pending.find(id);
        if (found == s_pending.end())
            return;
        check = found->second;
        s_pending.erase(found);
    }
    ReleaseUi(check);
    if (!check.m_window || check.m_window->IsBeingDeleted() ||
        wxTheApp->IsScheduledForDestruction(check.m_window))
        return;
    if (!link.empty())
    {
        if (wxMessageBox("There is an update available for Scribbix.\n\nWould you like to download it now?",
                         "Update:", wxYES_NO) == wxYES)
            LaunchBrowser(link);
    }
    else if (check.m_interactive)
    {
        wxMessageBox("There are currently no updates for Scribbix.", "Message", wxOK);
    }
}

} // namespace

CUpdateManager::CUpdateManager(wxWindow* window)
    : wxThread(wxTHREAD_DETACHED), m_window(window)
{
}

void CUpdateManager::Start(bool interactive)
{
    m_interactive = interactive;
    CPendingCheck check;
    check.m_window = m_window;
    check.m_interactive = interactive;
    if (interactive)
    {
        check.m_disabler = new wxWindowDisabler;
        check.m_notice = new wxBusyInfo("Please wait.\nChecking for updates...");
    }
    {
        wxMutexLocker lock(s_lock);
        m_check = s_nextCheck++;
        s_pending[m_check] = check;
        ++s_runningWorkers;
    }
    if (Run() != wxTHREAD_NO_ERROR)
    {
        // No check happens and nothing is reported; the notice goes.
        {
            wxMutexLocker lock(s_lock);
            s_pending.erase(m_check);
            --s_runningWorkers;
        }
        ReleaseUi(check);
        delete this;
    }
}

wxThread::ExitCode CUpdateManager::Entry()
{
    const wxString link = FetchUpdateUrl();
    const int id = m_check;
    wxMutexLocker lock(s_lock);
    --s_runningWorkers;
    const auto found = s_pending.find(id);
    if (found != s_pending.end() && found->second.m_window)
        found->second.m_window->CallAfter([id, link] { ShowUpdateResult(id, link); });
    return 0;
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

wxString CUpdateManager::GetQueryString()
{
    return UpdateQueryString();
}

void CUpdateManager::ForgetWindow(wxWindow* window)
{
    std::vector<CPendingCheck> gone;
    {
        wxMutexLocker lock(s_lock);
        for (auto it = s_pending.begin(); it != s_pending.end();)
        {
            if (it->second.m_window.get() == window)
            {
                gone.push_back(it->second);
                it = s_pending.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (CPendingCheck& check : gone)
        ReleaseUi(check);
}

bool CUpdateManager::IsAnyCheckRunning()
{
    wxMutexLocker lock(s_lock);
    return s_runningWorkers > 0 || !s_pending.empty();
}

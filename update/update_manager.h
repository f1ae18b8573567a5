// The update check: a detached thread that asks the vendor web server for a
// newer version and hands the answer to the window that started it.
#pragma once

#include <wx/thread.h>

class wxWindow;

class CUpdateManager : public wxThread
{
public:
    // `window` hears the result; nothing is shown once it has gone.
    explicit CUpdateManager(wxWindow* window);

    // Runs the check; an interactive one shows the busy notice until the
    // answer is in and always tells the user the outcome.
    void Start(bool interactive);

    // The download address, or empty for no update or a failed check.
    wxString FetchUpdateUrl();
    static wxString GetQueryString();

    // Called by a window as it goes: checks it started report to nobody.
    static void ForgetWindow(wxWindow* window);
    // Whether a check is still fetching or its result is still to be shown.
    static bool IsAnyCheckRunning();

protected:
    ExitCode Entry() override;

private:
    bool m_interactive = false;
    wxWindow* m_window;
    int m_check = 0;
};

// The update check: asks the vendor web server for a newer version off the
// window thread and tells the window that started it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

class wxWindow;

class CUpdateManager
{
public:
    // `window` hears the result; nothing is shown once it has gone.
    explicit CUpdateManager(wxWindow* window);

    // Starts the check; an interactive one shows the busy notice until the
    // answer is in and always tells the user the outcome.
    void Start(bool interactive);

    // The download address, or empty for no update or a failed check.
    static wxString FetchUpdateUrl();

private:
    wxWindow* m_window;
};

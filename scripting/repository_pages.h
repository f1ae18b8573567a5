// The Script Manager's window for the repository's pages: loaded off the
// window thread with the server time-out instead of the toolkit's own
// minutes-long wait, checked before the toolkit parses them, and shown
// without reaching anything else.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/html/htmlwin.h>

// An HTML window that opens nothing itself: a repository page comes from
// the vendor's server, and what it names (pictures, other pages) could read
// the user's files or reach other hosts.
class CRepositoryHtmlWindow : public wxHtmlWindow
{
public:
    using wxHtmlWindow::wxHtmlWindow;

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;

    // Starts loading the page at `address`; the window keeps answering and
    // the page shown before stays until it has come. Only the latest load
    // is shown. A page that cannot be fetched within the time-out, is
    // larger than a page can be or nests deeper than the toolkit can parse
    // is reported as the HTML window reports a page it cannot open.
    void LoadRepositoryPage(const wxString& address);

private:
    int m_lastLoad = 0;
};

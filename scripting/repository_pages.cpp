// Repository pages fetched by the program itself: the HTML window's own
// loader goes through the toolkit's internet file-system handler, which
// waits a minute or more on a stalled server and is tried again whenever a
// handler before it fails, so it cannot be given the vendor time-out.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/repository_pages.h"

#include <string>

#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "background/background_work.h"
#include "scripting/prepared_page.h"
#include "vendorclient/vendor_server.h"

namespace
{

// A page is a few kilobytes of HTML; the toolkit takes seconds over a
// megabyte of tags.
const size_t kPageLimit = 1024 * 1024;

// A page fetched and made ready to show, off the window's thread.
struct CPageFetch
{
    bool ok = false;
    wxString page;
};

} // namespace

wxHtmlOpeningStatus CRepositoryHtmlWindow::OnOpeningURL(wxHtmlURLType, const wxString&,
                                                         wxString*) const
{
    return wxHTML_BLOCK;
}

void CRepositoryHtmlWindow::LoadRepositoryPage(const wxString& address)
{
    const int load = ++m_lastLoad;
    RunInBackground(
        this,
        [address] {
            CPageFetch fetch;
            std::string body;
            fetch.ok = FetchVendorAddress(address, body, kPageLimit) == VendorFetch::Ok &&
                       PrepareRepositoryPage(wxString::FromUTF8(body.data(), body.size()), fetch.page);
            return fetch;
        },
        [this, load, address](CPageFetch fetch) {
            if (load != m_lastLoad)
                return; // a later load replaces this one
            if (!fetch.ok)
            {
                wxLogError(_("Unable to open requested HTML document: %s"), address);
                return;
            }
            SetPage(fetch.page);
        });
}

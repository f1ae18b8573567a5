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
#include "scripting/script_repository.h"
#include "vendor/vendor_server.h"

namespace
{

// A page is a few kilobytes of HTML; the toolkit takes seconds over a
// megabyte of tags.
const size_t kPageLimit = 1024 * 1024;

struct CPageFetch
{
    VendorFetch fetched = VendorFetch::Failed;
    std::string body;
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
            CPageFetch page;
            page.fetched = FetchVendorAddress(address, page.body, kPageLimit);
            return page;
        },
        [this, load, address](CPageFetch fetch) {
            if (load != m_lastLoad)
                return; // a later load replaces this one
            wxString page;
            if (fetch.fetched != VendorFetch::Ok ||
                !PrepareRepositoryPage(wxString::FromUTF8(fetch.body.data(), fetch.body.size()),
                                       page))
            {
                wxLogError(_("Unable to open requested HTML document: %s"), address);
                return;
            }
            SetPage(page);
        });
}

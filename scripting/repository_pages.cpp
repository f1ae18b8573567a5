// Repository pages fetched by the program itself: the HTML window's own
// loader goes through the toolkit's internet file-system handler, which
// waits a minute or more on a stalled server and is tried again whenever a
// handler before it fails, so it cannot be given the vendor time-out.
#include "scripting/repository_pages.h"

#include <string>

#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "scripting/script_repository.h"
#include "vendor/vendor_server.h"

namespace
{

// A page is a few kilobytes of HTML; the toolkit takes seconds over a
// megabyte of tags.
const size_t kPageLimit = 1024 * 1024;

} // namespace

wxHtmlOpeningStatus CRepositoryHtmlWindow::OnOpeningURL(wxHtmlURLType, const wxString&,
                                                         wxString*) const
{
    return wxHTML_BLOCK;
}

bool LoadRepositoryPage(wxHtmlWindow* html, const wxString& address)
{
    std::string body;
    VendorFetch fetched;
    {
        // The wait lets paint events through; nothing else may start.
        wxWindowDisabler disabler;
        wxBusyCursor busy;
        fetched = FetchVendorAddress(address, body, kPageLimit);
    }
    wxString page;
    if (fetched != VendorFetch::Ok ||
        !PrepareRepositoryPage(wxString::FromUTF8(body.data(), body.size()), page))
    {
        wxLogError(_("Unable to open requested HTML document: %s"), address);
        return false;
    }
    html->SetPage(page);
    return true;
}

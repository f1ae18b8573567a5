// An internet file-system handler whose requests give up after the vendor
// time-out; a page that fails is then reported by the HTML window as usual.
#include "scripting/repository_pages.h"

#include <string>

#include <wx/filesys.h>
#include <wx/fs_inet.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "update/vendor_server.h"

namespace
{

// A page is a few kilobytes of HTML.
const size_t PAGE_LIMIT = 4 * 1024 * 1024;

class CRepositoryFSHandler : public wxInternetFSHandler
{
public:
    bool CanOpen(const wxString& location) override
    {
        return GetProtocol(location) == "http";
    }

    wxFSFile* OpenFile(wxFileSystem&, const wxString& location) override
    {
        const wxString address = GetProtocol(location) + ":" + GetRightLocation(location).BeforeFirst('#');
        std::string body;
        {
            // The wait lets paint events through; nothing else may start.
            wxWindowDisabler disabler;
            wxBusyCursor busy;
            if (FetchVendorAddress(address, body, PAGE_LIMIT) != VendorFetch::Ok)
                return nullptr;
        }
        wxMemoryOutputStream copy;
        copy.Write(body.data(), body.size());
        return new wxFSFile(new wxMemoryInputStream(copy), address, "text/html; charset=utf-8",
                            GetAnchor(location), wxDateTime::Now());
    }
};

} // namespace

void RegisterRepositoryPageHandler()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    wxFileSystem::AddHandler(new CRepositoryFSHandler);
}

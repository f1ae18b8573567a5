// Loading the repository's pages into an HTML window with the vendor
// time-out instead of the toolkit's own minutes-long wait.
#pragma once

#include <wx/string.h>

class wxHtmlWindow;

// Shows the page at `address` in `html`. A page that cannot be fetched
// within the time-out is reported as the HTML window reports a page it
// cannot open, and the page shown before stays.
bool LoadRepositoryPage(wxHtmlWindow* html, const wxString& address);

// The keyboard and assistive technology on an HTML page of links: Tab and
// Shift+Tab go from link to link, then on to the next control; Return
// follows the link reached; a screen reader reads the page as text and its
// links by name.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class wxHtmlWindow;

// For the life of `html`, whatever page it shows.
void EnableLinkKeys(wxHtmlWindow* html);

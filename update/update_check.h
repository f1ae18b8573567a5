// The update query and what its answer means.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/string.h>

// "os=windows&bc=32&cv=" + the program's version.
wxString UpdateQueryString();
// Path and query of the update request.
wxString UpdateRequestPath();

// The download address in an answer body, or empty for no update. The
// address goes to the desktop's opener, which also runs local files and
// programs, so only a plain http:// or https:// address counts; a trailing
// line end is dropped. "<NOUPDATE>" and anything else mean no update.
wxString UpdateLinkFromAnswer(const std::string& body);

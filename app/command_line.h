// The program's command line: the two informational options, "--" ending the
// options, and the document argument. Plain logic, usable before the toolkit
// starts so that --help and --version need no display.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

enum class StartAction
{
    OpenEditor,
    ShowHelp,
    ShowVersion,
};

// What the arguments after the program name ask for: only the first one can
// be an option; anything else means "open the editor".
StartAction GetStartAction(const wxArrayString& args);

// The document to open: the first argument, or the one after a leading "--".
// False when there is none.
bool GetDocumentArgument(const wxArrayString& args, wxString* document);

// The texts --help and --version print, each ending with a line break.
wxString GetHelpText();
wxString GetVersionText();

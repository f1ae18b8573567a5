// The command line: options, "--" and the document argument.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

// Turns the arguments into a start action and a document name; only the first argument is tested
// for an option, so "scribbix notes.txt --help" opens notes.txt.
StartAction GetStartAction(const wxArrayString& args)
{
    if (args.empty())
        return StartAction::OpenEditor;
    if (args[0] == "--help")
        return StartAction::ShowHelp;
    if (args[0] == "--version")
        return StartAction::ShowVersion;
    return StartAction::OpenEditor;
}

bool GetDocumentArgument(const wxArrayString& args, wxString* document)
{
    // For "--" followed by "-notes" the index is 1 and the document is "-notes"; without a leading
    // "--" it is 0.
    const size_t index = !args.empty() && args[0] == "--" ? 1 : 0;
    // A lone "--" gives index 1 with size 1: no document, and *document keeps its old value.
    if (index >= args.size())
        return false;
    *document = args[index];
    return true;
}

wxString GetHelpText()
{
    return "Usage: scribbix [FILE]\n"
           "       scribbix -- FILE\n"
           "       scribbix --help | --version\n"
           "\n"
           "A plain-text editor with tabbed documents. FILE is opened as a local file\n"
           "in the first tab; further arguments are ignored. Use \"--\" before a FILE\n"
           "whose name begins with \"-\".\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "Settings are kept in ~/scribbix.conf. See scribbix(1) for more.\n";
}

wxString GetVersionText()
{
    return "Scribbix " SCRIBBIX_VERSION "\n";
}

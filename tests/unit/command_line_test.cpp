// The command line: which arguments are options and which one is the document.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace
{

struct CommandLineCase
{
    const char* why;
    // Without the program name, so the first element is the one that may be an option.
    std::vector<const char*> args; // after the program name
    StartAction action;
    // Null and "" differ: null means that no document was given, "" is a document with an empty
    // name.
    const char* document; // nullptr: none
};

// The rows fix the rule that only the first argument can be an option, and that a leading "--"
// makes the next one a name whatever it looks like.
const CommandLineCase kCases[] = {
    {"no arguments: an empty tab", {}, StartAction::OpenEditor, nullptr},
    {"a plain file name", {"notes.txt"}, StartAction::OpenEditor, "notes.txt"},
    {"--help", {"--help"}, StartAction::ShowHelp, nullptr},
    {"--version", {"--version"}, StartAction::ShowVersion, nullptr},
    {"only the first argument is an option", {"--version", "--help"}, StartAction::ShowVersion, nullptr},
    {"an option after the file is an ignored argument", {"a.txt", "--help"}, StartAction::OpenEditor, "a.txt"},
    {"-- then a name beginning with -", {"--", "-notes.txt"}, StartAction::OpenEditor, "-notes.txt"},
    {"-- then an option's name opens that file", {"--", "--help"}, StartAction::OpenEditor, "--help"},
    {"-- alone: an empty tab", {"--"}, StartAction::OpenEditor, nullptr},
    {"-- twice: the second is the file", {"--", "--"}, StartAction::OpenEditor, "--"},
    {"an unknown option is a file name", {"-x"}, StartAction::OpenEditor, "-x"},
    {"near misses of the options are file names", {"--help=1"}, StartAction::OpenEditor, "--help=1"},
    {"further arguments are ignored", {"a.txt", "b.txt"}, StartAction::OpenEditor, "a.txt"},
    {"an empty argument is still the document", {""}, StartAction::OpenEditor, ""},
};

} // namespace

TEST(CommandLine, Cases)
{
    for (const CommandLineCase& c : kCases)
    {
        SCOPED_TRACE(c.why);
        wxArrayString args;
        for (const char* a : c.args)
            args.push_back(a);
        EXPECT_EQ(c.action, GetStartAction(args));
        // Help and version rows end here, so their null document says nothing about what
        // GetDocumentArgument would return.
        if (c.action != StartAction::OpenEditor)
            continue;
        // A marker that no row uses as a name: without a document the function must return false
        // and leave the caller's string as it was.
        wxString document = "unchanged";
        EXPECT_EQ(c.document != nullptr, GetDocumentArgument(args, &document));
        EXPECT_EQ(c.document ? wxString(c.document) : wxString("unchanged"), document);
    }
}

TEST(CommandLine, Texts)
{
    // The full text is compared, so a new version number has to be entered here too.
    EXPECT_EQ("Scribbix 1.2.0.0\n", GetVersionText());
    const wxString help = GetHelpText();
    // Only these parts are required, which leaves the remaining wording free to change.
    for (const char* part : {"Usage: scribbix [FILE]", "--help", "--version", "\"--\""})
        EXPECT_NE(wxNOT_FOUND, help.Find(part)) << part;
    EXPECT_TRUE(help.EndsWith("\n"));
}

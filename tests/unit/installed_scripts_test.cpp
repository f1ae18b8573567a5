// The installed-scripts page and removing a script's files.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "scripting/installed_scripts.h"
#include "support/temp_dir.h"

TEST(InstalledScripts, PageListsTheScriptsNotRemovedUnderTheirOwnNumbers)
{
    // The removed entry stands in the middle on purpose. Links carry the position in this list,
    // not on the page, so the third script keeps settings/2 although it is shown second.
    const std::vector<CInstalledScriptEntry> scripts = {
        {"Word Count", "Ann", "Counts words.", false},
        {"Gone", "Bob", "Removed earlier in this run.", true},
        {"<i>Sort</i>", "[Unknown]", "Sorts & more", false}, // markup takes effect
    };
    // The page is compared to the letter, so a change to its markup has to be made here as well.
    // The rule appears only between two shown scripts.
    EXPECT_EQ("<html><body>\n"
              "<table width='100%'><tr><td><b>Word Count</b> - Ann<br><font color='#666666'><i>"
              "Counts words.</i></font></td><td align=right><a href='settings/0'>Settings</a><br>"
              "<a href='remove/0'>Remove</a></td></tr></table>"
              "<hr>\n"
              "<table width='100%'><tr><td><b><i>Sort</i></b> - [Unknown]<br><font color='#666666'>"
              "<i>Sorts & more</i></font></td><td align=right><a href='settings/2'>Settings</a><br>"
              "<a href='remove/2'>Remove</a></td></tr></table>"
              "</body></html>",
              InstalledScriptsHtml(scripts).utf8_string());
    // An empty list and one with nothing but removed scripts give the same bare frame, without a
    // rule.
    EXPECT_EQ("<html><body>\n</body></html>", InstalledScriptsHtml({}).utf8_string());
    EXPECT_EQ("<html><body>\n</body></html>",
              InstalledScriptsHtml({{"A", "B", "C", true}}).utf8_string());
}

TEST(InstalledScripts, RemovalDeletesTheFilesAndTheFolderWhenEmpty)
{
    TempDir root;
    const std::string folder = root.File("Tidy");
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, 0);
    WriteFileBytes(folder + "/sx_Tidy.py", "x");
    WriteFileBytes(folder + "/data.txt", "y");
    // The folder comes back without a trailing slash, in the form RemoveScriptFiles is given next.
    EXPECT_EQ(folder, ScriptFolderOf(folder + "/sx_Tidy.py").utf8_string());
    // Every file in the folder goes, not just the script: data.txt has to disappear too, or the
    // folder would not be empty and would stay.
    RemoveScriptFiles(folder);
    EXPECT_FALSE(wxFileName::DirExists(folder));

    // A subfolder keeps the folder; the files beside it still go.
    const std::string kept = root.File("Kept");
    // Here the parent folder does not exist yet either, so the flag for creating the whole path is
    // needed.
    wxFileName::Mkdir(kept + "/__pycache__", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteFileBytes(kept + "/sx_Kept.py", "x");
    RemoveScriptFiles(kept);
    EXPECT_FALSE(FileExists(kept + "/sx_Kept.py"));
    EXPECT_TRUE(wxFileName::DirExists(kept + "/__pycache__"));
}

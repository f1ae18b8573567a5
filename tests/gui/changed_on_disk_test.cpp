// Saving a file another program changed since it was opened or saved: the
// question names the file, No keeps both texts, Yes overwrites; an unchanged
// file saves without a question, for every way a document is saved.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <cstdlib>

#include <wx/utils.h>

#include "mainwindow/command_ids.h"

namespace
{

using ChangedOnDiskTest = MainWindowFixture;

// Rewrites the file from another process, as another editor or a version
// control checkout would: replaced (a new inode) or rewritten in place.
void ChangeFromOutside(const wxString& path, const std::string& bytes, bool replace)
{
    const std::string quoted = "'" + path.utf8_string() + "'";
    const std::string command = replace
        ? "printf '" + bytes + "' > " + quoted + ".tmp && mv " + quoted + ".tmp " + quoted
        : "printf '" + bytes + "' > " + quoted;
    ASSERT_EQ(0, wxExecute(wxString::FromUTF8("sh -c \"" + command + "\""), wxEXEC_SYNC));
}

ExpectMessageBox OverwriteQuestion(const wxString& path, int answer)
{
    return ExpectMessageBox("The file " + path +
                                " was changed by another program since it was opened or last "
                                "saved.\n\nDo you want to overwrite the other program's version?",
                            "Scribbix", answer);
}

} // namespace

TEST_F(ChangedOnDiskTest, SaveAsksBeforeOverwritingAnotherProgramsVersion)
{
    for (const bool replace : {false, true})
    {
        const wxString path = File(replace ? "replaced.txt" : "rewritten.txt", "mine\r\n");
        MakeWindow(path);
        TypeInto(0, "my text\n");
        ChangeFromOutside(path, "theirs", replace);

        // No: both texts stay, the document unsaved.
        wxTEST_DIALOG(Press('s', wxMOD_CONTROL), OverwriteQuestion(path, wxID_NO));
        EXPECT_EQ("theirs", ReadFileBytes(path.utf8_string())) << replace;
        EXPECT_EQ("my text\n", Doc(0).m_editor->GetValue()) << replace;
        EXPECT_TRUE(Doc(0).m_editor->IsModified()) << replace;

        // Yes overwrites; the next save of an unchanged file asks nothing.
        wxTEST_DIALOG(Press('s', wxMOD_CONTROL), OverwriteQuestion(path, wxID_YES));
        EXPECT_EQ("my text\r\n", ReadFileBytes(path.utf8_string())) << replace;
        EXPECT_FALSE(Doc(0).m_editor->IsModified()) << replace;
        TypeInto(0, "again");
        Press('s', wxMOD_CONTROL);
        EXPECT_EQ("again", ReadFileBytes(path.utf8_string())) << replace;
        DestroyWindow();
    }
}

TEST_F(ChangedOnDiskTest, SaveAllAndTheClosePromptAskToo)
{
    const wxString path = File("a.txt", "mine");
    MakeWindow(path);
    TypeInto(0, "edited");
    ChangeFromOutside(path, "theirs", true);
    wxTEST_DIALOG(Command(ID_SAVE_ALL), OverwriteQuestion(path, wxID_NO));
    EXPECT_EQ("theirs", ReadFileBytes(path.utf8_string()));
    EXPECT_TRUE(Doc(0).m_editor->IsModified());

    // The close prompt's Yes: No to the question keeps the tab open.
    wxTEST_DIALOG(Command(ID_CLOSE), UnsavedChangesPrompt(wxID_YES), OverwriteQuestion(path, wxID_NO));
    ASSERT_EQ(1u, PageCount());
    EXPECT_EQ("theirs", ReadFileBytes(path.utf8_string()));
    EXPECT_EQ("edited", Doc(0).m_editor->GetValue());
}

// The program's folders and window icons, found from where the executable is:
// here the build tree, which is laid out as an install.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "resources/pictures.h"
#include "settings/data_folders.h"

namespace
{

wxString BuildTree()
{
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.RemoveLastDir();
    return exe.GetPath();
}

} // namespace

TEST(ProgramPaths, FoldersFollowTheExecutable)
{
    const wxStandardPaths& paths = wxStandardPaths::Get();
    EXPECT_EQ(BuildTree(), paths.GetInstallPrefix());
    EXPECT_EQ(BuildTree() + "/share/scribbix", GetProgramDataFolder());
    // No lib/scribbix in the build tree: the speech library sits beside the program.
    EXPECT_EQ(BuildTree() + "/bin", paths.GetPluginsDir());
}

TEST(ProgramPaths, WindowIconsComeFromTheThemeFolder)
{
    const wxIconBundle icons = GetWindowIcons();
    ASSERT_EQ(6u, icons.GetIconCount()) << "16 to 128 pixels from share/icons/hicolor";
    EXPECT_EQ(wxSize(16, 16), icons.GetIconByIndex(0).GetSize());
    EXPECT_EQ(wxSize(128, 128), icons.GetIconByIndex(5).GetSize());
}

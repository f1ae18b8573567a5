// The program's folders: the per-user data folder follows XDG_DATA_HOME, and
// help pages lie in the doc folder of the program's data folder.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "settings/data_folders.h"

namespace
{

// Sets or clears an environment variable for the life of the object.
class EnvVar
{
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = getenv(name))
            m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(DataFolders, UserDataFolderFollowsXdgDataHome)
{
    EnvVar home("HOME", "/home/ann");
    struct Case
    {
        const char* xdgDataHome;
        const char* folder;
    } cases[] = {
        {nullptr, "/home/ann/.local/share/Scribbix"},     // the XDG default
        {"/data/ann", "/data/ann/Scribbix"},             // set by the user
        {"/data/ann/", "/data/ann/Scribbix"},            // with a trailing slash
        {"relative/path", "/home/ann/.local/share/Scribbix"}, // not absolute: ignored, as XDG says
        {"", "/home/ann/.local/share/Scribbix"},          // empty: ignored
    };
    for (const Case& c : cases)
    {
        EnvVar xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(c.folder, GetUserDataFolder()) << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
}

TEST(DataFolders, HelpPagesLieInTheDocFolderUnderTheInstallPrefix)
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    const wxString before = paths.GetInstallPrefix();
    paths.SetInstallPrefix("/opt/sx");
    EXPECT_EQ("/opt/sx/share/scribbix", GetProgramDataFolder());
    EXPECT_EQ("/opt/sx/share/scribbix/doc/contents.html", GetHelpPagePath("contents.html"));
    EXPECT_EQ("/opt/sx/share/scribbix/doc/index.html", GetHelpPagePath("index.html"));
    paths.SetInstallPrefix(before);
}

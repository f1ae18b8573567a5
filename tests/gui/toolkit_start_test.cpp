// The requests made to the toolkit before it starts are taken back once it
// has, and never override the user's own.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/toolkit_start.h"

namespace
{

std::optional<std::string> Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ToolkitStartTest, GlIsOffOnlyWhileTheToolkitStartsAndTheUsersChoiceStands)
{
    const std::optional<std::string> saved = Env("GDK_GL");
    struct Case
    {
        std::optional<std::string> user, during, after;
    };
    const Case cases[] = {
        {std::nullopt, "disable", std::nullopt},
        {"always", "always", "always"},
    };
    for (const Case& c : cases)
    {
        if (c.user)
            setenv("GDK_GL", c.user->c_str(), 1);
        else
            unsetenv("GDK_GL");
        BeforeToolkitStarts();
        EXPECT_EQ(c.during, Env("GDK_GL"));
        AfterToolkitStarted();
        EXPECT_EQ(c.after, Env("GDK_GL")) << "what a launched program inherits";
    }
    if (saved)
        setenv("GDK_GL", saved->c_str(), 1);
    else
        unsetenv("GDK_GL");
}

} // namespace

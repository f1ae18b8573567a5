// Entry point of the unit tests: wxBase only, no display; a failed wx
// assertion fails the test that set it off.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include "support/temp_dir.h"
#include "support/wx_assert.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // No test may touch the real user's files.
    TempDir home;
    setenv("HOME", home.Path().c_str(), 1);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxLog::SetActiveTarget(new wxLogStderr);
    FailTestsOnWxAsserts();
    return RUN_ALL_TESTS();
}

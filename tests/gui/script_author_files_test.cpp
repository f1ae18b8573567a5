// The stub and the stand-in of the "scribbix" module that script authors
// write and test against, held against the module's own table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "scripting/host_module.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

TEST(ScriptAuthorFiles, StubAndStandInFollowTheModulesTable)
{
    TempDir dir;
    std::string table;
    for (const CHostFunction& function : HostModuleFunctions())
        table += function.m_name + "\t" + function.m_format + "\t" + function.m_doc + "\n";
    WriteFileBytes(dir.File("table"), table);

    const std::string command = std::string("/usr/bin/python3 '") + SX_MODULE_FILES_CHECK + "' '" +
                                dir.File("table") + "' '" + SX_AUTHOR_PYTHON_DIR + "' 2>&1";
    int status = -1;
    const std::string output = Shell(command, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

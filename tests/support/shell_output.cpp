// What a shell command prints.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shell_output.h"

#include <cstdio>

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

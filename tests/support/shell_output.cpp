// What a shell command prints.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shell_output.h"

#include <cstdio>

// Runs a command line through popen and gathers its output until the pipe ends, then takes the
// wait status from pclose.
std::string Shell(const std::string& command, int* status)
{
    std::string out;
    int ended = -1;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        ended = pclose(pipe);
    }
    if (status)
        *status = ended;
    return out;
}

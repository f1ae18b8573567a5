// What a shell command prints, for tests that set up or read a file with the
// system's own tools.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The command's standard output; empty when it could not be started. Its
// wait status goes to `status` when given (-1 when it could not be started).
std::string Shell(const std::string& command, int* status = nullptr);

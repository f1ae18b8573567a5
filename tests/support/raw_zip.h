// Writes ZIP archives byte by byte, so tests can build the archives a hostile
// or broken server would send (names the toolkit's writer would clean up).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

// Stored (uncompressed) entries in the given order; a name ending in "/" is a
// folder entry.
std::string MakeRawZip(const std::vector<std::pair<std::string, std::string>>& entries);

// A script repository on 127.0.0.1 that serves what the test lays out: pages
// and archives no sound vendor would send.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "support/servers.h"

class HostileRepository : public TestServer
{
public:
    // Serves the files of `folder` (see tests/fixtures/hostile_repository.py);
    // each request's path and query is added to `log` when one is named.
    explicit HostileRepository(const std::string& folder, const std::string& log = "");

    // Lays out the home and search page.
    void SetPage(const std::string& html) const;
    // Lays out script `number`: its folder name and its archive.
    void SetScript(int number, const std::string& folderName, const std::string& archive) const;

private:
    std::string m_folder;
};

// The hostile repository's files, and the fixture server that serves them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hostile_repository.h"
#include "support/temp_dir.h"

#include <vector>

namespace
{

// Starts the fixture server over a folder and lays out, in that same folder, the pages and
// archives it serves. The folder is the child's first argument, and later calls only write files
// there.
std::vector<std::string> Arguments(const std::string& folder, const std::string& log)
{
    std::vector<std::string> args{folder};
    // With no log named, the option is left out altogether, not passed with an empty value.
    if (!log.empty())
        args.insert(args.end(), {"--request-log", log});
    return args;
}

} // namespace

HostileRepository::HostileRepository(const std::string& folder, const std::string& log)
    : TestServer("hostile_repository.py", Arguments(folder, log)), m_folder(folder)
{
}

void HostileRepository::SetPage(const std::string& html) const
{
    WriteFileBytes(m_folder + "/home.html", html);
}

void HostileRepository::SetScript(int number, const std::string& folderName,
                                  const std::string& archive) const
{
    // Script 7 becomes 7.name and 7.zip, both written unchecked and replacing what was there.
    WriteFileBytes(m_folder + "/" + std::to_string(number) + ".name", folderName);
    WriteFileBytes(m_folder + "/" + std::to_string(number) + ".zip", archive);
}

// Temporary folders and byte-exact file helpers shared by the test suites.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Gives tests temporary folders, byte-exact file access and a limit on file size. TempDir and
// FileSizeLimit act in their constructors and undo it in their destructors, so scope decides how
// long each holds. Both constructors throw on failure.
TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "sxtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    // mkdtemp has replaced the six X's in place, so only now is this the real path.
    m_path = tmpl;
}

TempDir::~TempDir()
{
    // The error code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing file inserts nothing, so it reads the same as an empty one.
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> ReadFileLines(const std::string& path)
{
    std::vector<std::string> lines;
    // "a\nb" and "a\nb\n" both give two lines; a CR before the LF stays in the line.
    std::istringstream in(ReadFileBytes(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WithCrLf(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Looks back in the input, not the output: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out += '\r';
        out += bytes[i];
    }
    return out;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing, as does a folder.
    return lstat(path.c_str(), &st) == 0;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    // Ignored before the limit drops, since the signal's default action ends the process.
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoft = limit.rlim_cur;
    // Only the soft limit moves; the hard one stays, so the destructor may raise it again.
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_oldHandler);
}

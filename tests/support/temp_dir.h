// A temporary folder that removes itself, and small file helpers for tests.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// While alive, a write past `bytes` into any file fails (EFBIG) instead of
// ending the process: a disk that fills up half-way through a write.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*m_oldHandler)(int);
    unsigned long m_oldSoft;
};

std::string ReadFileBytes(const std::string& path);
// The lines of a file, without their line ends; none for a missing file.
std::vector<std::string> ReadFileLines(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// What loading a file and saving it unchanged gives back: the same bytes,
// but for each LF that no CR comes before, which is written as CR LF.
std::string WithCrLf(const std::string& bytes);

// Whole-file reads and the safe rewrite on POSIX systems: write a temporary
// file beside the target, flush it to disk, then rename it over the target.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

wxString Reason(int err)
{
    return wxString(std::strerror(err));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file that really holds the data,
// so that the link itself survives the rename. A dangling link gives the
// path it points to, where the new file is then created.
bool ResolveLinks(std::string& path, wxString* error)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t len = readlink(path.c_str(), target.data(), target.size());
        if (len < 0)
        {
            if (error)
                *error = wxString::Format("Cannot read the link \"%s\": %s",
                                          wxString::FromUTF8(path), Reason(errno));
            return false;
        }
        target.resize(static_cast<size_t>(len));
        if (!target.empty() && target[0] != '/')
            target = FolderOf(path) + "/" + target;
        path = target;
    }
    if (error)
        *error = wxString::Format("Cannot write \"%s\": %s", wxString::FromUTF8(path),
                                  Reason(ELOOP));
    return false;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t done = write(fd, data, size);
        if (done < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0)
        {
            errno = EIO;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

mode_t DefaultMode()
{
    // The umask can only be read by setting it; put it straight back.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Whether the user may change the file. The superuser passes every
// permission check, but a file without any write bit is refused to it too:
// someone made it read-only on purpose.
bool MayWrite(const std::string& path, const struct stat& st)
{
    if (geteuid() == 0)
        return (st.st_mode & 0222) != 0;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file's own inode rewritten, for the files a new copy cannot stand in
// for: a folder the user cannot create files in, several hard links, an
// owner the user cannot give a new file. Room for the new text is claimed
// first, and a write that fails half-way puts the old bytes back.
bool WriteInPlace(const std::string& target, const wxString& shown, const char* data,
                  size_t size, wxString* error)
{
    std::string old;
    const bool haveOld = ReadWholeFile(wxString(target.c_str(), *wxConvFileName), old);
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    auto fail = [&](int err) {
        if (fd >= 0)
        {
            if (haveOld && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old.data(), old.size()))
                if (ftruncate(fd, static_cast<off_t>(old.size())) == 0)
                    fsync(fd);
            close(fd);
        }
        if (error)
            *error = wxString::Format("Cannot write \"%s\": %s", shown, Reason(err));
        return false;
    };
    if (fd < 0)
        return fail(errno);
    if (size > old.size())
    {
        const int err = posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL)
        {
            close(fd);
            if (error)
                *error = wxString::Format("Cannot write \"%s\": %s", shown, Reason(err));
            return false;
        }
    }
    if (!WriteAll(fd, data, size))
        return fail(errno);
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 || fsync(fd) != 0)
        return fail(errno);
    if (close(fd) != 0 && errno != EINTR)
    {
        if (error)
            *error = wxString::Format("Cannot write \"%s\": %s", shown, Reason(errno));
        return false;
    }
    return true;
}

// What the checks learn of the file to be written, before a byte is written.
struct CWriteTarget
{
    std::string target; // the file that holds the data, links followed
    wxString shown;     // the same as messages name it
    bool exists = false;
    struct stat original = {};
};

// The checks: a name was given, its links lead somewhere, and what is there
// is a regular file the user may write (or nothing yet).
bool CheckWriteTarget(const wxString& path, CWriteTarget& checked, wxString* error)
{
    if (path.empty())
    {
        if (error)
            *error = "No file name was given.";
        return false;
    }
    checked.target = std::string(path.fn_str());
    if (!ResolveLinks(checked.target, error))
        return false;
    checked.shown = wxString(checked.target.c_str(), *wxConvFileName);
    checked.exists = stat(checked.target.c_str(), &checked.original) == 0;
    if (!checked.exists && errno != ENOENT)
    {
        if (error)
            *error = wxString::Format("Cannot write \"%s\": %s", checked.shown, Reason(errno));
        return false;
    }
    if (checked.exists && !S_ISREG(checked.original.st_mode))
    {
        if (error)
            *error = wxString::Format("Cannot write \"%s\": it is not a regular file",
                                      checked.shown);
        return false;
    }
    if (checked.exists && !MayWrite(checked.target, checked.original))
    {
        if (error)
            *error = wxString::Format("Cannot write \"%s\": %s", checked.shown, Reason(EACCES));
        return false;
    }
    return true;
}

// The write: a copy beside the checked file renamed over it, or the file
// itself rewritten where a copy cannot stand in for it.
bool ReplaceFile(const CWriteTarget& checked, const char* bytes, size_t size, wxString* error)
{
    const std::string& target = checked.target;
    const wxString& shown = checked.shown;
    const bool exists = checked.exists;
    const struct stat& original = checked.original;
    // A new file would give the other names of the old one the old text.
    if (exists && original.st_nlink > 1)
        return WriteInPlace(target, shown, bytes, size, error);

    std::string temp = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
    {
        const int err = errno;
        if (exists && (err == EACCES || err == EPERM))
            return WriteInPlace(target, shown, bytes, size, error);
        if (error)
            *error = wxString::Format("Cannot create a temporary file beside \"%s\": %s",
                                      shown, Reason(err));
        return false;
    }

    auto fail = [&](const char* what, int err, bool open) {
        if (open)
            close(fd);
        unlink(temp.c_str());
        if (error)
            *error = wxString::Format("Cannot %s \"%s\": %s", what, shown, Reason(err));
        return false;
    };
    auto inPlace = [&](bool open) {
        if (open)
            close(fd);
        unlink(temp.c_str());
        return WriteInPlace(target, shown, bytes, size, error);
    };

    if (!WriteAll(fd, bytes, size))
        return fail("write", errno, true);
    if (fchmod(fd, exists ? (original.st_mode & 07777) : DefaultMode()) != 0)
        return fail("set the permissions of", errno, true);
    // A copy the user cannot give the file's owner and group would take the
    // file over: the old file is rewritten instead.
    if (exists && (original.st_uid != geteuid() || original.st_gid != getegid()) &&
        fchown(fd, original.st_uid, original.st_gid) != 0)
        return inPlace(true);
    if (fsync(fd) != 0)
        return fail("write", errno, true);
    if (close(fd) != 0 && errno != EINTR)
        return fail("write", errno, false);
    if (rename(temp.c_str(), target.c_str()) != 0)
    {
        // A sticky folder lets the user create files but not replace another
        // user's file.
        if (exists && (errno == EACCES || errno == EPERM))
            return inPlace(false);
        return fail("replace", errno, false);
    }

    // Make the rename itself durable; a folder that cannot be synced still
    // holds the new file, so this is no reason to fail.
    const int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const wxString& path, const void* data, size_t size, wxString* error)
{
    CWriteTarget checked;
    return CheckWriteTarget(path, checked, error) &&
           ReplaceFile(checked, static_cast<const char*>(data), size, error);
}

bool ReadWholeFile(const wxString& path, std::string& bytes, wxString* error, size_t limit)
{
    bytes.clear();
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    auto fail = [&](int err) {
        bytes.clear();
        if (error)
            *error = wxString::Format("Cannot read \"%s\": %s", path, Reason(err));
        return false;
    };
    if (fd < 0)
        return fail(errno);
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        const int err = errno;
        close(fd);
        return fail(err);
    }
    // Only regular files hold a document: a FIFO, a device or a socket would
    // block, never end, or take what someone else writes.
    if (!S_ISREG(st.st_mode))
    {
        close(fd);
        if (error)
            *error = wxString::Format("Cannot read \"%s\": not a regular file", path);
        return false;
    }
    auto tooLarge = [&] {
        close(fd);
        bytes.clear();
        if (error)
            *error = wxString::Format("Cannot read \"%s\": too large for the memory left", path);
        return false;
    };
    if (static_cast<uint64_t>(st.st_size) > limit)
        return tooLarge();
    ReserveWholeFileBuffer(bytes, static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            const int err = errno;
            close(fd);
            return fail(err);
        }
        if (got == 0)
            break;
        if (static_cast<size_t>(got) > limit - bytes.size())
            return tooLarge();
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

void ReserveWholeFileBuffer(std::string& bytes, size_t size)
{
    bytes.reserve(size);
#ifdef MADV_HUGEPAGE
    // Only whole large pages can be large; the advice is all it is, and a
    // system without them ignores it.
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = (start + bytes.capacity()) & ~(kLargePage - 1);
    if (to >= from + 2 * kLargePage)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

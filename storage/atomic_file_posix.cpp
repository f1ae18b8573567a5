// Whole-file reads and the safe rewrite on POSIX systems: write a temporary
// file beside the target, flush it to disk, then rename it over the target.
#include "storage/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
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

} // namespace

bool WriteFileAtomically(const wxString& path, const void* data, size_t size, wxString* error)
{
    if (path.empty())
    {
        if (error)
            *error = "No file name was given.";
        return false;
    }
    std::string target(path.fn_str());
    if (!ResolveLinks(target, error))
        return false;
    const wxString shown = wxString(target.c_str(), *wxConvFileName);

    struct stat original;
    const bool exists = stat(target.c_str(), &original) == 0;
    if (!exists && errno != ENOENT)
    {
        if (error)
            *error = wxString::Format("Cannot write \"%s\": %s", shown, Reason(errno));
        return false;
    }
    if (exists && !S_ISREG(original.st_mode))
    {
        if (error)
            *error = wxString::Format("Cannot write \"%s\": it is not a regular file", shown);
        return false;
    }

    std::string temp = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
    {
        if (error)
            *error = wxString::Format("Cannot create a temporary file beside \"%s\": %s",
                                      shown, Reason(errno));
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

    if (!WriteAll(fd, static_cast<const char*>(data), size))
        return fail("write", errno, true);
    if (fchmod(fd, exists ? (original.st_mode & 07777) : DefaultMode()) != 0)
        return fail("set the permissions of", errno, true);
    if (exists && (original.st_uid != geteuid() || original.st_gid != getegid()))
    {
        // Only the superuser may give a file away; anyone else keeps
        // ownership of the new copy, which is the best that can be done.
        if (fchown(fd, original.st_uid, original.st_gid) != 0)
            errno = 0;
    }
    if (fsync(fd) != 0)
        return fail("write", errno, true);
    if (close(fd) != 0 && errno != EINTR)
        return fail("write", errno, false);
    if (rename(temp.c_str(), target.c_str()) != 0)
        return fail("replace", errno, false);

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

bool ReadWholeFile(const wxString& path, std::string& bytes, wxString* error)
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
    bytes.reserve(static_cast<size_t>(st.st_size));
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
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

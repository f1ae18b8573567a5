// Whole-file reads and the safe rewrite on POSIX systems: write a temporary
// file beside the target, flush it to disk, then rename it over the target.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

// Our temporary files are named ".<name>.scribbix-<pid>@<host>.XXXXXX": the
// process that writes one, so that one a process left behind when it was
// killed mid-save can be told from one that is being written now.
const char kTempMark[] = ".scribbix-";

std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    std::string host(name);
    // Anything but the letters of a host name could pass for a separator.
    for (char& c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
            c = '_';
    return host.empty() ? "localhost" : host;
}

// The mkostemp template for a copy of `target`, beside it.
std::string TempTemplate(const std::string& target)
{
    const std::string tail = kTempMark + std::to_string(getpid()) + "@" + HostName() + ".XXXXXX";
    std::string name = NameOf(target);
    // Within the longest name a folder takes; a long name is shortened
    // between whole UTF-8 characters.
    const size_t room = NAME_MAX > tail.size() + 1 ? NAME_MAX - tail.size() - 1 : 0;
    if (name.size() > room)
    {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return FolderOf(target) + "/." + name + tail;
}

// The process id in the name of one of our temporary files written on this
// host, or 0 when the name is not one of them.
pid_t TempFileWriter(const std::string& name, const std::string& host)
{
    // ".", the name, the mark, the digits, "@", the host, "." and six characters.
    if (name.size() < 1 + sizeof kTempMark + host.size() + 8 || name[0] != '.')
        return 0;
    const size_t dot = name.size() - 7;
    if (name[dot] != '.' ||
        !std::all_of(name.begin() + long(dot) + 1, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return 0;
    const size_t at = dot - host.size() - 1;
    if (name[at] != '@' || name.compare(at + 1, host.size(), host) != 0)
        return 0;
    size_t digits = at;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    const size_t mark = sizeof kTempMark - 1;
    if (digits == at || at - digits > 9 || digits < mark + 1 ||
        name.compare(digits - mark, mark, kTempMark) != 0)
        return 0;
    return static_cast<pid_t>(std::stol(name.substr(digits, at - digits)));
}

// Removes the temporary files of ours in `folder` whose process is gone: a
// save that was killed half-way leaves its copy, maybe a big one, behind.
// Only regular files of this user, named by a process of this host that no
// longer runs; never another running editor's copy, nor this one's.
void RemoveStaleTempFiles(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::string host = HostName();
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        const pid_t writer = TempFileWriter(name, host);
        if (writer <= 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        unlinkat(fd, name.c_str(), 0);
    }
    closedir(dir);
}

// The names of a file's extended attributes (its ACL among them); none on a
// file system that has no such attributes. False when they cannot be read.
bool AttributeNames(const std::string& path, int fd, std::vector<std::string>& names)
{
    names.clear();
    for (;;)
    {
        const ssize_t size = fd >= 0 ? flistxattr(fd, nullptr, 0) : listxattr(path.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        std::string list(static_cast<size_t>(size), '\0');
        const ssize_t got = fd >= 0 ? flistxattr(fd, list.data(), list.size())
                                    : listxattr(path.c_str(), list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue; // it grew meanwhile
        if (got < 0)
            return false;
        for (size_t at = 0; at < size_t(got);)
        {
            const size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end == std::string::npos ? size_t(got) : end + 1;
        }
        return true;
    }
}

bool AttributeValue(const std::string& path, int fd, const std::string& name, std::string& value)
{
    for (;;)
    {
        const ssize_t size = fd >= 0 ? fgetxattr(fd, name.c_str(), nullptr, 0)
                                     : getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = fd >= 0 ? fgetxattr(fd, name.c_str(), value.data(), value.size())
                                    : getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        value.resize(static_cast<size_t>(got));
        return true;
    }
}

// Gives the copy `fd` the extended attributes of `original`: the user's own,
// the POSIX ACL and a security label. False when one cannot be read or
// given, or an ACL the copy got from its folder cannot be taken off it: the
// original is then rewritten instead.
bool CopyAttributes(const std::string& original, int fd)
{
    std::vector<std::string> wanted, present;
    if (!AttributeNames(original, -1, wanted) || !AttributeNames(std::string(), fd, present))
        return false;
    std::string value, own;
    for (const std::string& name : wanted)
    {
        if (!AttributeValue(original, -1, name, value))
            return false;
        // A label or ACL the copy already has from its folder needs no right to set.
        if (AttributeValue(std::string(), fd, name, own) && own == value)
            continue;
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(fd, name.c_str()) != 0 && name.compare(0, 7, "system.") == 0)
            return false;
    return true;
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
    {
        RemoveStaleTempFiles(FolderOf(target));
        return WriteInPlace(target, shown, bytes, size, error);
    }

    RemoveStaleTempFiles(FolderOf(target));
    std::string temp = TempTemplate(target);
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
    // After the owner and the permissions: a new owner drops a file's
    // capabilities, and an ACL sets the group permissions to its mask.
    if (exists && !CopyAttributes(target, fd))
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

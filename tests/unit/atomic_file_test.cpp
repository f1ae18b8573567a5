// The safe whole-file rewrite: permissions and links kept, and a failed
// write leaving the original exactly as it was with no temporary file behind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "storage/atomic_file.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

namespace
{

// Tests WriteFileAtomically and ReadWholeFile on real files in a temporary folder. A case lays out
// its files, calls one of the two functions, and then checks contents, mode, owner or inode with
// the small helpers. The inode tells the two ways of writing apart: a new number means that a copy
// took the file's place, the same number that the file was rewritten where it is. Counting the
// folder's entries afterwards shows whether a temporary file stayed behind. Some cases write from
// an unprivileged child process and are skipped when the tests do not run as root.
bool Write(const std::string& path, const std::string& bytes, wxString* error = nullptr)
{
    return WriteFileAtomically(wxString::FromUTF8(path), bytes.data(), bytes.size(), error);
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type
    // that st_mode also holds.
    return st.st_mode & 07777;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    return st.st_ino;
}

uid_t OwnerOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    return st.st_uid;
}

// The tests run as root, which passes every permission check: the cases that
// depend on permissions run in a child process that has become the
// unprivileged user "nobody" for good. The result is the child's: true when
// the write succeeded.
struct Unprivileged
{
    uid_t uid = 0;
    gid_t gid = 0;

    // False when the process is not root or the system has no user "nobody". `user` is filled in
    // only when the result is true, so a caller must skip its test on false.
    static bool Available(Unprivileged* user)
    {
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || !nobody)
            return false;
        user->uid = nobody->pw_uid;
        user->gid = nobody->pw_gid;
        return true;
    }

    // Forks so that the loss of privileges stays in the child and the test goes on as root. The
    // child answers by its exit status, since a gtest failure recorded there would be lost to the
    // parent: 0 for written, 1 for refused, 2 for privileges not dropped.
    bool Write(const std::string& path, const std::string& bytes) const
    {
        const pid_t child = fork();
        if (child == 0)
        {
            // The order matters: once the user id is given up, the process may no longer change
            // its groups. Setting the real, effective and saved ids together leaves no way back to
            // root.
            if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
                setresuid(uid, uid, uid) != 0)
                _exit(2);
            _exit(WriteFileAtomically(wxString::FromUTF8(path), bytes.data(), bytes.size()) ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// Counts links and folders as well as files. The iterator leaves out "." and "..", so an empty
// folder gives 0.
size_t EntriesIn(const std::string& folder)
{
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder);
         it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

TEST(AtomicFile, CreatesNewFileWithUsualPermissions)
{
    TempDir dir;
    // A fixed mask makes the expected mode certain: 0666 without the bits of 022 is 0644. The old
    // mask is put back before the ASSERT, which would leave the test early.
    const mode_t old = umask(022);
    wxString error;
    const bool ok = Write(dir.File("new.txt"), "hello", &error);
    umask(old);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ("hello", ReadFileBytes(dir.File("new.txt")));
    EXPECT_EQ(0644u, ModeOf(dir.File("new.txt")));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

TEST(AtomicFile, ReplaceKeepsPermissions)
{
    TempDir dir;
    for (mode_t mode : {0600, 0755, 0640})
    {
        const std::string path = dir.File("f.txt");
        // Longer than the new text, so that a tail of old bytes left behind would show in the
        // comparison below.
        WriteFileBytes(path, "old contents that are longer");
        ASSERT_EQ(0, chmod(path.c_str(), mode));
        wxString error;
        ASSERT_TRUE(Write(path, "new", &error)) << error;
        EXPECT_EQ("new", ReadFileBytes(path));
        EXPECT_EQ(mode, ModeOf(path));
    }
    // Empty contents are a valid file too.
    ASSERT_TRUE(Write(dir.File("f.txt"), ""));
    EXPECT_EQ("", ReadFileBytes(dir.File("f.txt")));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

TEST(AtomicFile, SymbolicLinksAreFollowedAndKept)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    WriteFileBytes(dir.File("sub/real.txt"), "old");
    // A relative chain: top -> sub/middle -> real.txt (relative to sub/).
    ASSERT_EQ(0, symlink("real.txt", dir.File("sub/middle").c_str()));
    ASSERT_EQ(0, symlink("sub/middle", dir.File("top").c_str()));

    wxString error;
    ASSERT_TRUE(Write(dir.File("top"), "new", &error)) << error;
    EXPECT_EQ("new", ReadFileBytes(dir.File("sub/real.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("top")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("sub/middle")));

    // A dangling link gets its target created.
    ASSERT_EQ(0, symlink(dir.File("sub/later.txt").c_str(), dir.File("dangling").c_str()));
    ASSERT_TRUE(Write(dir.File("dangling"), "made", &error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling")));
    EXPECT_EQ("made", ReadFileBytes(dir.File("sub/later.txt")));
    // These are real.txt, middle and later.txt: writing through either link left nothing else
    // beside the targets.
    EXPECT_EQ(3u, EntriesIn(dir.File("sub")));
}

TEST(AtomicFile, PathsThatCannotBeWritten)
{
    TempDir dir;
    WriteFileBytes(dir.File("plain.txt"), "x");
    std::filesystem::create_directory(dir.File("folder"));
    WriteFileBytes(dir.File("folder/inside.txt"), "keep");
    ASSERT_EQ(0, symlink("loop", dir.File("loop").c_str()));
    const std::string paths[] = {
        dir.File("missing/file.txt"),  // no such folder
        dir.File("folder"),            // a folder in the way
        dir.File("plain.txt/child"),   // a file used as a folder
        dir.File("loop"),              // a link to itself
        "",
    };
    for (const std::string& path : paths)
    {
        wxString error;
        EXPECT_FALSE(Write(path, "new", &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    EXPECT_EQ("keep", ReadFileBytes(dir.File("folder/inside.txt")));
    EXPECT_EQ(1u, EntriesIn(dir.File("folder")));
    EXPECT_EQ("x", ReadFileBytes(dir.File("plain.txt")));
    // These are plain.txt, folder and loop: the refused paths added nothing, not even the folder
    // that was missing.
    EXPECT_EQ(3u, EntriesIn(dir.Path()));
}

// A write that fails half-way (here: past the file size limit) must leave the
// original whole and remove the temporary file. Permission bits cannot make
// writes fail for root, a size limit can.
TEST(AtomicFile, FailedWriteLeavesOriginal)
{
    TempDir dir;
    const std::string path = dir.File("f.txt");
    const std::string original(100, 'o');
    WriteFileBytes(path, original);

    wxString error;
    bool ok;
    {
        // The 100000 bytes pass the limit of 4096, so the write fails with EFBIG after a part of
        // them at most. The block ends before the checks so that the limit no longer holds for
        // whatever is written from there on.
        FileSizeLimit limit(4096);
        ok = Write(path, std::string(100000, 'n'), &error);
    }

    EXPECT_FALSE(ok);
    EXPECT_NE(wxNOT_FOUND, error.Find("f.txt")) << error;
    EXPECT_EQ(original, ReadFileBytes(path));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

TEST(AtomicFile, FileWithoutWriteBitIsRefusedEvenToRoot)
{
    TempDir dir;
    const std::string path = dir.File("locked.txt");
    WriteFileBytes(path, "kept");
    // Root could open this file for writing all the same, so the refusal has to come from a look
    // at the mode bits.
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    wxString error;
    EXPECT_FALSE(Write(path, "new", &error));
    EXPECT_NE(wxNOT_FOUND, error.Find("locked.txt")) << error;
    EXPECT_EQ("kept", ReadFileBytes(path));
    EXPECT_EQ(0444u, ModeOf(path));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

TEST(AtomicFile, HardLinkedFileIsRewrittenInPlace)
{
    TempDir dir;
    const std::string path = dir.File("a.txt"), other = dir.File("b.txt");
    WriteFileBytes(path, std::string(100, 'o'));
    // Two names for one inode. Renaming a copy over `path` would leave `other` with the old text,
    // which is why both the text under `other` and the inode of `path` are checked.
    ASSERT_EQ(0, link(path.c_str(), other.c_str()));
    const ino_t inode = InodeOf(path);

    ASSERT_TRUE(Write(path, "new"));
    EXPECT_EQ("new", ReadFileBytes(other)) << "every name sees the new text";
    EXPECT_EQ(inode, InodeOf(path));
    EXPECT_EQ(2u, EntriesIn(dir.Path()));

    // Failing half-way puts the old text back.
    wxString error;
    bool ok;
    {
        FileSizeLimit limit(4096);
        ok = Write(path, std::string(100000, 'n'), &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    // Read through the other name: the text of the first write is back, so the failed one neither
    // cut it short nor left a part of its own.
    EXPECT_EQ("new", ReadFileBytes(other));
}

TEST(AtomicFile, PermissionCasesAsAnUnprivilegedUser)
{
    Unprivileged user;
    if (!Unprivileged::Available(&user))
        GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    // The unprivileged child has to pass through this folder to reach the files below it.
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    auto folder = [&](const std::string& name, uid_t owner, mode_t mode) {
        const std::string path = dir.File(name);
        std::filesystem::create_directory(path);
        EXPECT_EQ(0, chown(path.c_str(), owner, user.gid));
        // Set explicitly, because the umask may take bits from the mode that a new folder gets.
        EXPECT_EQ(0, chmod(path.c_str(), mode));
        return path;
    };
    auto file = [&](const std::string& path, uid_t owner, gid_t group, mode_t mode) {
        WriteFileBytes(path, "old text");
        EXPECT_EQ(0, chown(path.c_str(), owner, group));
        EXPECT_EQ(0, chmod(path.c_str(), mode));
        return path;
    };
    const std::string own = folder("own", user.uid, 0755);       // the user may create files
    const std::string shut = folder("shut", 0, 0755);            // the user may not

    struct Case
    {
        const char* why;
        std::string path;
        bool written;
        // A refused write expects true here as well, since an untouched file keeps its inode.
        bool sameInode;  // rewritten in place
        uid_t owner;
        mode_t mode;
    };
    // Initialising the array makes all five files before the first write. In "own" the user may
    // create and rename files, so the refusals and the in-place write there rest on the file's own
    // mode and owner. Take shared.txt: 0664 lets the user write as a member of the group, but a
    // copy made by the user would belong to the user and not to root, hence the same inode and
    // owner 0.
    const Case cases[] = {
        {"own file, own folder: a new copy replaces it", file(own + "/plain.txt", user.uid, user.gid, 0640),
         true, false, user.uid, 0640},
        {"own read-only file: refused", file(own + "/readonly.txt", user.uid, user.gid, 0444), false, true,
         user.uid, 0444},
        {"another user's file the user may not write: refused", file(own + "/others.txt", 0, 0, 0644),
         false, true, 0, 0644},
        {"writable file in a folder the user cannot write: in place",
         file(shut + "/inside.txt", user.uid, user.gid, 0600), true, true, user.uid, 0600},
        {"another user's group-writable file: in place, owner kept",
         file(own + "/shared.txt", 0, user.gid, 0664), true, true, 0, 0664},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const ino_t inode = InodeOf(c.path);
        EXPECT_EQ(c.written, user.Write(c.path, "new text"));
        EXPECT_EQ(c.written ? "new text" : "old text", ReadFileBytes(c.path));
        EXPECT_EQ(c.sameInode, inode == InodeOf(c.path));
        EXPECT_EQ(c.owner, OwnerOf(c.path));
        EXPECT_EQ(c.mode, ModeOf(c.path));
    }
    // These are plain.txt, readonly.txt, others.txt and shared.txt.
    EXPECT_EQ(4u, EntriesIn(own)) << "no temporary file left behind";
    EXPECT_EQ(1u, EntriesIn(shut));
}

TEST(AtomicFile, ReadWholeFile)
{
    TempDir dir;
    // A large file goes through a buffer that asks for large pages.
    std::string large(9 << 20, '\0');
    // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps, and the shift
    // passes over the low bits, which vary least: the first step gives 1103527590, shifted 16838
    // (0x41C6), of which the char keeps 0xC6.
    unsigned seed = 1;
    for (char& c : large)
        c = char((seed = seed * 1103515245 + 12345) >> 16);
    std::string read;
    // The length 4 is needed, as the string would otherwise end at its zero byte. That byte and
    // 0xFF show that contents are read as bytes and not as text.
    for (const std::string& bytes : {std::string("a\0b\xFF", 4), large})
    {
        WriteFileBytes(dir.File("f"), bytes);
        ASSERT_TRUE(ReadWholeFile(dir.File("f"), read));
        // Compared with == inside EXPECT_TRUE so that a mismatch prints the size and not megabytes
        // of content.
        EXPECT_TRUE(bytes == read) << bytes.size() << " bytes";
    }
    wxString error;
    // `read` still holds the large file at this point, so finding it empty afterwards shows that a
    // failed read clears it.
    EXPECT_FALSE(ReadWholeFile(dir.File("none"), read, &error));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(error.empty());
}

TEST(AtomicFile, ReadWholeFileRefusesWhatIsNoRegularFileAtOnce)
{
    // A FIFO with no writer would block open() for ever; a device never ends.
    TempDir dir;
    ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0600));
    ASSERT_EQ(0, symlink(dir.File("fifo").c_str(), dir.File("link").c_str()));
    WriteFileBytes(dir.File("f"), "text");
    ASSERT_EQ(0, symlink(dir.File("f").c_str(), dir.File("link-to-file").c_str()));
    const struct
    {
        std::string path;
        bool readable;
    } cases[] = {
        {dir.File("fifo"), false},
        {dir.File("link"), false},        // a link to a FIFO
        {"/dev/zero", false},             // a device that never ends
        {dir.Path(), false},              // a folder
        {dir.File("link-to-file"), true}, // a link to a regular file
    };
    for (const auto& c : cases)
    {
        // Not empty beforehand, so a refusal that left the old contents in place would be noticed.
        std::string read = "old";
        wxString error;
        EXPECT_EQ(c.readable, ReadWholeFile(c.path, read, &error)) << c.path;
        EXPECT_EQ(c.readable ? "text" : "", read) << c.path;
        EXPECT_EQ(c.readable, error.empty()) << c.path;
    }
}

} // namespace

namespace
{

// A file's extended attribute, or "(none)".
std::string Attribute(const std::string& path, const char* name)
{
    // A value longer than this buffer makes getxattr fail and so gives "(none)" too. The value
    // carries no zero at its end, which is why the string is built from the size.
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, size_t(size));
}

// What getfacl says of a file's entries, one line each.
std::string Acl(const std::string& path)
{
    // Without the header the output names neither file nor owner, so listings taken before and
    // after a write can be compared as they are. Error messages join the output and show in a
    // failed check.
    return Shell("getfacl --omit-header --absolute-names '" + path + "' 2>&1");
}

// Whether user attributes can be set in the folder the tests write to.
bool HasUserAttributes(const TempDir& dir)
{
    // The probe is removed again because callers count the folder's entries later.
    WriteFileBytes(dir.File("probe"), "");
    const bool has = setxattr(dir.File("probe").c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(dir.File("probe").c_str());
    return has;
}

} // namespace

TEST(AtomicFile, ReplacingKeepsExtendedAttributesAndAcl)
{
    TempDir dir;
    if (!HasUserAttributes(dir))
        GTEST_SKIP() << "the file system of " << dir.Path() << " has no user attributes";
    const std::string path = dir.File("f.txt");
    WriteFileBytes(path, "old");
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    // Both tools print nothing on success, so an empty string means that both worked; the
    // redirections bring their messages into the comparison.
    ASSERT_EQ("", Shell("setfattr -n user.tag -v keepme '" + path + "' 2>&1 && setfacl -m u:4242:rw '" +
                      path + "' 2>&1"));
    const std::string acl = Acl(path);
    ASSERT_NE(std::string::npos, acl.find("user:4242:rw-")) << acl;
    const ino_t inode = InodeOf(path);
    // The ACL turns 0640 into 0660: the mask is the union of the group's r-- and the named user's
    // rw-, and stat shows it in the group's place.
    const mode_t mode = ModeOf(path); // the group's bits are the ACL's mask now

    wxString error;
    ASSERT_TRUE(Write(path, "new", &error)) << error;
    EXPECT_EQ("new", ReadFileBytes(path));
    EXPECT_NE(inode, InodeOf(path)) << "a new copy took the file's place";
    EXPECT_EQ("keepme", Attribute(path, "user.tag"));
    EXPECT_EQ(acl, Acl(path));
    EXPECT_EQ(mode, ModeOf(path));

    // A copy made in a folder with a default ACL gets that ACL; a file that
    // had none must not gain it.
    ASSERT_EQ("", Shell("setfacl -d -m u:4343:rwx '" + dir.Path() + "' 2>&1"));
    const std::string plain = dir.File("plain.txt");
    ASSERT_EQ(0, unlink(path.c_str()));
    // A file made now takes on the folder's default ACL, which proves that the default is in
    // force. Renamed to plain.txt and stripped of its ACL, the same file then stands for one that
    // had none.
    WriteFileBytes(dir.File("made"), "");
    const std::string inherited = Acl(dir.File("made"));
    ASSERT_NE(std::string::npos, inherited.find("user:4343")) << inherited;
    ASSERT_EQ(0, rename(dir.File("made").c_str(), plain.c_str()));
    ASSERT_EQ("", Shell("setfacl -b '" + plain + "' 2>&1"));
    const std::string none = Acl(plain);
    ASSERT_TRUE(Write(plain, "new", &error)) << error;
    // Equal listings mean that the entry for user 4343 did not reach the file, though the folder
    // hands it to new files.
    EXPECT_EQ(none, Acl(plain));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

TEST(AtomicFile, AnAttributeTheCopyCannotBeGivenMakesItAnInPlaceWrite)
{
    Unprivileged user;
    if (!Unprivileged::Available(&user))
        GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    // With folder and file both the user's, a new copy could otherwise take the file's place, as
    // for plain.txt in the permission cases. The attribute alone makes the difference here.
    ASSERT_EQ(0, chown(dir.Path().c_str(), user.uid, user.gid));
    const std::string path = dir.File("marked.txt");
    WriteFileBytes(path, "old text");
    ASSERT_EQ(0, chown(path.c_str(), user.uid, user.gid));
    // Only a privileged process may set attributes of the security namespace.
    if (setxattr(path.c_str(), "security.scribbix", "mark", 4, 0) != 0)
        GTEST_SKIP() << "the file system has no security attributes";
    const ino_t inode = InodeOf(path);

    EXPECT_TRUE(user.Write(path, "new text"));
    EXPECT_EQ("new text", ReadFileBytes(path));
    EXPECT_EQ(inode, InodeOf(path));
    EXPECT_EQ("mark", Attribute(path, "security.scribbix"));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

// What a save leaves of the temporary files already in the folder: only our
// own, of this host, of a process that is gone, go.
TEST(AtomicFile, SavingRemovesOnlyTemporaryFilesOfGoneProcesses)
{
    TempDir dir;
    char host[256] = {};
    // One byte less than the array, so the zeros it was filled with still end a host name that was
    // cut.
    ASSERT_EQ(0, gethostname(host, sizeof host - 1));
    // A child that ends at once yields the pid of a process that is gone. It has to be reaped
    // first, because the pid of an unreaped child still exists.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(gone, waitpid(gone, nullptr, 0));
    const std::string dead = std::to_string(gone);
    auto temp = [&](const std::string& pid, const std::string& on) {
        return ".other.txt.scribbix-" + pid + "@" + on + ".Ab12Cd";
    };
    WriteFileBytes(dir.File("f.txt"), "old");
    WriteFileBytes(dir.File("target"), "a link's target");
    struct
    {
        const char* why;
        std::string name;
        std::function<void(const std::string&)> make;
        // Whether the entry must still be there after f.txt has been saved beside it.
        bool stays;
    } cases[] = {
        {"ours, its process gone", temp(dead, host), [](const std::string& p) { WriteFileBytes(p, "x"); },
         false},
        {"ours, of a name that has dots and digits", ".a.1.txt.scribbix-" + dead + "@" + host + ".zZ09aa",
         [](const std::string& p) { WriteFileBytes(p, "x"); }, false},
        {"this process's own", temp(std::to_string(getpid()), host),
         [](const std::string& p) { WriteFileBytes(p, "x"); }, true},
        {"a running process's", temp("1", host), [](const std::string& p) { WriteFileBytes(p, "x"); },
         true},
        {"another host's", temp(dead, std::string(host) + "x"),
         [](const std::string& p) { WriteFileBytes(p, "x"); }, true},
        {"a link", temp(dead, host),
         [&](const std::string& p) { ASSERT_EQ(0, symlink(dir.File("target").c_str(), p.c_str())); }, true},
        {"a folder", temp(dead, host), [](const std::string& p) { std::filesystem::create_directory(p); },
         true},
        {"another user's", temp(dead, host),
         [](const std::string& p) {
             WriteFileBytes(p, "x");
             ASSERT_EQ(0, chown(p.c_str(), 4242, 4242));
         },
         geteuid() == 0},
        {"without a process", ".other.txt.Ab12Cd", [](const std::string& p) { WriteFileBytes(p, "x"); },
         true},
        {"not hidden", "other.txt.scribbix-" + dead + "@" + host + ".Ab12Cd",
         [](const std::string& p) { WriteFileBytes(p, "x"); }, true},
        {"no six characters after the host", temp(dead, host) + "x",
         [](const std::string& p) { WriteFileBytes(p, "x"); }, true},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A new folder for each case, holding just f.txt and the entry under test, so the count is
        // 2 when that entry stays and 1 when it goes.
        std::filesystem::create_directory(dir.File("case"));
        const std::string folder = dir.File("case");
        WriteFileBytes(folder + "/f.txt", "old");
        c.make(folder + "/" + c.name);
        wxString error;
        ASSERT_TRUE(Write(folder + "/f.txt", "new", &error)) << error;
        // symlink_status looks at the link itself; a check that followed it would answer for the
        // target instead.
        EXPECT_EQ(c.stays, std::filesystem::symlink_status(folder + "/" + c.name).type() !=
                               std::filesystem::file_type::not_found);
        EXPECT_EQ(c.stays ? 2u : 1u, EntriesIn(folder));
        // Needed before the next round, which creates the same folder and may use the same entry
        // name.
        std::filesystem::remove_all(folder);
    }
    // Belongs to the link case: the file that the link leads to was neither removed nor changed.
    EXPECT_EQ("a link's target", ReadFileBytes(dir.File("target")));
}

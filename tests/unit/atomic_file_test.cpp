// The safe whole-file rewrite: permissions and links kept, and a failed
// write leaving the original exactly as it was with no temporary file behind.
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "storage/atomic_file.h"
#include "support/temp_dir.h"

namespace
{

bool Write(const std::string& path, const std::string& bytes, wxString* error = nullptr)
{
    return WriteFileAtomically(wxString::FromUTF8(path), bytes.data(), bytes.size(), error);
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
}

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
        FileSizeLimit limit(4096);
        ok = Write(path, std::string(100000, 'n'), &error);
    }

    EXPECT_FALSE(ok);
    EXPECT_NE(wxNOT_FOUND, error.Find("f.txt")) << error;
    EXPECT_EQ(original, ReadFileBytes(path));
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

TEST(AtomicFile, ReadWholeFile)
{
    TempDir dir;
    const std::string bytes("a\0b\xFF", 4);
    WriteFileBytes(dir.File("f"), bytes);
    std::string read;
    ASSERT_TRUE(ReadWholeFile(dir.File("f"), read));
    EXPECT_EQ(bytes, read);
    wxString error;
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
        std::string read = "old";
        wxString error;
        EXPECT_EQ(c.readable, ReadWholeFile(c.path, read, &error)) << c.path;
        EXPECT_EQ(c.readable ? "text" : "", read) << c.path;
        EXPECT_EQ(c.readable, error.empty()) << c.path;
    }
}

} // namespace

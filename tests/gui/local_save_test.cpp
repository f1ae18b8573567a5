// Saving a local file through the window: what the file keeps besides its
// text, and what an earlier save that was killed half-way left beside it.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "storage/atomic_file.h"
#include "support/shell_output.h"

namespace
{

ino_t InodeOf(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    return st.st_ino;
}

// The hidden files of a folder.
std::vector<std::string> HiddenFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.')
            names.push_back(name);
    }
    return names;
}

// A save of `bytes` to `path`, in a process of its own, that the file size
// limit stops half-way: it ends the process there as a kill would, or with
// `stays`, holds it there for good, as a save that is still going on.
pid_t StartInterruptedSave(const std::string& path, size_t bytes, bool stays)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    // Nothing of the child's may hold the test's output open.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    rlimit core = {0, 0};
    setrlimit(RLIMIT_CORE, &core);
    rlimit size = {1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &size);
    if (stays)
        signal(SIGXFSZ, [](int) {
            for (;;)
                pause();
        });
    else
        signal(SIGXFSZ, SIG_DFL);
    const std::string text(bytes, 'x');
    WriteFileAtomically(wxString::FromUTF8(path), text.data(), text.size());
    _exit(3);
}

class LocalSaveTest : public MainWindowFixture
{
protected:
    // The user types at the start of the document `path` and saves it with Ctrl+S.
    void EditAndSave(const wxString& path)
    {
        StartProgram(path);
        StartTyping();
        m_keyboard->Type("qz");
        m_keyboard->Key('s', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return !m_editor->IsModified(); }));
    }
};

} // namespace

TEST_F(LocalSaveTest, SavingKeepsExtendedAttributesAndAcl)
{
    const std::string path = File("tagged.txt", "text").utf8_string();
    if (setxattr(path.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system of " << path << " has no user attributes";
    ASSERT_EQ("", Shell("setfattr -x user.probe '" + path + "' && setfattr -n user.tag -v keepme '" + path +
                      "' && setfacl -m u:4242:rw '" + path + "' 2>&1"));
    const std::string acl = Shell("getfacl --omit-header --absolute-names '" + path + "'");
    ASSERT_NE(std::string::npos, acl.find("user:4242:rw-")) << acl;
    const ino_t inode = InodeOf(path);

    EditAndSave(path);
    EXPECT_EQ("qztext", ReadFileBytes(path));
    EXPECT_NE(inode, InodeOf(path)) << "the file was replaced by a new copy";
    EXPECT_EQ("keepme\n", Shell("getfattr --absolute-names --only-values -n user.tag '" + path + "' && echo"));
    EXPECT_EQ(acl, Shell("getfacl --omit-header --absolute-names '" + path + "'"));
}

TEST_F(LocalSaveTest, SavingRemovesWhatASaveKilledHalfWayLeft)
{
    const std::string folder = m_dir.Path();
    const std::string big = File("big.txt", "").utf8_string();
    const std::string other = File("other.txt", "").utf8_string();
    // One save still going on in another process, one killed half-way
    // (in that order: a save clears what a killed one left).
    struct CRunningSave
    {
        pid_t pid;
        ~CRunningSave()
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } running{StartInterruptedSave(other, 4 << 20, true)};
    ASSERT_TRUE(PumpUntil([&] { return HiddenFiles(folder).size() == 1; }));
    const pid_t killed = StartInterruptedSave(big, 4 << 20, false);
    int status = 0;
    ASSERT_EQ(killed, waitpid(killed, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(2u, HiddenFiles(folder).size());
    std::string left, going;
    for (const std::string& name : HiddenFiles(folder))
        (name.find(std::to_string(killed)) != std::string::npos ? left : going) = name;
    ASSERT_NE("", left) << "the temporary file names its process";
    ASSERT_NE("", going);

    const wxString path = File("edited.txt", "text");
    EditAndSave(path);
    EXPECT_EQ("qztext", ReadFileBytes(path.utf8_string()));
    EXPECT_EQ(std::vector<std::string>{going}, HiddenFiles(folder));
    EXPECT_EQ("", ReadFileBytes(big)) << "the killed save's file is as it was";
}

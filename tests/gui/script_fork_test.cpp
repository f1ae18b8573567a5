// A script that forks: its child ends where the script's call returns to the
// editor, never reaching the window's loop, and the editor goes on.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"
#include "scripting/script_engine.h"

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const pid_t s_testProcess = getpid();

// The wait status of the child `pid` once it ends, or -1 when it did not
// end in time (it is killed then).
int WaitForChild(pid_t pid)
{
    int status = 0;
    pid_t got = 0;
    PumpUntil(
        [&] {
            // A child that came back into the program ends here, failing the test.
            if (getpid() != s_testProcess)
                _exit(99);
            got = waitpid(pid, &status, WNOHANG);
            return got != 0;
        },
        10000);
    if (got == pid)
        return status;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class ScriptForkTest : public MainWindowFixture
{
protected:
    // The children the script forked so far, by where it forked them.
    std::map<std::string, pid_t> Forked() const
    {
        std::map<std::string, pid_t> children;
        for (const std::string& line : ReadFileLines(ScriptFolder("Forker") + "/forked.txt"))
        {
            const size_t space = line.find(' ');
            children[line.substr(0, space)] = pid_t(std::stol(line.substr(space + 1)));
        }
        return children;
    }
};

} // namespace

TEST_F(ScriptForkTest, AForkedChildEndsWhereTheScriptsCallReturns)
{
    WriteScriptFile("Forker", "sx_Forker.py", R"(
import os, sys, scribbix
HERE = os.path.dirname(__file__)
def fork(where):
    pid = os.fork()
    if pid:
        with open(os.path.join(HERE, 'forked.txt'), 'a') as f:
            f.write('%s %d\n' % (where, pid))
        return pid
    # The child: the window is not its own.
    try:
        scribbix.DisplayMessage('from the child')
        answer = 'shown'
    except RuntimeError as e:
        answer = str(e)
    with open(os.path.join(HERE, where + '.txt'), 'w') as f:
        f.write(answer)
    if where == 'exit':
        sys.exit(7)
    return 0
def Init():
    if fork('init') == 0:
        return 1
    scribbix.AddMenuItem('Fork\tF8', lambda: fork('menu'))
    scribbix.AddMenuItem('Fork and exit\tF9', lambda: fork('exit'))
    return 1
)");
    MakeWindow();
    ASSERT_EQ(1u, LoadedScripts().size());
    ASSERT_EQ(1u, Forked().count("init"));
    int status = WaitForChild(Forked()["init"]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    StartTyping();
    const struct
    {
        const char* where;
        int key;
        int exitStatus;
    } commands[] = {{"menu", WXK_F8, 0}, {"exit", WXK_F9, 7}};
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c.where);
        m_keyboard->Key(c.key);
        ASSERT_TRUE(PumpUntil([&] { return Forked().count(c.where) == 1; }));
        status = WaitForChild(Forked()[c.where]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitStatus) << status;
    }
    for (const char* where : {"init", "menu", "exit"})
        EXPECT_EQ("scribbix.DisplayMessage can only be called from the editor's own process, not from "
                  "a process the script forked",
                  ReadFileBytes(ScriptFolder("Forker") + "/" + where + ".txt"))
            << where;

    // The editor still takes the keys.
    m_keyboard->Type("ok");
    EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == "ok"; })) << m_editor->GetValue();
}

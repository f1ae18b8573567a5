// The script engine and the scribbix module, with script folders written
// into the test's own scripts folder and run by the real interpreter:
// loading, failures, search paths, the host functions and script menu items.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/fake_script_host.h"
#include "gui/main_window_fixture.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "scripting/script_engine.h"

namespace
{

// Every script starts with this: record() appends the repr of its value to
// out.txt in the script's folder, where the test reads it.
const char* const kScriptPrelude = R"(import os as _os
import sys
import scribbix
def record(value):
    with open(_os.path.join(_os.path.dirname(__file__), "out.txt"), "a", encoding="utf-8") as f:
        f.write(repr(value) + "\n")
)";

// One box stands for a whole load, however many scripts failed in it. It names no script: the
// folder names and reasons go to standard error, which is why the tests that expect this box also
// hold a StderrCapture.
const char* const kLoadFailed = "One or more installed scripts has an error in it.\n\nThe script(s) have been disabled";

// What the process writes to standard error while this is alive.
class StderrCapture
{
public:
    // Works on descriptor 2 and not on the stderr stream, so that writes which bypass C stdio,
    // such as those of the Python interpreter, land in the file too. The descriptor belongs to the
    // whole process, so anything another thread writes to it is captured as well.
    StderrCapture()
    {
        // Anything still buffered from before goes to the old destination, not into the capture.
        fflush(stderr);
        // The duplicate is the way back to the old destination. A value of zero or more also marks
        // the capture as running, which is what Restore() tests.
        m_saved = dup(2);
        const int fd = open(m_dir.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        // After dup2 descriptor 2 refers to the file by itself, so closing this one does not end
        // the capture.
        close(fd);
    }
    // Covers a test that leaves early through a failed ASSERT, before it has called Text().
    ~StderrCapture() { Restore(); }

    // Ends the capture before reading, so what is written later goes to the old destination and is
    // missing here. A second call returns the same file again, since Restore() then does nothing.
    std::string Text()
    {
        Restore();
        return ReadFileBytes(m_dir.File("stderr"));
    }
    // The file it goes to, readable while the capture lasts.
    std::string Path() { return m_dir.File("stderr"); }

private:
    void Restore()
    {
        // Reached on the second call, for instance when the destructor runs after Text().
        if (m_saved < 0)
            return;
        // Pushes out what the stream still holds while descriptor 2 is the file; after the switch
        // it would go to the old destination and be lost to the test.
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        // Without this mark the destructor would copy a closed descriptor number onto 2, and by
        // then that number may belong to another open file.
        m_saved = -1;
    }

    // Members are destroyed after the destructor's body, so descriptor 2 is back in its place
    // before this folder object goes.
    TempDir m_dir;
    int m_saved = -1;
};

// Searches depth first, the window itself before its children. The label has to equal the text as
// a whole; a label that merely contains it does not count.
bool ShowsText(wxWindow* window, const wxString& text)
{
    // The cast gives null for any window that is not a static text, and the search then goes on
    // into its children.
    if (auto* label = dynamic_cast<wxStaticText*>(window); label && label->GetLabel() == text)
        return true;
    for (wxWindow* child : window->GetChildren())
        if (ShowsText(child, text))
            return true;
    return false;
}

// Answers the scripts' text-entry prompt and checks its texts.
class ExpectPrompt : public wxExpectModalBase<wxTextEntryDialog, ExpectPrompt>
{
public:
    // The button is the code the prompt returns to the program. The answer is entered even with
    // wxID_CANCEL, which lets a test show that text typed before cancelling is dropped.
    ExpectPrompt(const wxString& message, const wxString& answer, int button)
        : m_message(message), m_answer(answer), m_button(button)
    {
    }

protected:
    wxString GetDefaultDescription() const override { return "prompt \"" + m_message + "\""; }

    // The checks are EXPECTs because gtest's ASSERTs need a function returning void; it also means
    // that the prompt still gets its answer after a mismatch and the script is not left waiting.
    int OnInvoked(wxTextEntryDialog* dlg) const override
    {
        EXPECT_TRUE(ShowsText(dlg, m_message)) << m_message.utf8_string();
        EXPECT_EQ("Script Prompt:", dlg->GetTitle().utf8_string());
        EXPECT_EQ("", dlg->GetValue().utf8_string()) << "the default answer is empty";
        dlg->SetValue(m_answer);
        return m_button;
    }

private:
    wxString m_message;
    wxString m_answer;
    int m_button;
};

// Script folders of the test's own scripts folder; no window of its own.
class ScriptFolderTest : public MainWindowFixture
{
protected:
    // Lies under the test's own home. The first-start test relies on the program creating this
    // folder by itself.
    std::string ScriptsFolder() const { return Home() + "/.local/share/Scribbix/scripts"; }
    // The module's name has to follow the folder's: "Foo" gets sx_Foo.py, and a folder holding
    // sx_Other.py instead is passed over by the load. The prelude goes in front, so the code can
    // use record(), scribbix, sys and _os without importing them.
    void WriteScript(const std::string& script, const std::string& code)
    {
        WriteScriptFile(script, "sx_" + script + ".py", kScriptPrelude + code);
    }

    // What the script recorded so far, one repr per line; forgotten once read.
    std::vector<std::string> Recorded(const std::string& script)
    {
        const std::string path = ScriptFolder(script) + "/out.txt";
        const std::vector<std::string> lines = ReadFileLines(path);
        // record() appends and creates the file when needed, so removing it makes the next call
        // return just what was recorded in between. Tests that start the engine twice depend on
        // this to tell the two runs apart.
        std::remove(path.c_str());
        return lines;
    }
};

// The engine alone, over a host that keeps the document in memory.
class ScriptEngineTest : public ScriptFolderTest
{
protected:
    void TearDown() override
    {
        // The interpreter ends while the base fixture is still set up, because ending it can run
        // script code: an atexit handler may still call record() or a host function.
        StopEngine();
        ScriptFolderTest::TearDown();
    }

    // A fresh host and engine, the installed scripts loaded.
    void StartEngine(int startLimitSeconds = 0)
    {
        // Must come first: assigning a new host below would destroy the old one while the old
        // engine still held its pointer.
        StopEngine();
        m_host = std::make_unique<FakeScriptHost>();
        m_engine = std::make_unique<CScriptEngine>(m_host.get());
        // Set before the load, as the limit applies to the start of the scripts that LoadScripts()
        // runs. Zero leaves the engine's own limit in place.
        if (startLimitSeconds > 0)
            m_engine->SetStartLimit(startLimitSeconds);
        m_engine->LoadScripts();
    }
    // Ends the engine as the window's end does: the interpreter with it.
    void StopEngine()
    {
        // The engine goes before the host, because it was given a bare pointer to it and scripts
        // may still call host functions while the interpreter ends.
        m_engine.reset();
        m_host.reset();
    }

    // What the host does when its Scripts menu item `id` is chosen.
    void Choose(int id) { m_engine->RunMenuCallback(id); }

    // Refers to the engine's own list, so neither the reference nor a record taken from it may be
    // used after StopEngine().
    const std::vector<std::unique_ptr<CScriptInfo>>& Loaded() const { return m_engine->m_scripts; }
    wxMenu* ScriptsMenu() const { return &m_host->m_menu; }

    // Declared before the engine so that, with members destroyed in reverse order, the host
    // outlives it even without StopEngine().
    std::unique_ptr<FakeScriptHost> m_host;
    std::unique_ptr<CScriptEngine> m_engine;
};

// The scripts run by the main window the program builds.
class ScriptWindowTest : public ScriptFolderTest
{
protected:
    const std::vector<std::unique_ptr<CScriptInfo>>& Loaded() const
    {
        return LoadedScripts();
    }

    wxMenu* ScriptsMenu() const
    {
        // The menu is looked up by its title, so these tests do not depend on its place in the
        // bar.
        wxMenuBar* bar = m_window->GetMenuBar();
        return bar->GetMenu(size_t(bar->FindMenu("Scripts")));
    }
};

// One script whose menu item 4000 runs probe.py from its folder and writes
// the repr of the probe's `result`, or the error it raised as "Type: message".
class HostFunctionTest : public ScriptWindowTest
{
protected:
    void SetUp() override
    {
        ScriptWindowTest::SetUp();
        // The script is loaded once but reads probe.py anew at each run, so a test can run many
        // probes without a new window. Each probe gets a fresh dictionary holding just scribbix,
        // so nothing is carried over from the one before, and a probe that sets no result gives
        // "None".
        WriteScript("Probe", R"(
PROBE = _os.path.join(_os.path.dirname(__file__), "probe.py")
def run():
    names = {"scribbix": scribbix}
    try:
        exec(open(PROBE, encoding="utf-8").read(), names)
        line = repr(names.get("result"))
    except Exception as e:
        line = type(e).__name__ + ": " + str(e)
    with open(PROBE + ".out", "w", encoding="utf-8") as f:
        f.write(line)
def Init():
    scribbix.AddMenuItem("Probe", run)
    return 1
)");
        MakeWindow();
        // With this one script loaded, its single item has the first script identifier, which is
        // the one Probe() sends.
        ASSERT_EQ(1u, Loaded().size());
    }

    // Writes the code, runs the menu item and returns the line the script wrote. A Python
    // exception comes back as text and not as a test failure, so that error cases can be compared
    // like results.
    std::string Probe(const std::string& code)
    {
        const std::string out = ScriptFolder("Probe") + "/probe.py.out";
        // An answer left by an earlier probe must go first, or a probe that failed to run would
        // seem to have given it.
        std::remove(out.c_str());
        WriteScriptFile("Probe", "probe.py", code);
        Command(ID_SCRIPT_MENU_FIRST);
        return FileExists(out) ? ReadFileBytes(out) : "(the probe did not run)";
    }
};

// Comparing a wxString with a narrow literal converts the literal by the current locale. Comparing
// UTF-8 bytes keeps the checks on text outside ASCII independent of it.
std::string ToUtf8Bytes(const wxString& text)
{
    return text.utf8_string();
}

} // namespace

TEST_F(ScriptWindowTest, FirstStartCreatesTheScriptsFolderQuietly)
{
    MakeWindow();
    EXPECT_TRUE(std::filesystem::is_directory(ScriptsFolder()));
    EXPECT_TRUE(Loaded().empty());
    ASSERT_EQ(1u, ScriptsMenu()->GetMenuItemCount()) << "only the Script Manager command";
    EXPECT_EQ(ID_SCRIPT_MANAGER, ScriptsMenu()->FindItemByPosition(0)->GetId());
    EXPECT_EQ(nullptr, ScriptEngine()) << "no script, no engine and no interpreter";
    // The second half needs a new start, since the scripts folder is searched when the program
    // starts.
    CloseWindow();

    // A folder without its module is no script either.
    std::filesystem::create_directory(ScriptsFolder() + "/Notes");
    std::ofstream(ScriptsFolder() + "/Notes/readme.txt") << "not a script";
    MakeWindow();
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(nullptr, ScriptEngine());
}

TEST_F(ScriptEngineTest, EachScriptFolderLoadsAndFillsItsRecord)
{
    // Foo records what it sees while it is being imported: its module name, the head of the search
    // path, the arguments and where the standard library lies. GetName returns a number on
    // purpose, to show that the record holds its str().
    WriteScript("Foo", R"(
record(__name__)
record(sys.path[:1])
record(sys.argv)
record((sys.path[1].endswith(".zip"), _os.path.basename(sys.path[3]), "/usr/lib/python3/dist-packages" in sys.path))
def Init():
    return 1
def GetName():
    return 5
def GetDescription():
    return "Zählt Wörter – schnell"
def Settings():
    pass
)");
    // True counts as success because bool is a kind of int in Python. The missing GetName and
    // GetDescription leave "[Unknown]" in the record and do not fail the load.
    WriteScript("Bar", R"(
def Init():
    return True
def GetAuthor():
    return "Ann"
Settings = "not callable"
)");
    // These two return their module name as their display name, so the record shows that a folder
    // name outside ASCII and one with a space, which no import statement could spell, were both
    // loaded.
    WriteScript("Übersetzer", "def Init():\n    return 1\ndef GetName():\n    return __name__\n");
    WriteScript("With space", "def Init():\n    return 1\ndef GetName():\n    return __name__\n");
    WriteScriptFile("Docs", "readme.txt", "only other files: not a script\n");
    // Init returns 0 here and in the hidden folder, so if either were loaded by mistake it would
    // bring up the failure message instead of passing unnoticed.
    WriteScriptFile("Misnamed", "sx_Other.py", "def Init():\n    return 0\n");
    WriteScriptFile(".hidden", "sx_.hidden.py", "def Init():\n    return 0\n");
    StartEngine(); // a failed script would show a message here, which fails the test

    // Foo, Bar, Übersetzer and "With space". It is an ASSERT because the fallback of byName below
    // takes the first record and needs the list not to be empty.
    ASSERT_EQ(4u, Loaded().size());
    // A missing name adds a failure and gives the first record, so the checks that follow can
    // still dereference the pointer.
    const auto byName = [&](const char* name) -> const CScriptInfo* {
        for (const auto& script : Loaded())
            if (ToUtf8Bytes(script->m_name) == name)
                return script.get();
        ADD_FAILURE() << "no script named " << name;
        return Loaded()[0].get();
    };
    // Called for the failure it adds when no such script is loaded; the record itself is not
    // needed.
    byName("sx_Übersetzer");
    byName("sx_With space");
    const CScriptInfo* foo = byName("5");
    const CScriptInfo* bar = byName("[Unknown]");
    EXPECT_EQ("5", foo->m_name) << "str() of what GetName returned";
    EXPECT_EQ("[Unknown]", foo->m_author);
    EXPECT_EQ("Zählt Wörter – schnell", ToUtf8Bytes(foo->m_description));
    EXPECT_NE(nullptr, foo->m_module.Get());
    EXPECT_NE(nullptr, foo->m_settings.Get());
    EXPECT_FALSE(foo->m_removed);
    EXPECT_EQ("[Unknown]", bar->m_name);
    EXPECT_EQ("Ann", bar->m_author);
    EXPECT_EQ("[Unknown]", bar->m_description);
    EXPECT_EQ(nullptr, bar->m_settings.Get()) << "Settings is not callable";

    const std::vector<std::string> lines = Recorded("Foo");
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("'sx_Foo'", lines[0]);
    EXPECT_EQ("['" + ScriptFolder("Foo") + "']", lines[1]) << "the script's folder first, not the current directory";
    EXPECT_EQ("['']", lines[2]);
    EXPECT_EQ("(True, 'lib-dynload', True)", lines[3]) << "the standard library, then the system's packages";
}

TEST_F(ScriptEngineTest, FailedScriptsGiveOneMessageAndTheOthersStayLoaded)
{
    struct Case
    {
        const char* folder;
        const char* code;
        const char* reason; // what standard error shows under the folder's name
    };
    // The cases fail at different stages: at import, at the look-up of Init, inside Init and by
    // its result. SystemExit is among them because sys.exit() must not end the editor. The text
    // 'yes' is true in Python and still fails, so success needs an integer and not mere truth.
    const Case failing[] = {
        {"ReturnsZero", "def Init():\n    return 0\n", "Init did not return"},
        {"Raises", "def Init():\n    raise ValueError('broken set-up')\n", "ValueError: broken set-up"},
        {"NoInit", "x = 1\n", "no callable Init"},
        {"InitNotCallable", "Init = 1\n", "no callable Init"},
        {"SyntaxWrong", "def Init(:\n    return 1\n", "SyntaxError"},
        {"ImportRaises", "raise RuntimeError('at import')\ndef Init():\n    return 1\n", "RuntimeError: at import"},
        {"ExitsAtImport", "sys.exit(3)\n", "SystemExit"},
        {"ReturnsText", "def Init():\n    return 'yes'\n", "Init did not return"},
        {"ReturnsNothing", "def Init():\n    pass\n", "Init did not return"},
        {"AddsThenFails", "def Init():\n    scribbix.AddMenuItem('Left behind', lambda: record('still works'))\n    return 0\n",
         "Init did not return"},
    };
    for (const Case& c : failing)
        WriteScript(c.folder, c.code);
    WriteScript("Good", "def Init():\n    return 1\n");
    WriteScript("MinusOne", "def Init():\n    return -1\n");
    // 2 ** 80 does not fit into 64 bits, so it shows that a result too large for a C integer is
    // still taken as non-zero.
    WriteScript("Huge", "def Init():\n    return 2 ** 80\n");

    StderrCapture errors;
    // A single expectation for ten failing scripts: a second box would have no answer waiting and
    // would fail the test.
    wxTEST_DIALOG(StartEngine(), ExpectMessageBox(kLoadFailed, "Message"));
    const std::string text = errors.Text();

    EXPECT_EQ(3u, Loaded().size()) << "non-zero integers, however large or negative, are success";
    for (const Case& c : failing)
    {
        SCOPED_TRACE(c.folder);
        // The folder's quoted name is found first and the reason is looked for from there on, so a
        // reason printed ahead of the name does not count.
        const size_t at = text.find(std::string("\"") + c.folder + "\"");
        ASSERT_NE(std::string::npos, at) << text;
        EXPECT_NE(std::string::npos, text.find(c.reason, at)) << text;
    }
    // What a failed script did before failing stays: its menu item works.
    ASSERT_EQ(ID_SCRIPT_MENU_FIRST, ScriptsMenu()->FindItem("Left behind"));
    // No other script here adds an item, so this one has the first identifier although its script
    // is not in the loaded list.
    Choose(ID_SCRIPT_MENU_FIRST);
    EXPECT_EQ(std::vector<std::string>{"'still works'"}, Recorded("AddsThenFails"));
}

TEST_F(ScriptEngineTest, ScriptsImportHelpersFromTheirOwnFolderOnly)
{
    // Both folders hold a helper.py; each also holds a module the other must not find.
    for (const char* name : {"Alpha", "Beta"})
    {
        const std::string other = std::string(name) == "Alpha" ? "Beta" : "Alpha";
        WriteScriptFile(name, "helper.py", std::string("WHO = '") + name + "'\n");
        WriteScriptFile(name, std::string("only_") + name + ".py", "");
        // Both scripts import a module called helper. Python keeps imported modules by name, so
        // without separation the second script would get the first one's helper and record the
        // wrong name. The records are made at import, before Init is called.
        WriteScript(name, "import helper\nrecord(helper.WHO)\n"
                          "try:\n    import only_" + other + "\n    record('found the other folder')\n"
                          "except ImportError:\n    record('own folder only')\n"
                          "def Init():\n    return 1\n");
    }
    // Nor from the folder the editor was started in.
    TempDir startedIn;
    WriteFileBytes(startedIn.File("helper.py"), "WHO = 'the current directory'\n");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current directory has to be the one with the false helper.py while the scripts load, and
    // it belongs to the whole process, so it is set back as soon as the load is done.
    std::filesystem::current_path(startedIn.Path());
    StartEngine();
    std::filesystem::current_path(before);

    EXPECT_EQ(2u, Loaded().size());
    EXPECT_EQ((std::vector<std::string>{"'Alpha'", "'own folder only'"}), Recorded("Alpha"));
    EXPECT_EQ((std::vector<std::string>{"'Beta'", "'own folder only'"}), Recorded("Beta"));
}

TEST_F(HostFunctionTest, DocumentFunctionsReachTheCurrentEditor)
{
    struct Case
    {
        const char* name;
        const char* text;  // the document before the probe
        long from, to;     // its selection
        const char* code;
        const char* result;
        const char* after; // the document after the probe
        long afterFrom, afterTo;
    };
    // Positions count characters, an emoji as one: 1 to 3 in "aé😀b" is "é😀". Replacing 2 to 10 of
    // the 18 characters by "abc" leaves 13, and the selection is 2 to 10 again, though the new
    // text ends at 5. Setting the whole text puts the caret at 0.
    const Case cases[] = {
        {"whole text", "one\ntwo", 0, 0, "result = scribbix.GetDocumentText()", "'one\\ntwo'", "one\ntwo", 0, 0},
        {"selected text", "hello world", 6, 11, "result = scribbix.GetSelectionText()", "'world'", "hello world", 6, 11},
        {"selection", "hello world", 2, 7, "result = scribbix.GetSelection()", "(2, 7)", "hello world", 2, 7},
        {"no selection gives the insertion point twice", "hello world", 4, 4, "result = scribbix.GetSelection()",
         "(4, 4)", "hello world", 4, 4},
        {"select a range", "hello world", 0, 0, "scribbix.SetSelection(1, 3)\nresult = scribbix.GetSelectionText()",
         "'el'", "hello world", 1, 3},
        {"-1, -1 selects everything", "hello", 0, 0, "scribbix.SetSelection(-1, -1)\nresult = scribbix.GetSelection()",
         "(0, 5)", "hello", 0, 5},
        {"replacing the selection keeps its positions", "0123456789ABCDEFGH", 2, 10,
         "scribbix.SetSelectionText('abc')\nresult = scribbix.GetSelection()", "(2, 10)", "01abcABCDEFGH", 2, 10},
        {"replacing with no selection inserts at the caret", "hello", 2, 2,
         "scribbix.SetSelectionText('--')\nresult = scribbix.GetDocumentText()", "'he--llo'", "he--llo", 2, 2},
        {"text outside ASCII round-trips", "x", 0, 0,
         "scribbix.SetDocumentText('Grüße, 世界 😀\\nΩ')\nresult = scribbix.GetDocumentText()", "'Grüße, 世界 😀\\nΩ'",
         "Grüße, 世界 😀\nΩ", 0, 0},
        {"selected text outside ASCII", "aé😀b", 1, 3, "result = scribbix.GetSelectionText()", "'é😀'", "aé😀b", 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_editor->ChangeValue(wxString::FromUTF8(c.text));
        // Set after the text, because replacing the text moves the caret and drops the selection.
        m_editor->SetSelection(c.from, c.to);
        EXPECT_EQ(c.result, Probe(c.code));
        EXPECT_EQ(c.after, ToUtf8Bytes(m_editor->GetValue()));
        // A start value that no case expects, so a position left unset would show up as a
        // mismatch.
        long from = -2, to = -2;
        m_editor->GetSelection(&from, &to);
        EXPECT_EQ(c.afterFrom, from);
        EXPECT_EQ(c.afterTo, to);
    }
}

TEST_F(HostFunctionTest, ArgumentErrorsNameTheFunction)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    // The expected texts start with the exception's type because the probe writes it in front of
    // the message. They cover a wrong number of arguments as well as wrong types, None and bytes
    // among them.
    const Case cases[] = {
        {"scribbix.SetSelection(1)", "TypeError: SetSelection() takes exactly 2 arguments (1 given)"},
        {"scribbix.DisplayMessage(5)", "TypeError: DisplayMessage() argument 1 must be str, not int"},
        {"scribbix.Prompt()", "TypeError: Prompt() takes exactly 1 argument (0 given)"},
        {"scribbix.SpeakText(None)", "TypeError: SpeakText() argument 1 must be str, not None"},
        {"scribbix.AddMenuItem('x')", "TypeError: AddMenuItem() takes exactly 2 arguments (1 given)"},
        {"scribbix.SetDocumentText(b'x')", "TypeError: SetDocumentText() argument 1 must be str, not bytes"},
        {"scribbix.SetSelectionText()", "TypeError: SetSelectionText() takes exactly 1 argument (0 given)"},
    };
    // Known text, so that a setter which took its bad argument after all would be noticed at the
    // end.
    m_editor->ChangeValue("kept");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.error, Probe(c.code));
    }
    EXPECT_EQ("kept", m_editor->GetValue()) << "a failed call changes nothing";
    // Functions without arguments ignore whatever they get.
    EXPECT_EQ("('1.2.0.0', 'Linux')", Probe("result = (scribbix.GetScribbixVersion(1), scribbix.GetOperatingSystem(2, 3))"));
}

TEST_F(HostFunctionTest, ModuleListsTwelveDocumentedFunctionsInOrder)
{
    // vars() lists a module's names in the order in which they were added, so this pins the order
    // of the functions as well as their documentation. Names starting with an underscore are left
    // out, since Python adds some of its own.
    EXPECT_EQ("[('DisplayMessage', 'Display a message.'), "
              "('Prompt', 'Prompts the user for a string value.'), "
              "('GetScribbixVersion', 'Gets the current version of Scribbix.'), "
              "('GetOperatingSystem', 'Gets the current operating system.'), "
              "('SpeakText', 'Speaks the specified text aloud.'), "
              "('AddMenuItem', 'Adds a menu item to the scripts menu.'), "
              "('GetDocumentText', 'Gets the text of the document.'), "
              "('SetDocumentText', 'Sets the text of the document.'), "
              "('GetSelectionText', 'Gets the selection text of the document.'), "
              "('SetSelectionText', 'Sets the selection text of the document.'), "
              "('GetSelection', 'Gets the selection of the document.'), "
              "('SetSelection', 'Sets the selection of the document.')]",
              Probe("result = [(n, f.__doc__) for n, f in vars(scribbix).items() if callable(f) and n[0] != '_']"));
    EXPECT_EQ("(None, '1.2.0.0', 'Linux')",
              Probe("result = (scribbix.__doc__, scribbix.GetScribbixVersion(), scribbix.GetOperatingSystem())"));
}

TEST_F(HostFunctionTest, SetDocumentTextRaisesNoChangeNotification)
{
    m_editor->ChangeValue("old text");
    // Moves the caret away from 0, so that finding it at 0 afterwards shows that the call put it
    // there.
    m_editor->SetInsertionPointEnd();
    int notifications = 0;
    // Counts from outside the editor; Skip() lets the event go on to the editor's other handlers,
    // so that counting changes nothing.
    m_editor->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        ++notifications;
        e.Skip();
    });
    EXPECT_EQ("None", Probe("result = scribbix.SetDocumentText('new\\ntext\\nhere')"));
    EXPECT_EQ(0, notifications);
    EXPECT_EQ(0, m_editor->GetInsertionPoint());
    // The script's text is on no disk yet, so closing the tab still asks,
    // and a screen reader is told so.
    EXPECT_TRUE(m_editor->IsModified());
    // Read through ATK, the interface a screen reader uses. The description may be null, hence the
    // empty string in the comparison below.
    const char* description =
        atk_object_get_description(gtk_widget_get_accessible(m_editor->GetConnectWidget()));
    EXPECT_STREQ("Unsaved changes", description ? description : "");
    // The question itself is the proof that the document counts as unsaved. Answering Cancel
    // neither saves nor closes it.
    wxTEST_DIALOG(Command(ID_CLOSE),
                  ExpectMessageBox("This document has unsaved changes.\n\nWould you like to save these changes?",
                                   "Warning:", wxID_CANCEL));
}

TEST_F(HostFunctionTest, NoDocumentOpenGivesEmptyResults)
{
    // Also closes the tab the fixture opened, so m_editor must not be used from here on.
    Command(ID_CLOSE_ALL);
    ASSERT_EQ(nullptr, m_window->GetCurrentEditor());
    // The setters return None and raise nothing, and GetSelection still gives a pair, so a script
    // that unpacks it works without a document too.
    EXPECT_EQ("('', '', (0, 0), None, None, None)",
              Probe("result = (scribbix.GetDocumentText(), scribbix.GetSelectionText(), scribbix.GetSelection(),\n"
                    "          scribbix.SetDocumentText('x'), scribbix.SetSelectionText('y'),\n"
                    "          scribbix.SetSelection(1, 2))"));
}

TEST_F(HostFunctionTest, MessagesAndPromptsAskTheUser)
{
    // The probe runs inside the macro because DisplayMessage returns only when its box has been
    // answered.
    wxTEST_DIALOG(EXPECT_EQ("None", Probe("result = scribbix.DisplayMessage('Grüße aus dem Skript')")),
                  ExpectMessageBox(wxString::FromUTF8("Grüße aus dem Skript"), "Script Message:"));

    struct Case
    {
        const char* name;
        const char* typed;
        int button;
        const char* result;
    };
    // The double and the trailing space show that the answer is not trimmed. The cancelled case
    // has text in the field, so its None comes from the button and not from an empty answer.
    const Case cases[] = {
        {"an answer comes back as typed", "Zoë  typed ", wxID_OK, "'Zoë  typed '"},
        {"an empty answer is None", "", wxID_OK, "None"},
        {"a cancelled prompt is None", "typed then cancelled", wxID_CANCEL, "None"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxTEST_DIALOG(EXPECT_EQ(c.result, Probe("result = scribbix.Prompt('Wie heißt du?')")),
                      ExpectPrompt(wxString::FromUTF8("Wie heißt du?"), wxString::FromUTF8(c.typed), c.button));
    }
}

TEST_F(ScriptWindowTest, SpeakTextReachesTheSpeechLibrary)
{
    // The stand-in library logs what it is asked to read.
    const std::string log = Home() + "/speech.log";
    // Set before the window is made, together with the library path below, so that both are in
    // place for whatever the program loads.
    setenv("SX_FAKE_SPEECH_LOG", log.c_str(), 1);
    CMainWindow::SetSpeechLibraryForTesting(SX_FAKE_SPEECH);
    // Both settings outlast the test, one as static state and one in the environment. Undoing them
    // in a destructor works on every way out of the test, a failed assertion included.
    struct Restore
    {
        ~Restore()
        {
            CMainWindow::SetSpeechLibraryForTesting("");
            unsetenv("SX_FAKE_SPEECH_LOG");
        }
    } restore;

    WriteScript("Talk", R"(
def Init():
    scribbix.AddMenuItem("Talk", lambda: record(scribbix.SpeakText("Grüße\naus dem Skript")))
    return 1
)");
    MakeWindow();
    Command(ID_SCRIPT_MENU_FIRST);
    EXPECT_EQ(std::vector<std::string>{"None"}, Recorded("Talk"));
    // The log shows a line break as a backslash and an n, so the spoken text stays on one line.
    // The leading space separates it from whatever the library logs ahead of it.
    const std::string spoken = " Grüße\\naus dem Skript\n";
    // The text may reach the log after SpeakText has returned, so the log is polled. Only its end
    // is compared, and the strict size check wants something logged before the text.
    EXPECT_TRUE(PumpUntil([&] {
        const std::string calls = ReadFileBytes(log);
        return calls.size() > spoken.size() && calls.compare(calls.size() - spoken.size(), spoken.size(), spoken) == 0;
    })) << ReadFileBytes(log);
}

TEST_F(ScriptWindowTest, DocumentFunctionsDuringInitSeeNoDocument)
{
    // The five results go into one tuple, so a single recorded line shows them in the order of the
    // calls.
    WriteScript("Early", R"(
def Init():
    record((scribbix.GetDocumentText(), scribbix.GetSelection(), scribbix.SetDocumentText('x'),
            scribbix.SetSelectionText('y'), scribbix.SetSelection(0, 1)))
    return 1
)");
    MakeWindow();
    EXPECT_EQ(std::vector<std::string>{"('', (0, 0), None, None, None)"}, Recorded("Early"));
    EXPECT_EQ("", m_editor->GetValue()) << "the first tab opens after the scripts ran";
}

TEST_F(ScriptEngineTest, AddMenuItemBuildsTheScriptsMenu)
{
    // Identifiers are given out to accepted items only: "Not added" uses none, so "Upper case"
    // gets 4000. The labels in the loop are refused because they lead through a plain item or have
    // an empty part, and they leave neither an item nor an empty submenu behind.
    WriteScript("Menus", R"(
def Init():
    scribbix.AddMenuItem("Not added", None)               # the separator comes all the same
    scribbix.AddMenuItem("Tools/Upper case", lambda: record("upper"))  # 4000
    scribbix.AddMenuItem("A/B/x", lambda: record("x"))                 # 4001
    scribbix.AddMenuItem("Word count", lambda: record("count"))        # 4002
    scribbix.AddMenuItem("B/y", lambda: record("y"))                   # 4003, into A/B
    scribbix.AddMenuItem("&Tools/Lower case", lambda: record("lower")) # 4004, mnemonics ignored
    for label in ("Word count/z", "Tools/", "", "Q//r", "/r"):
        scribbix.AddMenuItem(label, lambda: record("must not be added"))
    return 1
)");
    StartEngine();
    wxMenu* menu = ScriptsMenu();
    // The manager command, the separator, Tools, A and "Word count".
    ASSERT_EQ(5u, menu->GetMenuItemCount());
    EXPECT_EQ(FakeScriptHost::kManagerId, menu->FindItemByPosition(0)->GetId());
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());

    wxMenuItem* tools = menu->FindItemByPosition(2);
    ASSERT_TRUE(tools->IsSubMenu());
    EXPECT_EQ("Tools", tools->GetItemLabel());
    ASSERT_EQ(2u, tools->GetSubMenu()->GetMenuItemCount());
    EXPECT_EQ(ID_SCRIPT_MENU_FIRST, tools->GetSubMenu()->FindItemByPosition(0)->GetId());
    EXPECT_EQ("Upper case", tools->GetSubMenu()->FindItemByPosition(0)->GetItemLabel());
    EXPECT_EQ("Perform script action", tools->GetSubMenu()->FindItemByPosition(0)->GetHelp());
    EXPECT_EQ(ID_SCRIPT_MENU_FIRST + 4, tools->GetSubMenu()->FindItemByPosition(1)->GetId());

    wxMenuItem* a = menu->FindItemByPosition(3);
    ASSERT_TRUE(a->IsSubMenu());
    EXPECT_EQ("A", a->GetItemLabel());
    ASSERT_EQ(1u, a->GetSubMenu()->GetMenuItemCount()) << "B/y found the B inside A";
    wxMenu* b = a->GetSubMenu()->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(2u, b->GetMenuItemCount());
    EXPECT_EQ("x", b->FindItemByPosition(0)->GetItemLabel());
    EXPECT_EQ("y", b->FindItemByPosition(1)->GetItemLabel());
    EXPECT_EQ(ID_SCRIPT_MENU_FIRST + 3, b->FindItemByPosition(1)->GetId());

    EXPECT_EQ(ID_SCRIPT_MENU_FIRST + 2, menu->FindItemByPosition(4)->GetId());
    EXPECT_EQ("Word count", menu->FindItemByPosition(4)->GetItemLabel());

    struct Dispatch
    {
        int id;
        const char* recorded;
    };
    // Each identifier must run the callback of its own item, including the one in the nested
    // submenu. Recorded() empties the file between rounds, so each round sees just its own line.
    for (const Dispatch& d : {Dispatch{ID_SCRIPT_MENU_FIRST, "'upper'"}, Dispatch{ID_SCRIPT_MENU_FIRST + 2, "'count'"},
                              Dispatch{ID_SCRIPT_MENU_FIRST + 3, "'y'"}})
    {
        Choose(d.id);
        EXPECT_EQ(std::vector<std::string>{d.recorded}, Recorded("Menus")) << d.id;
    }
}

TEST_F(ScriptWindowTest, ScriptItemsStopBeforeTheRecentFileIdentifiers)
{
    // 4000 to 5050 are the script items' own; 5051 is the first recent file.
    // The item that finds no room tells the script so.
    WriteScript("Many", R"(
def Init():
    for k in range(1052):
        try:
            scribbix.AddMenuItem("Many/Item %d" % k, lambda k=k: record(k))
        except RuntimeError as e:
            record((k, str(e)))
    return 1
)");
    MakeWindow();
    // Positions 0 and 1 are the manager command and the separator.
    wxMenu* many = ScriptsMenu()->FindItemByPosition(2)->GetSubMenu();
    ASSERT_NE(nullptr, many);
    EXPECT_EQ(1051u, many->GetMenuItemCount());
    // 1051 items from 4000 on end at 5050, so position 1050 holds the last free identifier. The
    // loop's last round, k = 1051, is the one that is refused.
    EXPECT_EQ(ID_RECENT_FIRST - 1, many->FindItemByPosition(1050)->GetId());
    EXPECT_EQ(std::vector<std::string>{"(1051, 'scribbix.AddMenuItem: the Scripts menu has no room "
                                       "for another item (1051 items at most); \"Many/Item 1051\" "
                                       "was not added')"},
              Recorded("Many"));
    // The script binds k as a default argument, so each item keeps its own number. Without that
    // every item would record the loop's last value, and this one could not be told from the
    // others.
    Command(ID_RECENT_FIRST - 1);
    Command(ID_RECENT_FIRST);
    EXPECT_EQ(std::vector<std::string>{"1050"}, Recorded("Many")) << "the recent-file command runs no script";
}

// The host hears where a command or a Settings call begins and ends, so
// that it can make all it changes one undo step.
TEST_F(ScriptEngineTest, CommandsAndSettingsChangeTheDocumentInsideOneEdit)
{
    WriteScript("Changes", R"(
def change():
    scribbix.SetSelectionText("a")
    scribbix.SetDocumentText("b")
def Settings():
    scribbix.SetDocumentText("c")
def Init():
    scribbix.SetDocumentText("during Init")
    scribbix.AddMenuItem("Change", change)
    return 1
)");
    // Loading runs Init, whose change to the text is recorded first, outside any edit.
    StartEngine();
    ASSERT_EQ(1u, Loaded().size());
    Choose(ID_SCRIPT_MENU_FIRST);
    m_engine->ConfigureScript(0);
    // One depth for each change to the document, in order: 0 from Init, two 1s from the two calls
    // in change(), and a 1 from Settings().
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1}), m_host->m_editDepths) << "Init is no command";
    // Back at zero, so each edit that was begun has also been ended.
    EXPECT_EQ(0, m_host->m_editDepth);
    EXPECT_EQ("c", m_host->m_text);
}

TEST_F(ScriptEngineTest, TwoScriptsShareOneSubmenu)
{
    WriteScript("First", "def Init():\n    scribbix.AddMenuItem('Tools/From first', lambda: record('first'))\n"
                         "    return 1\n");
    WriteScript("Second", "def Init():\n    scribbix.AddMenuItem('Tools/From second', lambda: record('second'))\n"
                          "    return 1\n");
    StartEngine();
    wxMenu* menu = ScriptsMenu();
    ASSERT_EQ(3u, menu->GetMenuItemCount()) << "the command, one separator, one Tools";
    wxMenu* tools = menu->FindItemByPosition(2)->GetSubMenu();
    ASSERT_NE(nullptr, tools);
    EXPECT_NE(wxNOT_FOUND, tools->FindItem("From first"));
    EXPECT_NE(wxNOT_FOUND, tools->FindItem("From second"));
    // Looked up by label, as the test does not assume which of the two scripts loads first and so
    // gets the lower identifier.
    Choose(tools->FindItem("From second"));
    EXPECT_EQ(std::vector<std::string>{"'second'"}, Recorded("Second"));
}

TEST_F(ScriptWindowTest, ScriptItemsRunFromTheirKeyboardShortcuts)
{
    WriteScript("Keys", R"(
def shout():
    scribbix.SetSelectionText(scribbix.GetSelectionText().upper())
def Init():
    scribbix.AddMenuItem("Text/Upper case\tF8", shout)
    return 1
)");
    MakeWindow();
    m_editor->ChangeValue("make this loud");
    // Positions 5 to 9 are the word "this".
    m_editor->SetSelection(5, 9);
    Keyboard keys(m_editor);
    // The real key is used and not the menu command, because the accelerator written after the tab
    // in the label is what is being tested.
    keys.Key(WXK_F8);
    EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == "make THIS loud"; })) << m_editor->GetValue();
}

TEST_F(ScriptEngineTest, FailingScriptCallsReportAndTheEditorGoesOn)
{
    // leave() shows that sys.exit() in a menu item ends the call and not the editor. The pipe case
    // depends on SIGPIPE being ignored in the process: with the default action the write would
    // kill the editor before Python could raise BrokenPipeError.
    WriteScript("Crashy", R"(
def divide():
    return 1 / 0
def leave():
    sys.exit("a script asked to exit")
def write_to_closed_pipe():
    reader, writer = _os.pipe()
    _os.close(reader)
    try:
        _os.write(writer, b"lost")
    except BrokenPipeError:
        record("broken pipe")
def GetName():
    raise KeyError("no name")
def Init():
    scribbix.AddMenuItem("Divide", divide)
    scribbix.AddMenuItem("Leave", leave)
    scribbix.AddMenuItem("Pipe", write_to_closed_pipe)
    scribbix.AddMenuItem("Fine", lambda: record("fine"))
    return 1
)");
    // Started before the load because GetName already fails there. That failure brings up no
    // message box and leaves the script loaded.
    StderrCapture errors;
    StartEngine();
    ASSERT_EQ(1u, Loaded().size());
    EXPECT_EQ("[Unknown]", Loaded()[0]->m_name) << "a raising GetName";
    Choose(ID_SCRIPT_MENU_FIRST);
    Choose(ID_SCRIPT_MENU_FIRST + 1);
    Choose(ID_SCRIPT_MENU_FIRST + 2);
    // Chosen last, so its record shows that the interpreter still works after the three calls
    // before it.
    Choose(ID_SCRIPT_MENU_FIRST + 3);
    const std::string text = errors.Text();
    EXPECT_EQ((std::vector<std::string>{"'broken pipe'", "'fine'"}), Recorded("Crashy"))
        << "the editor and the script go on";
    EXPECT_NE(std::string::npos, text.find("\"Crashy\" failed in GetName")) << text;
    EXPECT_NE(std::string::npos, text.find("KeyError: 'no name'")) << text;
    EXPECT_NE(std::string::npos, text.find("ZeroDivisionError")) << text;
    EXPECT_NE(std::string::npos, text.find("a script asked to exit")) << text;
    EXPECT_NE(std::string::npos, text.find(", in divide")) << "the traceback shows where: " << text;
}

TEST_F(ScriptEngineTest, EndingTheEngineFinalisesTheInterpreter)
{
    // The atexit handler runs when the interpreter is finalised, so its record proves that this
    // happened. It also calls two host functions at that point: the text comes back empty, and
    // AddMenuItem returns None without raising.
    WriteScript("Lasting", R"(
import atexit
atexit.register(lambda: record(("finalised", scribbix.GetDocumentText(), scribbix.AddMenuItem("Late", print))))
def Init():
    scribbix.AddMenuItem("Again", lambda: record("again"))
    return 1
)");
    StartEngine();
    StopEngine();
    EXPECT_EQ(std::vector<std::string>{"('finalised', '', None)"}, Recorded("Lasting"));

    // The next start gets a fresh interpreter, the scripts and their items again.
    StartEngine();
    ASSERT_EQ(1u, Loaded().size());
    // The manager command and the separator, then the one item; nothing of the first start's menu
    // is left.
    EXPECT_EQ(2u + 1u, ScriptsMenu()->GetMenuItemCount());
    Choose(ID_SCRIPT_MENU_FIRST);
    EXPECT_EQ(std::vector<std::string>{"'again'"}, Recorded("Lasting"));
    StopEngine();
    // Exactly one line: the handler registered in the new interpreter ran once, and the one from
    // the first did not run again.
    EXPECT_EQ(std::vector<std::string>{"('finalised', '', None)"}, Recorded("Lasting"));
}

TEST_F(HostFunctionTest, CallsFromAScriptsOwnThreadFailAtOnce)
{
    // The program's thread waits in join() while the worker makes its calls, so a call that waited
    // for that thread would block. The five-second limit on the join turns such a hang into a
    // missing entry. Splitting the message at " can only" keeps just the function's name.
    const std::string result = Probe(R"(
import threading
seen = []
def worker():
    for call in (lambda: scribbix.DisplayMessage("from a thread"),
                 lambda: scribbix.GetDocumentText(),
                 lambda: scribbix.SetDocumentText("lost"),
                 lambda: scribbix.SetSelection(0, 1),
                 lambda: scribbix.AddMenuItem("Late", print)):
        try:
            call()
            seen.append("returned")
        except RuntimeError as e:
            seen.append(str(e).split(" can only")[0])
t = threading.Thread(target=worker)
t.start()
t.join(5)
result = seen
)");
    EXPECT_EQ("['scribbix.DisplayMessage', 'scribbix.GetDocumentText', "
              "'scribbix.SetDocumentText', 'scribbix.SetSelection', 'scribbix.AddMenuItem']",
              result);
    EXPECT_EQ("", m_editor->GetValue().utf8_string());
}

TEST_F(ScriptEngineTest, AStartThatNeverEndsIsInterruptedAndTheLoadGoesOn)
{
    WriteScript("Spins", "def Init():\n    while True:\n        pass\n");
    // Sleeps blocks inside a library call instead of running Python code, so the limit has to
    // break off that wait as well.
    WriteScript("Sleeps", "import time\ndef Init():\n    time.sleep(3600)\n    return 1\n");
    WriteScript("LoopsAtImport", "while True:\n    pass\n");
    // Here Init succeeds and GetName hangs: the limit covers the whole start, and the script does
    // not stay loaded.
    WriteScript("NameSpins", "def Init():\n    return 1\ndef GetName():\n    while True:\n        pass\n");
    // A signal.py of its own in a script's folder is not what interrupts it.
    WriteScript("OwnSignal", "def Init():\n    while True:\n        pass\n");
    // It loops when imported, so taking this module for Python's own signal would hang the start a
    // second time.
    WriteScriptFile("OwnSignal", "signal.py", "while True:\n    pass\n");
    WriteScript("Fine", "def Init():\n    scribbix.AddMenuItem('Fine', lambda: record('fine'))\n"
                        "    return 1\n");
    StderrCapture errors;
    const wxLongLong start = wxGetLocalTimeMillis();
    wxTEST_DIALOG(StartEngine(1), ExpectMessageBox(kLoadFailed, "Message"));
    // The limits add up to about five seconds; the rest allows for a slow machine while still
    // ruling out the hour that Sleeps asks for.
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 15000) << "five one-second limits";
    const std::string text = errors.Text();
    for (const char* folder : {"Spins", "Sleeps", "LoopsAtImport", "NameSpins", "OwnSignal"})
        EXPECT_NE(std::string::npos,
                  text.find(std::string("\"") + folder + "\" was stopped: its start took longer"))
            << text;
    // Fine is the one script left, so its item has the first identifier.
    ASSERT_EQ(1u, Loaded().size());
    Choose(ID_SCRIPT_MENU_FIRST);
    EXPECT_EQ(std::vector<std::string>{"'fine'"}, Recorded("Fine")) << "the interpreter goes on";
}

// The user may take longer than the limit to answer what a script's Init
// asks: that time does not count against its start.
TEST_F(ScriptEngineTest, TimeSpentAnsweringAScriptsStartIsNotCounted)
{
    WriteScript("Asks", "def Init():\n    scribbix.DisplayMessage('Welcome')\n"
                        "    record(scribbix.Prompt('Your name?'))\n    return 1\n");
    // Answers after a user's pause, longer than the limit.
    struct AnswerLater : wxExpectModalBase<wxMessageDialog, AnswerLater>
    {
        int OnInvoked(wxMessageDialog*) const override
        {
            // Half a second more than the one-second limit passed to StartEngine() below, so the
            // start would be cut off if the wait were counted.
            wxMilliSleep(1500);
            return wxID_OK;
        }
    };
    StderrCapture errors;
    // The expectations are met in order: the message first, answered late, then the prompt.
    wxTEST_DIALOG(StartEngine(1), AnswerLater(), AnswerPrompt("Ada"));
    EXPECT_EQ("", errors.Text());
    EXPECT_EQ(1u, Loaded().size());
    EXPECT_EQ(std::vector<std::string>{"'Ada'"}, Recorded("Asks"));
}

TEST_F(ScriptEngineTest, AThreadAScriptLeftRunningDoesNotHoldTheExit)
{
    // The thread is not a daemon, and Python waits for such threads when it ends, here for ever.
    // The list starts keeps its contents as long as the module lives, so its length tells how
    // often Init has run in the same interpreter.
    WriteScript("Lingers", R"(
import threading, time
def forever():
    while True:
        time.sleep(0.05)
starts = []
def Init():
    threading.Thread(target=forever).start()
    starts.append(len(starts) + 1)
    start = starts[-1]
    scribbix.AddMenuItem("Lingers", lambda: record(start))
    return 1
)");
    StartEngine();
    ASSERT_EQ(1u, Loaded().size());
    StderrCapture errors;
    const wxLongLong start = wxGetLocalTimeMillis();
    StopEngine();
    // Starts no later than the call to StopEngine(), so the two seconds bound the whole wait for
    // the thread.
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 2000);
    EXPECT_NE(std::string::npos, errors.Text().find("a script's thread was still running at exit"));

    // The next window still runs the scripts, and its items are its own: the
    // interpreter that was left running holds nothing of the last window's.
    StartEngine();
    EXPECT_EQ(1u, Loaded().size());
    // Again the manager command, the separator and a single item: the one from the first start has
    // not been carried over.
    EXPECT_EQ(2u + 1u, ScriptsMenu()->GetMenuItemCount());
    Choose(ID_SCRIPT_MENU_FIRST);
    // A fresh interpreter would record 1 here. The 2 shows that the module from the first start is
    // still in use and that its Init was called again.
    EXPECT_EQ(std::vector<std::string>{"2"}, Recorded("Lingers")) << "the second start's item";
}

TEST_F(ScriptEngineTest, ModulesImportedAtCallTimeComeFromTheScriptsOwnFolder)
{
    for (const char* name : {"Alpha", "Beta"})
    {
        WriteScriptFile(name, "helper.py", std::string("WHO = '") + name + "'\n");
        WriteScriptFile(name, "late.py", std::string("WHO = 'late ") + name + "'\n");
        // helper is imported while the scripts load, late for the first time inside run(), when
        // both scripts are already loaded. Importing helper again in run() checks that the name
        // still leads to the script's own module.
        WriteScript(name, "import helper\n"
                          "def run():\n"
                          "    import late\n"
                          "    import helper as again\n"
                          "    record((helper.WHO, again.WHO, late.WHO))\n"
                          "def Init():\n"
                          "    scribbix.AddMenuItem('" + std::string(name) + "', run)\n"
                          "    return 1\n");
    }
    StartEngine();
    ASSERT_EQ(2u, Loaded().size());
    // The second round runs Alpha after Beta has imported its own late.py, so a module kept under
    // a shared name would then show up in the wrong script.
    for (int round = 0; round < 2; ++round)
    {
        Choose(ScriptsMenu()->FindItem("Alpha"));
        Choose(ScriptsMenu()->FindItem("Beta"));
    }
    const std::vector<std::string> alpha(2, "('Alpha', 'Alpha', 'late Alpha')");
    const std::vector<std::string> beta(2, "('Beta', 'Beta', 'late Beta')");
    EXPECT_EQ(alpha, Recorded("Alpha"));
    EXPECT_EQ(beta, Recorded("Beta"));
}

TEST_F(ScriptWindowTest, BuiltInCommandsKeepTheirKeys)
{
    WriteScript("Grabby", "def Init():\n"
                          "    scribbix.AddMenuItem('Grab save\\tCtrl+S', lambda: record('grabbed'))\n"
                          "    scribbix.AddMenuItem('Own key\\tF8', lambda: record('own'))\n"
                          "    return 1\n");
    TempDir folder;
    const std::string path = folder.File("notes.txt");
    WriteFileBytes(path, "old");
    // The complaint about the shortcut is written while the scripts load, so the capture has to be
    // on before the window is made.
    StderrCapture errors;
    MakeWindow(wxString::FromUTF8(path));
    const std::string text = errors.Text();
    EXPECT_NE(std::string::npos,
              text.find("\"Grabby\": the shortcut Ctrl+S of its menu item \"Grab save\" belongs "
                        "to the editor's command \"Save\""))
        << text;
    // The item is found by its label without the shortcut: it stays in the menu and can be chosen,
    // but has lost the key.
    const int grab = ScriptsMenu()->FindItem("Grab save");
    ASSERT_NE(wxNOT_FOUND, grab);
    EXPECT_EQ("Grab save", ScriptsMenu()->FindItem(grab)->GetItemLabel().utf8_string());

    Keyboard keys(m_editor);
    // Puts the caret behind "old", so the typed letter makes "oldx". That text in the file proves
    // that Ctrl+S reached the editor's Save.
    keys.Key(WXK_END, wxMOD_CONTROL);
    keys.Type("x");
    Press('s', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return ReadFileBytes(path) == "oldx"; })) << ReadFileBytes(path);
    keys.Key(WXK_F8);
    // The file appears once the F8 item has run. Ctrl+S was pressed earlier, so a 'grabbed' from
    // it would stand in the same file.
    EXPECT_TRUE(PumpUntil([&] { return FileExists(ScriptFolder("Grabby") + "/out.txt"); }));
    EXPECT_EQ(std::vector<std::string>{"'own'"}, Recorded("Grabby")) << "Ctrl+S ran no script";
}

// Whatever one script command changes is one step: Ctrl+Z gives back exactly
// the text before it, Ctrl+Y the text after it, however many calls it made.
TEST_F(ScriptWindowTest, EachScriptCommandIsOneUndoStep)
{
    // number() makes one change, upper() replaces the whole text, and several() mixes four changes
    // with selections in between, so that its single undo step has to span them all.
    WriteScript("Edits", R"(
def number():
    scribbix.SetSelectionText("1. " + scribbix.GetSelectionText())
def upper():
    scribbix.SetDocumentText(scribbix.GetDocumentText().upper())
def several():
    start, end = scribbix.GetSelection()
    scribbix.SetSelectionText("[" + scribbix.GetSelectionText() + "]")
    scribbix.SetSelection(0, 0)
    scribbix.SetSelectionText(">")
    scribbix.SetDocumentText(scribbix.GetDocumentText() + "!")
    scribbix.SetSelection(1, 2)
    scribbix.SetSelectionText("Ä")
def Init():
    scribbix.AddMenuItem("Number\tF12", number)
    scribbix.AddMenuItem("Upper\tF8", upper)
    scribbix.AddMenuItem("Several\tF9", several)
    return 1
)");
    MakeWindow();
    struct Case
    {
        const char* what;
        int key;
        const char* before;
        long from, to;
        const char* after; // with the "x" typed before the command
    };
    // The last case step by step: "one twox" with 4 to 7 selected becomes "one [two]x", then ">one
    // [two]x", then ">one [two]x!", and replacing 1 to 2 gives ">Äne [two]x!". In the third, ß
    // turns into SS, so the text changes its length as well.
    const Case cases[] = {
        {"a replaced selection", WXK_F12, "apple pie\nkiwi", 0, 9, "1. apple pie\nkiwix"},
        {"the whole document set", WXK_F8, "apple pie\nkiwi", 3, 3, "APPLE PIE\nKIWIX"},
        {"text beyond ASCII set", WXK_F8, "grüße 😀 ω", 0, 0, "GRÜSSE 😀 ΩX"},
        {"selections and the document set in turn", WXK_F9, "one two", 4, 7, ">Äne [two]x!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString before = wxString::FromUTF8(c.before), after = wxString::FromUTF8(c.after);
        SetDocument(before, c.from, c.to);
        // What the user typed before is a step of its own.
        Press(WXK_END, wxMOD_CONTROL);
        Press('x');
        const wxString typed = before + "x";
        ASSERT_TRUE(PumpUntil([&] { return m_editor->GetValue() == typed; })) << m_editor->GetValue();
        // Typing at the end moved the caret, so the case's selection is set again before the
        // command reads it.
        m_editor->SetSelection(c.from, c.to);

        Press(c.key);
        const wxString& done = after;
        EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == done; })) << m_editor->GetValue();
        Press('z', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == typed; }))
            << "one Ctrl+Z gives back the text before the command: " << m_editor->GetValue();
        Press('y', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == done; }))
            << "Redo replays the whole command: " << m_editor->GetValue();
        // The first takes back the redone command, the second the typed "x". More than one step
        // for the command would leave the text short of where the case began.
        Press('z', wxMOD_CONTROL);
        Press('z', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == before; })) << m_editor->GetValue();
    }
}

// A command whose text is what it was makes no step a Ctrl+Z would spend.
TEST_F(ScriptWindowTest, AScriptCommandThatChangesNothingLeavesTheHistoryAlone)
{
    // Both setters are called with the text that is already there, so an undo step made merely
    // because a setter was called would show.
    WriteScript("Same", R"(
def same():
    scribbix.SetSelectionText(scribbix.GetSelectionText())
    scribbix.SetDocumentText(scribbix.GetDocumentText())
def Init():
    scribbix.AddMenuItem("Same\tF8", same)
    return 1
)");
    MakeWindow();
    SetDocument("kept", 4, 4);
    Press('.');
    ASSERT_TRUE(PumpUntil([&] { return m_editor->GetValue() == "kept."; }));
    // Gives the command something visible to change. The text stays the same, so the test can tell
    // that the command has run only by the selection going and the caret moving to 0.
    m_editor->SetSelection(0, 4);
    Press(WXK_F8);
    EXPECT_TRUE(PumpUntil([&] { return m_editor->GetInsertionPoint() == 0 && !m_editor->HasSelection(); }));
    // The "." is the last real change, so one Ctrl+Z must remove it. An empty step from the
    // command would use up the key press and leave "kept." standing.
    Press('z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return m_editor->GetValue() == "kept"; }))
        << "the typing before was undone: " << m_editor->GetValue();
}

// What a script prints, and the traceback of its failure, reach a pipe or a
// file when written and in that order, not at exit.
TEST_F(ScriptWindowTest, PrintsAndTracebacksAppearWhenWritten)
{
    WriteScript("Talks", R"(
def talk():
    print("printed first")
    raise ValueError("failed second")
def Init():
    scribbix.AddMenuItem("Talk\tF8", talk)
    return 1
)");
    // Both go to one file, as they go to the desktop's log.
    StderrCapture output;
    // Output buffered before the switch goes to the old standard output and not into the file.
    fflush(stdout);
    const int savedOut = dup(1);
    // Duplicating descriptor 2 makes both share one file position, so prints and tracebacks follow
    // each other in the order written. Opening the file a second time would let them overwrite
    // each other.
    dup2(2, 1);
    MakeWindow();
    Press(WXK_F8);
    std::string text;
    // Read while the program is still running, so text held back in a buffer until the interpreter
    // ends would not pass.
    const bool both = PumpUntil([&] {
        text = ReadFileBytes(output.Path());
        return text.find("failed second") != std::string::npos &&
               text.find("printed first") != std::string::npos;
    });
    fflush(stdout);
    // Put back before any check, so that gtest's own messages do not end up in the file.
    dup2(savedOut, 1);
    close(savedOut);
    EXPECT_TRUE(both) << text;
    EXPECT_LT(text.find("printed first"), text.find("Traceback")) << text;
}

// The stand-in module script authors test with does to its document what the
// editor does: the same calls on the same text and selection give the same
// results, the same text and selection after them, or the same kind of error.
TEST_F(HostFunctionTest, TheStandInModuleActsAsTheEditorDoes)
{
    struct Case
    {
        const char* text;
        long from, to;
        const char* code;
    };
    // The selections include reversed, negative and too large positions, where two implementations
    // could easily differ. The later cases pass wrong arguments, for which both must raise the
    // same type of exception.
    const Case cases[] = {
        {"hello\nworld", 1, 1, "scribbix.SetSelection(3, 1)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(2, 100)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(-1, 3)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(3, -1)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(-5, -5)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(-1, -1)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(100, 200)"},
        {"hello\nworld", 1, 1, "scribbix.SetSelection(50, 1)"},
        {"aé😀b", 0, 0, "scribbix.SetSelection(1, 3)"},
        {"abc", 1, 2, "scribbix.SetSelectionText('XYZ')"},
        {"hello", 1, 5, "scribbix.SetSelectionText('')"},
        {"hello", 2, 2, "scribbix.SetSelectionText('--')"},
        {"hello", 2, 4, "scribbix.SetDocumentText('Grüße 😀')"},
        {"hello", 2, 4, "scribbix.SetSelection(1.5, 2)"},
        {"hello", 2, 4, "scribbix.SetSelection(1)"},
        {"hello", 2, 4, "scribbix.SetDocumentText(5)"},
        {"hello", 2, 4, "scribbix.SetSelectionText(None)"},
        {"hello", 2, 4, "scribbix.AddMenuItem('x')"},
        {"hello", 2, 4, "result = (scribbix.GetScribbixVersion(1), scribbix.GetOperatingSystem())"},
    };
    // What a probe leaves: its result or error kind, then the document.
    const char* const tail = "\nresult = (result, scribbix.GetDocumentText(), scribbix.GetSelection(), "
                             "scribbix.GetSelectionText())";
    // An exception is reduced to the name of its type, so the two sides may word their messages
    // differently. CODE runs in the same names as the lines after it, which is how its result
    // reaches them.
    const std::string wrap = "try:\n    exec(CODE)\nexcept Exception as e:\n    result = type(e).__name__\n";

    TempDir dir;
    std::string program = "import sys\nsys.path.insert(0, sys.argv[1])\nimport scribbix, "
                          "scribbix_testing as sx\ncases = [\n";
    // A Python string literal of the text.
    const auto quoted = [](const std::string& text) {
        // Only line breaks and single quotes are escaped, so a case's text must hold no backslash.
        // Bytes outside ASCII pass through unchanged, as Python reads its source as UTF-8.
        std::string literal = "'";
        for (const char ch : text)
            literal += ch == '\n' ? std::string("\\n") : ch == '\'' ? std::string("\\'") : std::string(1, ch);
        return literal + "'";
    };
    std::vector<std::string> inEditor;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        m_editor->ChangeValue(wxString::FromUTF8(c.text));
        m_editor->SetSelection(c.from, c.to);
        // Sets result to None first, because most cases assign none and the lines after it read
        // the name.
        const std::string code = quoted(std::string("result = None\n") + c.code);
        // The same code, wrapper and ending go to both sides; just the place where they run
        // differs.
        inEditor.push_back(Probe("CODE = " + code + "\n" + wrap + tail));
        program += "    (" + quoted(c.text) + ", " + std::to_string(c.from) + ", " + std::to_string(c.to) +
                   ", " + code + "),\n";
    }
    // Each case starts from its own document and selection and from a fresh dictionary, as a probe
    // in the editor does. Printing the repr keeps a result on one line, because line breaks in the
    // text are escaped.
    program += "]\nfor text, start, end, CODE in cases:\n    sx.document(text, start, end)\n" +
               std::string("    names = {'scribbix': scribbix, 'CODE': CODE}\n    exec(") + "'''" + wrap +
               tail + "''', names)\n    print(repr(names['result']))\n";
    WriteFileBytes(dir.File("stand_in.py"), program);
    const std::string command = std::string("/usr/bin/python3 '") + dir.File("stand_in.py") + "' '" +
                                SX_AUTHOR_PYTHON_DIR + "' 2>&1";
    // Standard error is joined to the output, so a failure of the program itself shows in the
    // message of the count check below.
    const std::string output = Shell(command);
    std::vector<std::string> standIn;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        standIn.push_back(line);
    // Results are matched by position, so a missing or extra line would pair the wrong cases; the
    // test stops here instead.
    ASSERT_EQ(inEditor.size(), standIn.size()) << output;
    for (size_t i = 0; i < inEditor.size(); ++i)
        EXPECT_EQ(inEditor[i], standIn[i]) << cases[i].code << " on " << cases[i].text;
}

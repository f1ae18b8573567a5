// The reference service's catalogue scripts, installed as the repository
// installs them and run by the real engine from their menu items.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <filesystem>
#include <regex>

#include <wx/menu.h>

#include "scripting/host_module.h"
#include "scripting/installed_scripts.h"
#include "scripting/script_engine.h"

namespace
{

// Builds the expectation for one script message box, to be passed to wxTEST_DIALOG after any
// prompt that comes before it. The whole text and the caption are given, so a changed wording in a
// script must be changed here too.
ExpectMessageBox ScriptMessage(const char* text)
{
    return ExpectMessageBox(wxString::FromUTF8(text), "Script Message:");
}

class CatalogueScriptsTest : public MainWindowFixture
{
protected:
    // The scripts and the settings are in place before MakeWindow, because the tests pick the
    // scripts from the menu of that window without any later reload.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const std::filesystem::path scripts(GetScriptsFolder().utf8_string());
        std::filesystem::create_directories(scripts);
        // Each folder is copied under its own name. Without an overwrite option the copy throws if
        // a file is already there, so the scripts folder must not hold these scripts beforehand.
        for (const auto& folder : std::filesystem::directory_iterator(SX_SERVICE_SCRIPTS))
            std::filesystem::copy(folder.path(), scripts / folder.path().filename(),
                                  std::filesystem::copy_options::recursive);
        InstallSettings({{"AutoUpdate", 0}});
        MakeWindow();
    }

    // Chooses the Scripts menu item with this label.
    void Choose(const char* label)
    {
        wxMenuBar* bar = m_window->GetMenuBar();
        // FindItem also searches submenus, so a script's inner entry such as "Ascending" is found
        // by its bare label.
        const int id = bar->GetMenu(size_t(bar->FindMenu("Scripts")))->FindItem(label);
        // A failed assertion returns from this helper alone: the command is not sent, but the
        // calling test goes on.
        ASSERT_NE(wxNOT_FOUND, id) << label;
        Command(id);
    }

    std::string Document() const { return m_editor->GetValue().utf8_string(); }
};

} // namespace

TEST_F(CatalogueScriptsTest, EveryScriptLoadsWithItsOwnDescription)
{
    std::vector<std::string> names;
    for (const auto& script : LoadedScripts())
    {
        names.push_back(script->m_name.utf8_string());
        EXPECT_EQ("Scribbix Team", script->m_author);
        EXPECT_NE("[Unknown]", script->m_description);
    }
    // Sorted so that the order of loading does not matter. The list is compared whole, so a script
    // added to the catalogue or renamed needs its name here, in sorted place.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Change Case", "Find All Lines Containing", "Go to Line",
                                        "Insert Date and Time", "Line and Column",
                                        "Remove Trailing Blanks", "Sort Lines", "Word Count"}),
              names);
}

TEST_F(CatalogueScriptsTest, TextScriptsChangeTheDocumentOrTheSelection)
{
    // Plain ascending order is by character code, so "Banana" comes before "apple". Descending is
    // the reverse of that, not of the order that ignores case, which would give pear, Banana,
    // apple.
    SetDocument("pear\napple\nBanana");
    Choose("Ascending");
    EXPECT_EQ("Banana\napple\npear", Document());
    Choose("Ascending, Ignoring Case");
    EXPECT_EQ("apple\nBanana\npear", Document());
    Choose("Descending");
    EXPECT_EQ("pear\napple\nBanana", Document());
    // Positions 2 to 5 cover "b\na" without the line break after it; "c" and "z" lie outside the
    // selection and must stay put.
    SetDocument("c\nb\na\nz", 2, 5); // the lines "b" and "a"
    Choose("Ascending");
    EXPECT_EQ("c\na\nb\nz", Document());

    SetDocument("hello world", 0, 5);
    Choose("UPPER CASE");
    EXPECT_EQ("HELLO world", Document());
    // With nothing selected the whole document is converted. The apostrophe does not start a new
    // word, so the T of "DON'T" becomes small.
    SetDocument("DON'T stop ME", 0, 0);
    Choose("Title Case");
    EXPECT_EQ("Don't Stop Me", Document());
    EXPECT_TRUE(m_editor->IsModified()); // a changed document is not taken for saved
    Choose("lower case");
    EXPECT_EQ("don't stop me", Document());

    // Spaces and tabs both count as blanks, giving two changed lines; "c" is not counted.
    SetDocument("a  \nb\t\nc");
    wxTEST_DIALOG(Choose("Remove Trailing Blanks"),
                  ScriptMessage("Removed trailing blanks from 2 lines."));
    EXPECT_EQ("a\nb\nc", Document());
    wxTEST_DIALOG(Choose("Remove Trailing Blanks"), ScriptMessage("No line ends with blanks."));
}

TEST_F(CatalogueScriptsTest, ScriptsThatAskAndTell)
{
    // 13 characters, a line break and 4 more make 18. The 15 leaves out the two spaces and also
    // the line break.
    SetDocument("one two three\nfour");
    wxTEST_DIALOG(Choose("Word Count"),
                  ScriptMessage("The document holds:\n\n4 words\n18 characters (15 without "
                                "spaces)\n2 lines"));
    SetDocument("one two three\nfour", 4, 7);
    wxTEST_DIALOG(Choose("Word Count"),
                  ScriptMessage("The selection holds:\n\n1 words\n3 characters (3 without "
                                "spaces)\n1 lines"));

    SetDocument("Banana\napple\nmango");
    // The search ignores case, yet the message quotes the text as typed. Line numbers are those of
    // the document, so the skipped "apple" leaves 1 and 3.
    wxTEST_DIALOG(Choose("Find All Lines Containing..."), AnswerPrompt("AN"),
                  ScriptMessage("2 lines contain 'AN':\n\nLine 1: Banana\nLine 3: mango"));
    wxTEST_DIALOG(Choose("Find All Lines Containing..."), AnswerPrompt("kiwi"),
                  ScriptMessage("No line contains 'kiwi'."));
    // Just the prompt is expected: a message box after Cancel would fail the test.
    wxTEST_DIALOG(Choose("Find All Lines Containing..."), AnswerPrompt("", wxID_CANCEL));

    SetDocument("at ", 3, 3);
    Choose("Insert Date and Time");
    // regex_match must match the whole text, so this also shows that nothing follows the minutes.
    EXPECT_TRUE(std::regex_match(Document(), std::regex("at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")))
        << Document();

    // Its Settings choose the format, kept in the script's own folder.
    int index = -1;
    // ConfigureScript takes a position in this list, so the script is looked up by name rather
    // than by an assumed place.
    const auto& scripts = LoadedScripts();
    for (size_t i = 0; i < scripts.size(); ++i)
        if (scripts[i]->m_name == "Insert Date and Time")
            index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    const std::string year = wxDateTime::Now().Format("%Y").utf8_string();
    wxTEST_DIALOG(s_engine->ConfigureScript(index), AnswerPrompt("[%Y]"),
                  ScriptMessage(("Dates will look like this: [" + year + "]").c_str()));
    SetDocument("", 0, 0);
    Choose("Insert Date and Time");
    EXPECT_EQ("[" + year + "]", Document());
}

TEST_F(CatalogueScriptsTest, GoToLineMovesTheCaretAndLineAndColumnTellsWhereItIs)
{
    // The lines start at positions 0, 6, 18, 25 and 26, each line break taking one position. So
    // "2:4" is 6 + 3 = 9, and "5:5" is 26 + 4 = 30, just past the last character.
    const char* const text = "first\nsecond line\n\tthird\n\nlast";
    const struct
    {
        const char* answer;
        long caret; // -1: the caret stays where it was
        const char* message;
    } cases[] = {
        {"2", 6, nullptr},
        {"2:4", 9, nullptr},
        {" 3 : 2 ", 19, nullptr},       // spaces are allowed; a tab is one column
        {"2:99", 17, nullptr},          // a column past the end is the line's end
        {"4", 25, nullptr},             // an empty line
        {"5:5", 30, nullptr},           // the end of the text
        {"6", -1, "There is no line 6: the document has 5 lines."},
        {"0", -1, "'0' is not a line number.\n\nType a line number, or a line and a column "
                  "such as 12:5."},
        {"2:0", -1, "'2:0' is not a line number.\n\nType a line number, or a line and a "
                    "column such as 12:5."},
        {"x", -1, "'x' is not a line number.\n\nType a line number, or a line and a column "
                  "such as 12:5."},
        {"1:2:3", -1, "'1:2:3' is not a line number.\n\nType a line number, or a line and a "
                      "column such as 12:5."},
    };
    for (const auto& c : cases)
    {
        // The caret starts at 3, which is no case's target, so a caret left alone can be told from
        // one that moved.
        SetDocument(text, 3, 3);
        if (c.message)
        {
            wxTEST_DIALOG(Choose("Go to Line..."), AnswerPrompt(c.answer),
                          ScriptMessage(c.message));
        }
        else
        {
            // A valid answer brings no second dialog; one that appeared would fail here.
            wxTEST_DIALOG(Choose("Go to Line..."), AnswerPrompt(c.answer));
        }
        const long caret = c.caret < 0 ? 3 : c.caret;
        EXPECT_EQ(std::make_pair(caret, caret), Selection()) << c.answer;
        EXPECT_FALSE(m_editor->IsModified()) << c.answer;
    }
    SetDocument(text, 3, 3);
    wxTEST_DIALOG(Choose("Go to Line..."), AnswerPrompt("", wxID_CANCEL));
    EXPECT_EQ(std::make_pair(3L, 3L), Selection());

    // Where Go to Line put the caret is what Line and Column tells.
    wxTEST_DIALOG(Choose("Go to Line..."), AnswerPrompt("3:3"));
    // Relies on the caret left by the step before: "3:3" is position 20, and it must read back as
    // the same line and column.
    wxTEST_DIALOG(Choose("Line and Column"),
                  ScriptMessage("Line 3, column 3\n\nThe document has 5 lines."));
    SetDocument(text, 2, 21);
    wxTEST_DIALOG(Choose("Line and Column"),
                  ScriptMessage("The selection runs from line 1, column 3 to line 3, column 4 "
                                "(19 characters)\n\nThe document has 5 lines."));
    SetDocument("", 0, 0);
    wxTEST_DIALOG(Choose("Line and Column"),
                  ScriptMessage("Line 1, column 1\n\nThe document has 1 line."));
}

TEST_F(CatalogueScriptsTest, GoToLineBringsAFarLineIntoView)
{
    std::string text;
    for (int line = 1; line <= 3000; ++line)
        text += "line " + std::to_string(line) + "\n";
    SetDocument(wxString::FromUTF8(text), 0, 0);
    PumpEvents(100);
    wxTEST_DIALOG(Choose("Go to Line..."), AnswerPrompt("2500"));
    const long caret = m_editor->XYToPosition(0, 2499);
    EXPECT_EQ(std::make_pair(caret, caret), Selection());
    // The user sees the caret's line.
    EXPECT_TRUE(PumpUntil([&] {
        // PositionToCoords gives wxDefaultPosition for a position not in view. The check is
        // repeated while events are pumped, since the scrolling may take effect after the command
        // returns.
        const wxPoint at = m_editor->PositionToCoords(caret);
        return at != wxDefaultPosition && wxRect(m_editor->GetClientSize()).Contains(at);
    })) << m_editor->PositionToCoords(caret).y;
}

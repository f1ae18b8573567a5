// A large document fills its editor in slices after the window shows: what
// the user does meanwhile, with real keys, lands where it was done, and every
// command on the whole text first takes in the part still to come.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include "storage/text_prefetch.h"

#include <functional>
#include <vector>

namespace
{

// About 300 KB: many times the first screenful. Line k reads "line k" and a
// few words with characters outside ASCII; CR LF ends every line but the last.
std::string BigFileBytes()
{
    std::string bytes;
    for (int k = 1; k <= 6000; ++k)
    {
        bytes += "line " + std::to_string(k) + " grüße naïve café east west north south";
        if (k < 6000)
            bytes += "\r\n";
    }
    return bytes;
}

std::string Lf(const std::string& crlf)
{
    std::string out;
    for (size_t i = 0; i < crlf.size(); ++i)
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n'))
            out += crlf[i];
    return out;
}

class BigFileFillTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        InstallSettings({{"LineNumbering", 1}});
        m_bytes = BigFileBytes();
        m_path = File("big.txt", m_bytes);
        // Each load keeps the rest of its text back until the test lets it
        // go: the keys below all come while the document is still filling.
        CCustomTextCtrl::HoldFillsForTesting(true);
    }
    void TearDown() override
    {
        CCustomTextCtrl::HoldFillsForTesting(false);
        MainWindowFixture::TearDown();
    }

    // The window with the big file from the command line, keys going to it.
    void OpenFromCommandLine()
    {
        MakeWindow(m_path);
        StartTyping();
        ASSERT_TRUE(m_editor->IsFilling());
    }

    std::string Saved() const { return ReadFileBytes(m_path.utf8_string()); }
    // Where the saved bytes part from the expected ones, for a failure.
    std::string Difference(const std::string& expected) const
    {
        const std::string saved = Saved();
        size_t at = 0;
        while (at < saved.size() && at < expected.size() && saved[at] == expected[at])
            ++at;
        return std::to_string(saved.size()) + " bytes saved, " + std::to_string(expected.size()) +
               " expected, first difference at " + std::to_string(at) + ": \"" +
               saved.substr(at > 10 ? at - 10 : 0, 30) + "\"";
    }
    std::string Shown() const { return m_editor->GetValue().utf8_string(); }
    int ColumnLines() const { return m_window->GetCurrentDocument()->m_lineNumbers->GetShownLines(); }

    std::string m_bytes;
    wxString m_path;
};

// Every way of opening a file shows a first screenful at once, ending at a
// line break, with the column beside it; the rest comes in from idle time,
// not as an edit, and the column follows.
TEST_F(BigFileFillTest, FirstScreenAtOnceThenTheRestFromIdleTime)
{
    const std::vector<std::pair<const char*, std::function<void()>>> loads = {
        {"command line", [&] { MakeWindow(m_path); }},
        {"File > Open", [&] { OpenFile(m_path); }},
        {"recent list", [&] { Command(ID_RECENT_FIRST); }},
    };
    for (const auto& [name, load] : loads)
    {
        SCOPED_TRACE(name);
        if (m_window)
            while (PageCount() > 0)
                Command(ID_CLOSE);
        load();
        m_editor = m_window->GetCurrentEditor();
        ASSERT_TRUE(m_editor);
        const std::string first = Shown();
        EXPECT_TRUE(m_editor->IsFilling());
        EXPECT_GT(first.size(), 1000u);
        EXPECT_LT(first.size(), m_bytes.size() / 4);
        EXPECT_EQ('\n', first.back());
        EXPECT_EQ(0, Lf(m_bytes).compare(0, first.size(), first));
        EXPECT_EQ(m_editor->GetNumberOfLines(), ColumnLines());
        EXPECT_FALSE(m_editor->IsModified());

        m_editor->ResumeFillForTesting();
        ASSERT_TRUE(PumpUntil([&] { return !m_editor->IsFilling(); }));
        EXPECT_TRUE(Shown() == Lf(m_bytes));
        EXPECT_EQ(6000, m_editor->GetNumberOfLines());
        EXPECT_EQ(6000, ColumnLines());
        EXPECT_FALSE(m_editor->IsModified());
        EXPECT_FALSE(m_editor->CanUndo());
    }
}

// Text typed during the fill lands where it was typed: at the start, and at
// the file's end after Ctrl+End, which reaches the end of the file and not of
// what is in so far. Ctrl+S saves all of it.
TEST_F(BigFileFillTest, TypedTextLandsWhereTypedAndSaveTakesTheWholeFile)
{
    OpenFromCommandLine();
    m_keyboard->Type("ab");
    m_keyboard->Key(WXK_END, wxMOD_CONTROL);
    EXPECT_FALSE(m_editor->IsFilling());
    EXPECT_EQ(m_editor->GetLastPosition(), m_editor->GetInsertionPoint());
    m_keyboard->Type("z");
    m_keyboard->Key(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(0, m_editor->GetInsertionPoint());
    EXPECT_EQ(6000, ColumnLines());
    m_keyboard->Key('s', wxMOD_CONTROL);
    EXPECT_TRUE(Saved() == "ab" + m_bytes + "z") << Difference("ab" + m_bytes + "z");
    EXPECT_FALSE(m_editor->IsModified());
}

// The command-line document as the program reads it ahead: its first piece
// shows while the rest is still being read, and the keys, Ctrl+End and the
// save still take the whole file, in its order.
TEST_F(BigFileFillTest, FileReadAheadShowsItsFirstPieceAndSavesWhole)
{
    PrefetchTextFile(wxString::FromUTF8(m_path.utf8_string()));
    OpenFromCommandLine();
    EXPECT_LT(Shown().size(), Lf(m_bytes).size()) << "only the first piece in at once";
    EXPECT_EQ(0, Lf(m_bytes).rfind(Shown(), 0)) << "and it is the start of the file";
    m_keyboard->Type("ab");
    m_keyboard->Key(WXK_END, wxMOD_CONTROL);
    EXPECT_FALSE(m_editor->IsFilling());
    m_keyboard->Type("z");
    EXPECT_EQ("ab" + Lf(m_bytes) + "z", Shown());
    EXPECT_EQ(6000, ColumnLines());
    m_keyboard->Key('s', wxMOD_CONTROL);
    EXPECT_TRUE(Saved() == "ab" + m_bytes + "z") << Difference("ab" + m_bytes + "z");
}

// The text typed during the fill is an undo step of its own; the fill is none.
TEST_F(BigFileFillTest, TypingDuringTheFillIsItsOwnUndoStep)
{
    OpenFromCommandLine();
    m_keyboard->Type("xy");
    EXPECT_TRUE(m_editor->IsModified());
    m_editor->ResumeFillForTesting();
    ASSERT_TRUE(PumpUntil([&] { return !m_editor->IsFilling(); }));
    EXPECT_TRUE(Shown() == "xy" + Lf(m_bytes));
    m_keyboard->Key('z', wxMOD_CONTROL);
    EXPECT_TRUE(Shown() == Lf(m_bytes));
    EXPECT_FALSE(m_editor->CanUndo());
}

// Each command on the whole text, given while the document fills, works on
// all of it: the saved bytes are the file's, with what the command did.
TEST_F(BigFileFillTest, WholeTextCommandsTakeTheRestFirst)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::function<std::string(const std::string&)> expected;
    };
    const std::vector<Case> cases = {
        {"Select All, Cut, Save",
         [this] {
             m_keyboard->Key('a', wxMOD_CONTROL);
             m_keyboard->Key('x', wxMOD_CONTROL);
             m_keyboard->Key('s', wxMOD_CONTROL);
         },
         [](const std::string&) { return std::string(); }},
        {"Close, saving at the prompt",
         [this] {
             m_keyboard->Type("q");
             // With the last tab gone, no window would see the key go up.
             wxTEST_DIALOG(PressKey(WXK_F4, wxMOD_CONTROL), UnsavedChangesPrompt(wxID_YES));
         },
         [](const std::string& bytes) { return "q" + bytes; }},
        {"Save All",
         [this] {
             m_keyboard->Type("w");
             // The Save All tool, clicked.
             ClickMouse(ToolOnScreen(ID_SAVE_ALL));
             PumpEvents(50);
         },
         [](const std::string& bytes) { return "w" + bytes; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_path.utf8_string(), m_bytes);
        MakeWindow(m_path);
        StartTyping();
        ASSERT_TRUE(m_editor->IsFilling());
        c.act();
        EXPECT_TRUE(Saved() == c.expected(m_bytes)) << Difference(c.expected(m_bytes));
        DestroyWindow();
    }
}

// Find reads the whole document: a word only in the last line is found.
TEST_F(BigFileFillTest, FindReachesTheTextStillToCome)
{
    OpenFromCommandLine();
    Press('f', wxMOD_CONTROL);
    wxFindReplaceDialog* dialog = nullptr;
    for (wxWindow* child : m_window->GetChildren())
        if (auto* found = dynamic_cast<wxFindReplaceDialog*>(child))
            dialog = found;
    ASSERT_TRUE(dialog);
    wxTextCtrl* field = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (!field)
            field = dynamic_cast<wxTextCtrl*>(child);
    ASSERT_TRUE(field);
    dialog->Raise();
    ClickOn(field);
    Keyboard keys;
    keys.Type("line 6000 ");
    // Its Find button, clicked.
    wxWindow* find = dialog->FindWindow(wxID_FIND);
    ASSERT_TRUE(find);
    ClickMouse(find->GetScreenRect().GetPosition() + find->GetSize() / 2);
    long from = 0, to = 0;
    EXPECT_TRUE(PumpUntil([&] {
        m_editor->GetSelection(&from, &to);
        return from != to;
    }));
    EXPECT_EQ(m_editor->GetRange(from, to), "line 6000 ");
}

// Closing the tab or the window while the document fills stops the fill
// with it, asking nothing of an untouched document.
TEST_F(BigFileFillTest, ClosingDuringTheFillCancelsIt)
{
    OpenFromCommandLine();
    PressKey(WXK_F4, wxMOD_CONTROL);
    EXPECT_EQ(0u, PageCount());
    PumpEvents(50);

    OpenFile(m_path);
    m_editor = m_window->GetCurrentEditor();
    ASSERT_TRUE(m_editor->IsFilling());
    m_editor->ResumeFillForTesting();
    CloseWindow();
    EXPECT_TRUE(Saved() == m_bytes);
}

} // namespace

// Files that are not text, opened and saved unchanged through the main
// window: every byte comes back, only LF line ends gain their CR.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <random>

#include "storage/text_format.h"

namespace
{

using namespace std::string_literals;

using BinaryFileTest = MainWindowFixture;

std::string RandomBytes(size_t size)
{
    std::mt19937 random(24);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() % 256);
    bytes[0] = 'x';  // no byte-order mark by chance
    return bytes;
}

TEST_F(BinaryFileTest, OpenThenCtrlSGivesBackEveryByte)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int lines;  // what the editor shows, 0 for any
    };
    const Case cases[] = {
        // Once emptied the document, so that Save wrote 0 bytes.
        {"above-last-character.txt", "line 1\nline 2\n\xF4\x90\x80\x80\nline 4\n", 5},
        {"random.bin", RandomBytes(24 * 1024), 0},
        {"ls", ReadFileBytes("/bin/ls"), 0},
    };
    MakeWindow();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = File(c.name, c.bytes);
        OpenFile(path);
        CCustomTextCtrl* editor = m_window->GetCurrentEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(c.name, Label(Notebook()->GetSelection()));
        EXPECT_FALSE(editor->IsEmpty());
        if (c.lines)
        {
            EXPECT_EQ(c.lines, editor->GetNumberOfLines());
        }

        // Saved from the keyboard, as the user does, after removing the
        // file so that the save is seen to happen.
        wxRemoveFile(path);
        Keyboard(editor).Key('S', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&] { return FileExists(path.utf8_string()); }));
        EXPECT_TRUE(ReadFileBytes(path.utf8_string()) == WithCrLf(c.bytes))
            << "saved " << ReadFileBytes(path.utf8_string()).size() << " bytes of "
            << WithCrLf(c.bytes).size();
    }
}

// The decoder never hands the widget what it refuses; should it ever, the
// widget is seen to refuse (it takes nothing, and says so only on standard
// error) and the document still shows every byte.
TEST_F(BinaryFileTest, TextTheWidgetRefusesStillShowsEveryByte)
{
    MakeWindow();
    CCustomTextCtrl* editor = m_window->GetCurrentEditor();
    ASSERT_TRUE(editor);
    const std::string refused = "a\0b\xFF"s;
    editor->ChangeValue("old text");
    EXPECT_FALSE(LoadTextInto(editor, refused));
    EXPECT_TRUE(editor->IsEmpty());

    LoadTextInto(editor, refused, &KeepEveryByte);
    std::string saved;
    const std::string shown = editor->GetValue().utf8_string();
    AppendEncodedUtf8(saved, shown.data(), shown.size());
    EXPECT_TRUE(saved == refused) << "saved " << saved.size() << " bytes";
}

} // namespace

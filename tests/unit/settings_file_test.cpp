// The settings file: byte-order marks, lines kept in place, escaping, the
// CR LF format, and a failed write leaving the old file whole.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace
{

using namespace std::string_literals;

// Records what the toolkit's log is told while it lives.
class LogCapture : public wxLog
{
public:
    // SetActiveTarget returns the target that was active before, so one call both installs this
    // object and saves what the destructor must put back. The object usually lives on the stack;
    // left active, the log would go on writing to a dead object.
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<wxString> errors;

protected:
    // The text arrives already formatted and may carry a time stamp in front, so search an entry
    // for what it should contain instead of comparing it whole.
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        // In wxWidgets a graver level has a lower number, so this keeps errors and fatal errors
        // and drops warnings and information.
        if (level <= wxLOG_Error)
            errors.push_back(msg);
    }

private:
    wxLog* m_previous;
};

// Makes line ends and unprintable bytes visible, so that a failed comparison shows which byte
// differs: CR becomes \r and byte E9 becomes <E9>.
std::string Shown(const std::string& bytes)
{
    std::string out;
    // The loop variable is unsigned because a signed E9 would be widened to a negative int and
    // print as FFFFFFE9.
    for (unsigned char c : bytes)
    {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c > 0x7E)
        {
            char buf[8];
            snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

// ASCII text in UTF-16 or UTF-32 of the given byte order, after `mark`.
std::string Wide(const std::string& mark, const std::string& ascii, int width, bool bigEndian)
{
    std::string out = mark;
    for (char c : ascii)
    {
        std::string unit(width, '\0');
        // The other bytes of the unit stay zero, which is right for ASCII only. With width 2, 'W'
        // (57) becomes 57 00 in little-endian order and 00 57 in big-endian order.
        unit[bigEndian ? width - 1 : 0] = c;
        out += unit;
    }
    return out;
}

struct SettingsCase
{
    const char* name;
    std::string file;                          // the file before the run
    // Null where the file is only read and written back.
    std::function<void(wxFileConfig&)> change; // what the program does
    std::string written;                       // the file after the run
};

// The mark and line-end cases all expect exactly this text: no mark, and CR LF after each line. It
// must stay above kCases, whose initialisers use it.
const std::string kPlain = "WordWrap=1\r\nfile1=/a\r\n";

// Literals with a NUL inside need the s suffix, as a plain literal would end at the first NUL. In
// the blank-line case each lone CR is a line end of its own, so "[G]\r\rk=v" keeps its empty line
// and comes out with two CR LF pairs.
const SettingsCase kCases[] = {
    {"utf8 mark", "\xEF\xBB\xBF" + kPlain, nullptr, kPlain},
    {"utf16le mark", Wide("\xFF\xFE", kPlain, 2, false), nullptr, kPlain},
    {"utf16be mark", Wide("\xFE\xFF", kPlain, 2, true), nullptr, kPlain},
    {"utf32le mark", Wide("\xFF\xFE\0\0"s, kPlain, 4, false), nullptr, kPlain},
    {"utf32be mark", Wide("\0\0\xFE\xFF"s, kPlain, 4, true), nullptr, kPlain},
    {"lf and cr line ends", "WordWrap=1\nfile1=/a\r", nullptr, kPlain},
    {"comments and unknown keys stay in place",
     "; comment\r\n# other\r\nWordWrap=0\r\nUnknown=x\r\n[Group]\r\nk=v\r\n",
     [](wxFileConfig& c) {
         // WordWrap has a line, which is rewritten where it stands. AutoUpdate has none and goes
         // after the last top-level key, Unknown, and before [Group]; at the end of the file it
         // would belong to that group.
         c.Write("WordWrap", 1L);
         c.Write("AutoUpdate", 0L);
     },
     "; comment\r\n# other\r\nWordWrap=1\r\nUnknown=x\r\nAutoUpdate=0\r\n[Group]\r\nk=v\r\n"},
    {"blank lines stay in place", "\r\n; c\r\n\r\nWordWrap=1\n\n[G]\r\rk=v\r\n\r\n", nullptr,
     "\r\n; c\r\n\r\nWordWrap=1\r\n\r\n[G]\r\n\r\nk=v\r\n\r\n"},
    {"new key first when no key line", "; only\r\n[Group]\r\nk=v\r\n",
     [](wxFileConfig& c) { c.Write("TextLabels", 1L); },
     "TextLabels=1\r\n; only\r\n[Group]\r\nk=v\r\n"},
    {"bytes that are not utf-8 survive", "x=\xFF\xFE\r\n; caf\xE9\r\nq=\xC3\xA9\r\n", nullptr,
     "x=\xFF\xFE\r\n; caf\xE9\r\nq=\xC3\xA9\r\n"},
    // A NUL must not cut its line short or join it to the next one.
    {"nul and 01 bytes survive", "k=a\0b\r\n; \x01\x02\r\nz=1\r\n"s, nullptr,
     "k=a\0b\r\n; \x01\x02\r\nz=1\r\n"s},
    {"escaping", "",
     [](wxFileConfig& c) {
         // Three rules, one per key: a backslash is doubled, a leading space puts the value in
         // quotes with the inner quotes escaped, and a tab becomes \t.
         c.Write("file1", wxString("C:\\dir\\a.txt"));
         c.Write("file2", wxString(" lead \"q\""));
         c.Write("file3", wxString("tab\there"));
     },
     "file1=C:\\\\dir\\\\a.txt\r\nfile2=\" lead \\\"q\\\"\"\r\nfile3=tab\\there\r\n"},
    {"nine empty recent files", "",
     [](wxFileConfig& c) {
         // An empty value still gets its line, and new keys keep the order in which they were
         // written.
         for (int i = 1; i <= 9; ++i)
             c.Write(wxString::Format("file%d", i), wxString());
     },
     "file1=\r\nfile2=\r\nfile3=\r\nfile4=\r\nfile5=\r\nfile6=\r\nfile7=\r\nfile8=\r\nfile9=\r\n"},
};

class SettingsCases : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(SettingsCases, ReadChangeWrite)
{
    const SettingsCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("scribbix.conf");
    WriteFileBytes(path, c.file);
    auto config = ReadSettings(path);
    ASSERT_TRUE(config);
    if (c.change)
        c.change(*config);
    ASSERT_TRUE(WriteSettings(*config, path));
    EXPECT_EQ(Shown(c.written), Shown(ReadFileBytes(path)));

    // What was written reads back as the same store.
    auto again = ReadSettings(path);
    // No change is made this time, so any difference would mean that reading and writing do not
    // undo each other, for example by escaping twice.
    ASSERT_TRUE(WriteSettings(*again, path));
    EXPECT_EQ(Shown(c.written), Shown(ReadFileBytes(path)));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SettingsCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "utf8 mark" becomes "utf8_mark". Case names must still differ after
                             // this replacement.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(SettingsFile, ValuesRead)
{
    TempDir dir;
    const std::string path = dir.File("scribbix.conf");
    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and the A of AutoUpdate is one.
    WriteFileBytes(path, "\xEF\xBB\xBF" "AutoUpdate=yes\r\nWordWrap=1\r\nTextLabels=\r\n"
                         "LineNumbering=7\r\nAutoIndent=0\r\nfile1=C:\\\\dir\\\\a.txt\r\n"
                         "file2=\" lead \\\"q\\\"\"\r\n"
                         "Two=2\r\nMinusOne=-1\r\nPlusZero=+0\r\nZeros=000\r\nHalf=1.5\r\n"
                         "Hex=0x1\r\nHuge=123456789012345678901234567890\r\nSign=-\r\n");
    auto config = ReadSettings(path);
    // Where the file holds a usable number, the fallback is the opposite of the expected value, so
    // merely returning the fallback fails. Where it does not, both are equal; Half is tried with
    // both fallbacks.
    struct
    {
        const char* key;
        bool fallback;
        bool expected;
    } switches[] = {
        {"AutoUpdate", true, true},      // not a number: the default
        {"WordWrap", false, true},
        {"TextLabels", true, true},      // empty: the default
        {"LineNumbering", false, true},  // any non-zero number is on
        {"AutoIndent", true, false},
        {"Missing", true, true},
        {"Two", false, true},            // hand-edited: on, without a warning
        {"MinusOne", false, true},
        {"PlusZero", true, false},
        {"Zeros", true, false},
        {"Half", false, false},          // not an integer: the default
        {"Half", true, true},
        {"Hex", false, false},
        {"Huge", false, true},           // too big for a long, still non-zero
        {"Sign", true, true},            // a sign without digits
    };
    for (const auto& s : switches)
        EXPECT_EQ(s.expected, ReadSwitch(*config, s.key, s.fallback)) << s.key;
    EXPECT_EQ("C:\\dir\\a.txt", config->Read("file1", ""));
    EXPECT_EQ(" lead \"q\"", config->Read("file2", ""));
}

TEST(SettingsFile, UnreadableFileGivesEmptyStoreAndIsCreatedAgain)
{
    TempDir dir;
    const std::string path = dir.File("scribbix.conf");
    std::unique_ptr<wxFileConfig> config;
    // Starts as true, so the check below proves that ReadSettings cleared it. The file is never
    // created, which is what makes it unreadable.
    bool readable = true;
    {
        LogCapture log;
        config = ReadSettings(path, &readable);
        EXPECT_EQ(1u, log.errors.size());
    }
    EXPECT_FALSE(readable);
    ASSERT_TRUE(config);
    EXPECT_EQ(0u, config->GetNumberOfEntries(true));
    config->Write("WordWrap", 1L);
    ASSERT_TRUE(WriteSettings(*config, path));
    EXPECT_EQ("WordWrap=1\r\n", ReadFileBytes(path));
}

TEST(SettingsFile, FailedWriteKeepsOldFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("in-the-way"));
    const std::string path = dir.File("scribbix.conf");
    const std::string old = "; old\r\nWordWrap=0\r\n";
    WriteFileBytes(path, old);
    auto config = ReadSettings(path);
    config->Write("WordWrap", 1L);

    // One path lies in a directory that does not exist, the other is itself a directory.
    for (const std::string& bad : {dir.File("missing/scribbix.conf"), dir.File("in-the-way")})
    {
        LogCapture log;
        EXPECT_FALSE(WriteSettings(*config, bad)) << bad;
        // An assertion, not an expectation, as the next line reads the first entry.
        ASSERT_EQ(1u, log.errors.size());
        EXPECT_NE(wxNOT_FOUND, log.errors[0].Find(wxString::FromUTF8(bad))) << log.errors[0];
    }

    // A write that breaks off half-way (past the file size limit here, as
    // permission bits do not stop root) leaves the old file whole.
    config->Write("file1", wxString(10000, 'x'));
    bool ok;
    {
        // The 10000 characters of file1 cannot fit in 4096 bytes. The result is only stored in
        // this block and checked after it, when the limit and the log capture have ended.
        FileSizeLimit limit(4096);
        LogCapture log;
        ok = WriteSettings(*config, path);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(old, ReadFileBytes(path));
}

} // namespace

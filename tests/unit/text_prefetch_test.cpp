// The command-line document read ahead while the window is built: taken only
// for the same path and only while the file is still the one that was read.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "storage/text_format.h"
#include "storage/text_prefetch.h"
#include "support/temp_dir.h"

namespace
{

wxString Path(const std::string& path)
{
    return wxString::FromUTF8(path);
}

// What the load itself would show.
std::string Loaded(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(LoadTextFileUtf8(Path(path), text)) << path;
    return text;
}

TEST(TextPrefetch, TakenOnceForTheSamePathAsTheLoadWouldShowIt)
{
    TempDir dir;
    const std::string file = dir.File("notes.txt");
    WriteFileBytes(file, "first\r\nsecond \xC3\xA9\xFF\r\n");
    PrefetchTextFile(Path(file));
    std::string text;
    ASSERT_TRUE(TakePrefetchedText(Path(file), text));
    EXPECT_EQ(Loaded(file), text);
    // Once only: a second open reads the file itself.
    EXPECT_FALSE(TakePrefetchedText(Path(file), text));

    // Another path takes nothing, and the prefetch is gone.
    PrefetchTextFile(Path(file));
    EXPECT_FALSE(TakePrefetchedText(Path(dir.File("other.txt")), text));
    EXPECT_FALSE(TakePrefetchedText(Path(file), text));

    // Dropped unused.
    PrefetchTextFile(Path(file));
    DropPrefetchedText();
    EXPECT_FALSE(TakePrefetchedText(Path(file), text));
}

// A file changed, replaced or removed once the prefetch began, whether its
// thread read it before or after, is read again by the load; what cannot be read at all is left to the load to refuse and report.
TEST(TextPrefetch, NothingTakenOnceTheFileIsNoLongerWhatWasRead)
{
    TempDir dir;
    const std::string file = dir.File("f.txt");
    const std::string other = dir.File("g.txt");
    ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0600));
    const struct
    {
        const char* name;
        std::string path;
        void (*change)(const std::string& file, const std::string& other);
    } cases[] = {
        {"grown", file, [](const std::string& f, const std::string&) { WriteFileBytes(f, "old text, and more"); }},
        {"replaced by another file", file,
         [](const std::string& f, const std::string& o) { ASSERT_EQ(0, rename(o.c_str(), f.c_str())); }},
        {"removed", file, [](const std::string& f, const std::string&) { ASSERT_EQ(0, unlink(f.c_str())); }},
        {"a FIFO", dir.File("fifo"), [](const std::string&, const std::string&) {}},
        {"missing", dir.File("none"), [](const std::string&, const std::string&) {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, "old text");
        WriteFileBytes(other, "new text");
        PrefetchTextFile(Path(c.path));
        std::string text = "kept";
        c.change(file, other);
        EXPECT_FALSE(TakePrefetchedText(Path(c.path), text));
        EXPECT_EQ("kept", text);
    }
}

} // namespace

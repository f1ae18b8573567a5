// The command-line document read ahead while the window is built: taken only
// for the same path and only while the file is still the one that was read.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <fcntl.h>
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

// The text a streamed take gives, first piece and rest together, as the
// editor puts it together; false when nothing was taken or the file could
// not be read in the end.
bool TakeStreamed(const std::string& path, std::string& text)
{
    CLoadedText loaded;
    if (!TakePrefetchedStart(Path(path), loaded))
        return false;
    text = std::move(loaded.m_utf8);
    TextRest rest = std::move(loaded.m_rest);
    for (MoreText next = rest ? MoreText::Some : MoreText::Done; next == MoreText::Some;)
    {
        std::string more;
        next = rest(more, true);
        if (next == MoreText::Failed)
            return false;
        if (next == MoreText::Anew)
            text = std::move(more);
        else
            text += more;
    }
    return true;
}

TEST(TextPrefetch, TakenOnceForTheSamePathAsTheLoadWouldShowIt)
{
    TempDir dir;
    const std::string file = dir.File("notes.txt");
    WriteFileBytes(file, "first\r\nsecond \xC3\xA9\xFF\r\n");
    PrefetchTextFile(Path(file));
    std::string text;
    ASSERT_TRUE(TakeStreamed(file, text));
    EXPECT_EQ(Loaded(file), text);
    // Once only: a second open reads the file itself.
    EXPECT_FALSE(TakeStreamed(file, text));

    // Another path takes nothing, and the prefetch is gone.
    PrefetchTextFile(Path(file));
    EXPECT_FALSE(TakeStreamed(dir.File("other.txt"), text));
    EXPECT_FALSE(TakeStreamed(file, text));

    // Dropped unused.
    PrefetchTextFile(Path(file));
    DropPrefetchedText();
    EXPECT_FALSE(TakeStreamed(file, text));
}

// A file changed, replaced or removed once the prefetch began, whether its
// thread read it before or after, never gives the text that was read: it is
// read again (by the take or by the load); what cannot be read at all is
// left to the load to refuse and report.
TEST(TextPrefetch, NothingOldTakenOnceTheFileIsNoLongerWhatWasRead)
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
        const char* now; // what may be taken: the file as it is now; null for nothing
    } cases[] = {
        {"grown", file, [](const std::string& f, const std::string&) { WriteFileBytes(f, "old text, and more"); },
         "old text, and more"},
        {"replaced by another file", file,
         [](const std::string& f, const std::string& o) { ASSERT_EQ(0, rename(o.c_str(), f.c_str())); },
         "new text"},
        {"removed", file, [](const std::string& f, const std::string&) { ASSERT_EQ(0, unlink(f.c_str())); },
         nullptr},
        {"a FIFO", dir.File("fifo"), [](const std::string&, const std::string&) {}, nullptr},
        {"missing", dir.File("none"), [](const std::string&, const std::string&) {}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, "old text");
        WriteFileBytes(other, "new text");
        PrefetchTextFile(Path(c.path));
        std::string text = "kept";
        c.change(file, other);
        const bool taken = TakeStreamed(c.path, text);
        if (c.now)
            EXPECT_TRUE(!taken || text == c.now) << text;
        else
            EXPECT_FALSE(taken);
    }
}


// A file many first pieces long, with characters of two, three and four
// bytes, a CR LF, bytes that are no text and a lone CR at each place where
// a piece can end: read in pieces (however many the thread has read by the
// time of the take), it gives what reading it whole gives.
TEST(TextPrefetch, StreamedTextIsTheWholeLoad)
{
    TempDir dir;
    const std::string file = dir.File("big.txt");
    std::string bytes;
    const std::string bits[] = {"gr\xC3\xBC\xC3\x9F", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\r\n",
                                "\xFF\x80", "\xE2\x82", "\r", "plain"};
    for (int i = 0; bytes.size() < 300 * 1024; ++i)
        bytes += bits[size_t(i) % (sizeof bits / sizeof bits[0])] + std::string(size_t(i % 7), 'x');
    WriteFileBytes(file, bytes);
    PrefetchTextFile(Path(file));
    std::string text;
    ASSERT_TRUE(TakeStreamed(file, text));
    EXPECT_EQ(Loaded(file), text);

    // Another encoding is decoded whole.
    WriteFileBytes(file, std::string("\xFF\xFE" "a\0b\0", 6));
    PrefetchTextFile(Path(file));
    ASSERT_TRUE(TakeStreamed(file, text));
    EXPECT_EQ(Loaded(file), text);
}

// A file changed after its prefetch began, before or while it was read: the
// streamed take gives the file as it is now or nothing, never the old text
// or a mix.
TEST(TextPrefetch, StreamedTakeNeverGivesAChangedFilesOldText)
{
    TempDir dir;
    const std::string file = dir.File("f.txt");
    const std::string old(200 * 1024, 'o');
    const struct
    {
        const char* name;
        std::string now; // empty: removed
    } cases[] = {{"grown", old + "and more"}, {"rewritten", std::string(200 * 1024, 'n')}, {"removed", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, old);
        PrefetchTextFile(Path(file));
        if (c.now.empty())
            ASSERT_EQ(0, unlink(file.c_str()));
        else
        {
            // A different time of change even within the clock's step.
            WriteFileBytes(file, c.now);
            const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, file.c_str(), times, 0));
        }
        std::string text;
        if (TakeStreamed(file, text))
        {
            EXPECT_EQ(c.now, text);
        }
    }
}

} // namespace

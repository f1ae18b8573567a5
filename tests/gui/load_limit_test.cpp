// Documents more than the memory left can hold, from a file, an HTTP server
// and an FTP server, opened through the main window of a process with a low
// data limit: each is refused with its own message before it can take that
// memory, and an ordinary large file still opens.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"
#include "gui/remote_test_support.h"

#include <filesystem>

#include <wx/aui/auibook.h>
#include <wx/url.h>

#include "support/memory_limit.h"

namespace
{

constexpr uint64_t kMiB = uint64_t(1) << 20;

class LoadLimitTest : public MainWindowFixture
{
protected:
    TempDir m_dir;
};

// A file of `size` bytes that takes no room on the disk.
std::string SparseFile(const std::string& path, uint64_t size)
{
    WriteFileBytes(path, "");
    std::filesystem::resize_file(path, size);
    return path;
}

} // namespace

TEST_F(LoadLimitTest, LoadsTooLargeForTheMemoryLeftAreRefusedWithTheirOwnMessages)
{
    TempDir ftpRoot;
    FtpTestServer ftp(ftpRoot.Path());
    ASSERT_NE(0, ftp.Port());
    SparseFile(ftpRoot.Path() + "/home/alice/huge.txt", uint64_t(2) << 30);
    TempDir webRoot;
    HttpTestServer web(webRoot.Path());
    ASSERT_NE(0, web.Port());
    wxURL::SetDefaultProxy(wxEmptyString);

    const std::string huge = SparseFile(m_dir.File("huge.txt"), uint64_t(2) << 30);
    // Small on the disk, but one line of it costs the text widget's layout
    // far more than its bytes.
    const std::string oneLine = m_dir.File("one-line.txt");
    WriteFileBytes(oneLine, std::string(8 * kMiB, 'x'));
    // 20 MB of ordinary lines, which the same memory holds.
    const std::string ordinary = m_dir.File("ordinary.txt");
    {
        std::string text;
        for (int i = 0; text.size() < 20 * kMiB; ++i)
            text += "line " + std::to_string(i) + " of an ordinary large document\n";
        WriteFileBytes(ordinary, text);
    }
    const std::string http = "http://" + web.Address() + "/body/";
    const std::string entries[] = {oneLine, http + "endless", http + "gibibyte",
                                   "ftp://" + ftp.Address() + "/home/alice/huge.txt", ordinary};
    std::string settings;
    for (size_t i = 0; i < std::size(entries); ++i)
        settings += "file" + std::to_string(i + 1) + "=" + entries[i] + "\r\n";
    WriteFileBytes(Home() + "/scribbix.conf", settings);

    MemoryLimit limit(300 * kMiB);
    // The 2 GiB file named on the command line.
    CMainWindow* window = nullptr;
    wxTEST_DIALOG(window = StartProgram(wxString::FromUTF8(huge)),
                  ExpectMessageBox(kLoadError, "Scribbix Error"));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("huge.txt", Label(0));
    EXPECT_EQ(0, window->GetCurrentEditor()->GetLastPosition());

    wxTEST_DIALOG(Command(ID_RECENT_FIRST), ExpectMessageBox(kLoadError, "Scribbix Error"));
    // A body without a length that never ends, and one announced as 1 GiB.
    for (int entry : {1, 2})
        wxTEST_DIALOG(Command(ID_RECENT_FIRST + entry),
                      ExpectRemoteMessage(window, "Error opening file.", true));
    wxTEST_DIALOG(Command(ID_RECENT_FIRST + 3), UserPrompt("127.0.0.1", kFtpUser),
                  PasswordPrompt("127.0.0.1", kFtpPassword),
                  ExpectRemoteMessage(window, "Error opening file."));
    for (size_t i = 0; i < PageCount(); ++i)
        EXPECT_EQ(0, Doc(i).m_editor->GetLastPosition()) << i;

    Command(ID_RECENT_FIRST + 4);
    ASSERT_EQ("ordinary.txt", Label(PageCount() - 1));
    // Opened without a message; the rest of it comes from idle time.
    EXPECT_GT(window->GetCurrentEditor()->GetLastPosition(), 0);
    // The frame is enabled again and no notice is left.
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_TRUE(OtherShownWindows(window).empty());
    DestroyWindow();
}

// The script repository client: request forms, the folder-name and entry
// rules, the safe archive install, and whole downloads from the reference
// vendor service on loopback.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "scripting/prepared_page.h"
#include "scripting/script_repository.h"
#include "support/raw_zip.h"
#include "support/servers.h"
#include "support/short_timeout.h"
#include "support/temp_dir.h"
#include "vendorclient/vendor_server.h"

namespace
{

// Names directly in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder)
{
    // A folder that cannot be opened gives an empty list, the same as an empty folder, so a
    // comparison with Names{} holds for both.
    std::vector<std::string> names;
    wxDir dir(folder);
    wxString name;
    // wxDIR_HIDDEN brings in names that begin with a dot, so a staging folder left behind shows up
    // in a listing. Without wxDIR_DOTDOT the entries "." and ".." stay out.
    const int flags = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, flags); more;
         more = dir.GetNext(&name))
        names.push_back(name.utf8_string());
    // The file system hands names out in no promised order. Sorting by bytes lets the tests
    // compare with a literal list, which must then be written sorted too, such as "data" before
    // "sx_Good.py".
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// A scripts folder inside a folder of its own, so anything written beside
// or above it shows.
class ScriptsFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without wxPATH_MKDIR_FULL no parent is made, so m_root must already exist on disk. It
        // does by then, as members are built before SetUp runs.
        wxFileName::Mkdir(m_scripts, wxS_DIR_DEFAULT, 0);
    }

    std::string Target(const std::string& name) const { return m_scripts + "/" + name; }

    TempDir m_root;
    // The initializer calls m_root.File, so m_root has to stay declared above this member: members
    // are initialized in the order of their declaration.
    std::string m_scripts = m_root.File("scripts");
};

} // namespace

TEST(ScriptRepository, BuildsTheRequestAddresses)
{
    // The address functions take no server argument and read what was set here, so a test has to
    // set the server before it asks for an address. Port 80 is the HTTP default and is left out of
    // the address, while 8080 below is written after the host. ScriptApiPath gives the path alone,
    // without scheme or host.
    SetVendorServer("vendor.example", 80);
    EXPECT_EQ("/software/scribbix/script_api.php?os=windows&bc=32&sxv=1.2.0.0", ScriptApiPath());
    EXPECT_EQ("http://vendor.example/software/scribbix/script_api.php?os=windows&bc=32&sxv=1.2.0.0"
              "&action=home",
              RepositoryHomeAddress());
    SetVendorServer("localhost", 8080);
    EXPECT_EQ("http://localhost:8080/software/scribbix/script_api.php?os=windows&bc=32&sxv=1.2.0.0"
              "&action=search&category=Programming&q=a%20b%26c%2Fd%3Fe%25f",
              RepositorySearchAddress("Programming", "a b&c/d?e%f"));
}

TEST(ScriptRepository, EscapesTheSearchTextInItsOrder)
{
    // The percent sign has to be handled before the other characters, or in one pass with them. If
    // it came last, the %20 made from a space would turn into %2520. The first case holds all five
    // escaped characters and expects one escape for each.
    const struct
    {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"a b&c/d?e%f", "a%20b%26c%2Fd%3Fe%25f"},
        {"%20", "%2520"},         // a typed escape is sent as typed, never decoded
        {"100%", "100%25"},
        {"a+b=c#d", "a+b=c#d"},    // nothing else is escaped
        {"sort lines", "sort%20lines"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sent, EscapeSearchText(c.typed).utf8_string()) << c.typed;
}

TEST(ScriptRepository, AcceptsOnlyASingleFolderName)
{
    // Backslash and colon are refused although they are ordinary characters in a Unix file name,
    // and two dots are refused even in the middle of a name, as in "a..b". Inner spaces and
    // letters outside ASCII are accepted.
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"WordCount", true},
        {"My Script 2", true},
        {"Größe", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"..\\x", false},
        {"a\\b", false},
        {"C:x", false},
        {".hidden", false},         // also the install's own staging folders
        {"a..b", false},
        {"line\n", false},          // a line end is a control character
        {"tab\there", false},
        {"x\x7f", false},
    };
    // The table holds UTF-8 bytes, so the conversion is named outright. A plain conversion would
    // follow the locale of the test run and could lose "Größe".
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, IsSafeScriptFolderName(wxString::FromUTF8(c.name))) << c.name;
}

TEST(ScriptRepository, AcceptsOnlyTopLevelEntryNames)
{
    // An entry name is checked as it stands in the archive. Both kinds of slash and a drive prefix
    // are refused wherever they lead, so "sub/in.py" fails although it would stay below the target
    // folder.
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"sx_Good.py", true},
        {"data.txt", true},
        {"../evil.py", false},
        {"..\\evil.py", false},
        {"/etc/evil.py", false},
        {"C:evil.py", false},
        {"C:/evil.py", false},
        {"sub/in.py", false},      // inside a folder
        {"sub/", false},
        {"..", false},
        {".", false},
        {"", false},
        {"a\x01.py", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, IsSafeArchiveEntryName(c.name)) << c.name;
}

TEST(ScriptRepository, ShortensLongNamesInTheirMiddle)
{
    const std::string start(150, 'a'), end(150, 'z');
    // A shortened name has 40 characters: 19 from the start, three dots and 18 from the end. A
    // name of exactly 40 is left whole. Control characters, here the line end and 0x7f, become
    // question marks.
    const struct
    {
        // Length counts characters, not bytes. In the last case "Größe " is 6 characters, so 13
        // dashes fill the first 19, and " Ende" is 5, so 13 dashes fill the last 18. The literal
        // is split after \x9f because the "e" that follows is a hex digit and would be read as
        // part of the escape.
        std::string name;
        std::string shown;
    } cases[] = {
        {"WordCount", "WordCount"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {start + end, std::string(19, 'a') + "..." + std::string(18, 'z')},
        {"two\nlines\x7f", "two?lines?"},
        {"Gr\xc3\xb6\xc3\x9f" "e " + std::string(60, '-') + " Ende",
         "Gr\xc3\xb6\xc3\x9f" "e " + std::string(13, '-') + "..." + std::string(13, '-') + " Ende"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, ShownName(wxString::FromUTF8(c.name)).utf8_string()) << c.name;

    // A message box wraps its text between words, so no word may be long.
    for (const ScriptInstall outcome : {ScriptInstall::NameRefused, ScriptInstall::WriteFailed,
                                        ScriptInstall::NoModule})
    {
        // The name has 300 letters and no space, so put in whole it would be a single word of at
        // least 300 characters.
        const wxString message = ScriptInstallMessage({outcome, start + end});
        EXPECT_TRUE(message.Contains("aaa...zzz")) << message;
        size_t longest = 0;
        for (const wxString& word : wxSplit(message, ' '))
            longest = std::max(longest, word.length());
        // The shortened name takes 40 characters, which leaves ten for quotes or punctuation that
        // touch it.
        EXPECT_LE(longest, 50u) << message;
    }
}

// Nesting as the HTML window's parser would meet it: each tag pairs with the
// nearest earlier unclosed tag of its name, whatever lies between.
TEST(ScriptRepository, MeasuresHowDeeplyAPageNests)
{
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // A start tag that is never closed forms no pair and adds no depth, so a thousand open
    // paragraphs measure 0. In "<b><i>x</b></i>" the </b> pairs with <b> across the open <i>, and
    // </i> then pairs with <i>. The <i> begins inside the b pair, so the depth is 2. An end tag
    // that finds no partner is passed over. The 30,000 levels must come back exactly, not cut off
    // at the display limit.
    const struct
    {
        const char* what;
        std::string page;
        size_t depth;
    } cases[] = {
        {"flat text", "no tags at all", 0},
        {"nested", "<html><body><div><b>x</b></div></body></html>", 4},
        {"siblings", repeat("<tr><td>x</td></tr>", 1000), 2},
        {"never closed", repeat("<p>a<br><li>", 1000), 0},
        {"closed out of order", "<b><i>x</b></i>", 2},
        {"case and attributes", "<DIV class='a'><div>x</Div></div>", 2},
        {"30,000 levels", repeat("<div>", 30000) + repeat("</div>", 30000), 30000},
        {"end tags closing nothing", repeat("</x>", 1000) + "<b></b>", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.depth, RepositoryPageDepth(wxString::FromUTF8(c.page))) << c.what;
}

TEST(ScriptRepository, APageNestedTooDeeplyIsNotShown)
{
    // Builds html and body around the given number of open pieces, the word "deep" and as many
    // close pieces. A piece may hold several tags: 20,000 times table, row and cell makes 60,000
    // levels.
    auto nested = [](size_t levels, const std::string& open, const std::string& close) {
        std::string text = "<html><body>";
        for (size_t i = 0; i < levels; ++i)
            text += open;
        text += "deep";
        for (size_t i = 0; i < levels; ++i)
            text += close;
        return text + "</body></html>";
    };
    // With this many elements, html, body and the wrapper bring the true depth to three past the
    // limit. If the end tags hidden in comments, scripts or style sheets were counted, each div
    // would seem to close at once and the page would measure almost flat.
    const size_t over = kRepositoryPageDepthLimit;
    // The two edge cases differ by one level. Limit - 3 divisions plus html, body and the wrapper
    // give exactly the limit, which is shown; limit - 2 give limit + 1, which is refused.
    const struct
    {
        const char* what;
        std::string page;
        bool shown;
    } cases[] = {
        // With html, body and the element the page is wrapped in.
        {"at the limit", nested(kRepositoryPageDepthLimit - 3, "<div>", "</div>"), true},
        {"past the limit", nested(kRepositoryPageDepthLimit - 2, "<div>", "</div>"), false},
        {"30,000 divisions", nested(30000, "<div>", "</div>"), false},
        {"20,000 tables", nested(20000, "<table><tr><td>", "</td></tr></table>"), false},
        // The toolkit skips comments, scripts and style sheets by rules of
        // its own: end tags hidden in them must not hide the nesting.
        {"end tags in comments", nested(over, "<div><!-- </div> -->", "</div>"), false},
        {"end tags in scripts", nested(over, "<div><script></div></script>", "</div>"), false},
        {"end tags in style sheets", nested(over, "<div><style></div></style>", "</div>"), false},
        // A quoted ">" ends a tag for the tag scanner but not for the parser.
        {"quoted '>'", nested(over, "<div title='>'>", "</div>"), false},
        {"quoted '>' hiding tags", nested(over, "<b title='>  <b>  '>", "</b>"), false},
    };
    for (const auto& c : cases)
    {
        // A fresh, empty string for each case: a refused page has to leave it empty, and text left
        // from the case before would hide that.
        wxString page;
        EXPECT_EQ(c.shown, PrepareRepositoryPage(wxString::FromUTF8(c.page), page)) << c.what;
        EXPECT_EQ(c.shown, !page.empty()) << c.what;
        if (!page.empty())
        {
            // The prepared text is measured again because that is what the HTML window gets. Its
            // depth must fit the limit with the wrapper element included.
            EXPECT_LE(RepositoryPageDepth(page), kRepositoryPageDepthLimit) << c.what;
        }
    }
}

TEST(ScriptRepository, APreparedPageShowsWhatTheOriginalShows)
{
    // A closed comment, script or style sheet turns into one space, and an end tag without a
    // partner is dropped. A "<" with no ">" after it becomes &lt;, while "1 < 2 and 3 > 2" passes
    // unchanged. A ">" inside a quoted attribute becomes &gt;, so that it cannot end the tag
    // early. The wrapper's own tag name in a page is turned into text, so a page cannot close the
    // wrapper itself.
    const struct
    {
        const char* page;
        const char* prepared; // inside <sx-page>...</sx-page>
    } cases[] = {
        // Adjacent end tags get a space between them.
        {"<html><body><table width='100%'><tr><td><a href='download/1'>Get</a></td></tr>"
         "</table></body></html>",
         "<html><body><table width='100%'><tr><td><a href='download/1'>Get</a> </td> </tr> "
         "</table> </body> </html> "},
        {"a<!-- note -->b", "a b"},
        {"<p>x<script type='text/javascript'>if (a < b) go();</script>y</p>", "<p>x y</p> "},
        {"<style>p { color: red }</STYLE>text", " text"},
        {"<img alt=\"a > b\" src=x.png>", "<img alt=\"a &gt; b\" src=x.png>"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"x > 1 and y < 2", "x > 1 and y &lt; 2"},
        {"unclosed <!-- comment", "unclosed &lt;!-- comment"},
        {"<script>never closed", "&lt;script>never closed"},
        {"a</x>b</p><i>c</b></i>", "ab<i>c</i> "}, // end tags that close nothing
        {"<sx-page>x</SX-PAGE>", "&lt;sx-page>x&lt;/SX-PAGE>"},
    };
    for (const auto& c : cases)
    {
        wxString page;
        EXPECT_TRUE(PrepareRepositoryPage(c.page, page)) << c.page;
        EXPECT_EQ(std::string("<sx-page>") + c.prepared + "</sx-page>", page.utf8_string())
            << c.page;
    }
}

TEST_F(ScriptsFolderTest, HostileEntriesWriteNothingOutsideTheFolder)
{
    const std::string target = Target("Good");
    wxFileName::Mkdir(target, wxS_DIR_DEFAULT, 0);
    // Entries with refused names are skipped and do not fail the archive. The module stands last,
    // so the install has to carry on past all of them to reach it.
    const std::string archive = MakeRawZip({
        {"../evil.py", "escaped"},
        {"..\\evil2.py", "escaped"},
        {"/tmp/absolute.py", "escaped"},
        {"C:drive.py", "escaped"},
        {"sub/", ""},
        {"sub/in.py", "inside a folder"},
        {"sx_Good.py", "def Init():\n    return 1\n"},
    });
    EXPECT_EQ(ScriptInstall::Installed, InstallScriptArchive(archive, target));
    // Catches names that a Unix system would take literally, such as "..\evil2.py" or
    // "C:drive.py", as well as the folder "sub".
    EXPECT_EQ(Names{"sx_Good.py"}, Listing(target));
    // From the target, "../evil.py" would land here, in the scripts folder. A staging folder left
    // behind would show here too.
    EXPECT_EQ(Names{"Good"}, Listing(m_scripts));
    EXPECT_EQ(Names{"scripts"}, Listing(m_root.Path()));
    EXPECT_FALSE(FileExists("/tmp/absolute.py"));
}

TEST_F(ScriptsFolderTest, ReinstallReplacesFilesOfTheSameNameAndKeepsTheOthers)
{
    const std::string target = Target("Good");
    wxFileName::Mkdir(target, wxS_DIR_DEFAULT, 0);
    WriteFileBytes(target + "/sx_Good.py", "old");
    // This file is not in the archive. It would be lost if the install swapped the whole folder
    // for the unpacked one instead of merging file by file.
    WriteFileBytes(target + "/settings.txt", "the user's own");
    EXPECT_EQ(ScriptInstall::Installed,
              InstallScriptArchive(MakeRawZip({{"sx_Good.py", "new"}}), target));
    EXPECT_EQ("new", ReadFileBytes(target + "/sx_Good.py"));
    EXPECT_EQ("the user's own", ReadFileBytes(target + "/settings.txt"));
    EXPECT_EQ(Names{"Good"}, Listing(m_scripts));
}

TEST_F(ScriptsFolderTest, AnArchiveWithoutTheFoldersModuleInstallsNothing)
{
    const std::string module = "def Init():\n    return 1\n";
    // The module has to be named sx_, then the folder's name, then .py, matched exactly: a
    // trailing space or another case in the folder name is enough to miss it. An archive with
    // nothing but an end record is a valid empty zip, so the outcome is NoModule and not Damaged.
    const struct
    {
        const char* what;
        const char* folder;
        std::string archive;
    } cases[] = {
        {"another script's module", "Other", MakeRawZip({{"sx_WordCount.py", module}})},
        {"a trailing space", "WordCount ", MakeRawZip({{"sx_WordCount.py", module}})},
        {"a different case", "wordcount", MakeRawZip({{"sx_WordCount.py", module}})},
        {"the module inside a folder", "WordCount",
         MakeRawZip({{"WordCount/", ""}, {"WordCount/sx_WordCount.py", module}})},
        {"only an end record", "WordCount", MakeRawZip({})},
        {"only other files", "WordCount", MakeRawZip({{"readme.txt", "hello"}})},
    };
    for (const auto& c : cases)
    {
        // A new folder is not made; a folder there already keeps its files.
        EXPECT_EQ(ScriptInstall::NoModule, InstallScriptArchive(c.archive, Target(c.folder)))
            << c.what;
        EXPECT_EQ(Names{}, Listing(m_scripts)) << c.what;

        // The second half repeats the install with the folder already there, where the risk is a
        // lost or changed file instead of a stray new folder.
        wxFileName::Mkdir(Target(c.folder), wxS_DIR_DEFAULT, 0);
        WriteFileBytes(Target(c.folder) + "/readme.txt", "old");
        EXPECT_EQ(ScriptInstall::NoModule, InstallScriptArchive(c.archive, Target(c.folder)))
            << c.what;
        EXPECT_EQ(Names{c.folder}, Listing(m_scripts)) << c.what;
        EXPECT_EQ(Names{"readme.txt"}, Listing(Target(c.folder))) << c.what;
        EXPECT_EQ("old", ReadFileBytes(Target(c.folder) + "/readme.txt")) << c.what;
        // Several cases share the folder name WordCount, and each one begins by expecting an empty
        // scripts folder, so the folder and its file must go before the next case.
        wxFileName::Rmdir(Target(c.folder), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(ScriptsFolderTest, AnEntryNamedLikeAFolderOfTheTargetInstallsNothing)
{
    const std::string target = Target("Good");
    // wxPATH_MKDIR_FULL makes "Good" and "data" in one call, since "Good" does not exist yet.
    wxFileName::Mkdir(target + "/data", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteFileBytes(target + "/data/kept.txt", "the script's own");
    WriteFileBytes(target + "/sx_Good.py", "old");
    // A file cannot take the place of the folder "data". The module comes first in the archive, so
    // a plain file-by-file install would already have replaced sx_Good.py when it met the clash.
    // The old content checked below shows that an install which fails keeps no part of its work.
    const CScriptInstallResult result{
        InstallScriptArchive(MakeRawZip({{"sx_Good.py", "new"}, {"data", "a file"}}), target),
        "Good"};
    EXPECT_EQ(ScriptInstall::WriteFailed, result.m_outcome);
    EXPECT_EQ("The script could not be written into its folder \"Good\" in the scripts folder.",
              ScriptInstallMessage(result));
    EXPECT_EQ("old", ReadFileBytes(target + "/sx_Good.py"));
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ((Names{"data", "sx_Good.py"}), Listing(target));
    EXPECT_EQ(Names{"kept.txt"}, Listing(target + "/data"));
    EXPECT_EQ(Names{"Good"}, Listing(m_scripts));
}

TEST_F(ScriptsFolderTest, ADamagedArchiveIsAFailureAndLeavesTheFolderAsItWas)
{
    // The entries are stored uncompressed, so offsets can be worked out. The first entry is a
    // 30-byte local header, the 10 bytes of "sx_Good.py" and 3000 bytes of data, and ends at 3040,
    // where one of the cuts below falls. Offset 100 lies within its data, which begins at 40.
    const std::string whole =
        MakeRawZip({{"sx_Good.py", std::string(3000, 'a')}, {"more.txt", std::string(3000, 'b')}});
    std::string flipped = whole;
    flipped[100] = 'Z'; // inside the first entry's data: its checksum fails
    const struct
    {
        const char* what;
        std::string archive;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"end record cut", whole.substr(0, whole.size() - 5)},
        {"cut after the first entry", whole.substr(0, 30 + 10 + 3000)},
        {"data changed", flipped},
        {"not an archive", "<html>Server error</html>"},
        {"empty", ""},
        {"a name twice", MakeRawZip({{"sx_Good.py", "first"}, {"sx_Good.py", "second"}})},
    };
    // One target serves all cases without being reset, as each case must leave it exactly as it
    // found it.
    const std::string target = Target("Good");
    wxFileName::Mkdir(target, wxS_DIR_DEFAULT, 0);
    WriteFileBytes(target + "/sx_Good.py", "old");
    for (const auto& c : cases)
    {
        EXPECT_EQ(ScriptInstall::Damaged, InstallScriptArchive(c.archive, target)) << c.what;
        EXPECT_EQ(Names{"sx_Good.py"}, Listing(target)) << c.what;
        EXPECT_EQ("old", ReadFileBytes(target + "/sx_Good.py")) << c.what;
        EXPECT_EQ(Names{"Good"}, Listing(m_scripts)) << c.what; // no staging folder left
    }
}

TEST_F(ScriptsFolderTest, AnArchiveWritingMoreThanTheCapInstallsNothing)
{
    const std::string target = Target("Big");
    wxFileName::Mkdir(target, wxS_DIR_DEFAULT, 0);
    // Either file alone stays within the cap, but two halves of limit / 2 + 1 add up to at least
    // limit + 1, for an odd limit too. The cap therefore has to count the sum over the entries.
    // The small module in front would be valid by itself and must not stay behind either.
    const size_t half = kScriptInstallLimit / 2 + 1;
    const std::string archive = MakeRawZip(
        {{"sx_Big.py", "x = 1\n"}, {"a.bin", std::string(half, '\0')}, {"b.bin", std::string(half, '\0')}});
    EXPECT_EQ(ScriptInstall::TooLarge, InstallScriptArchive(archive, target));
    EXPECT_EQ(Names{}, Listing(target));
    EXPECT_EQ(Names{"Big"}, Listing(m_scripts));
}

// Whole downloads from the reference service.
class ScriptDownloadTest : public ScriptsFolderTest
{
protected:
    CScriptInstallResult Download(VendorTestServer& server, int number)
    {
        // Port 0 means the service did not come up. The check reports that by itself, before the
        // download fails for a less obvious reason.
        EXPECT_NE(0, server.Port());
        SetVendorServer("127.0.0.1", static_cast<unsigned short>(server.Port()));
        return DownloadAndInstallScript(number, m_scripts);
    }
};

// Downloads from the service under each web server.
class ScriptDownloadServerTest : public ScriptDownloadTest,
                                 public ::testing::WithParamInterface<VendorServer>
{
};
// Runs the TEST_P bodies of this class once for each value in kVendorServers, with
// VendorServerName supplying the last part of the test name. The empty first argument leaves out
// the prefix.
INSTANTIATE_TEST_SUITE_P(, ScriptDownloadServerTest, kVendorServers, VendorServerName);

TEST_P(ScriptDownloadServerTest, InstallsACatalogueScriptIntoItsFolderTwice)
{
    VendorTestServer server({}, GetParam());
    // The first round makes the folder, and the second finds it there and must end with the same
    // single file.
    for (int round = 0; round < 2; ++round)
    {
        const CScriptInstallResult result = Download(server, 2);
        EXPECT_EQ(ScriptInstall::Installed, result.m_outcome);
        EXPECT_EQ("ChangeCase", result.m_folderName);
        EXPECT_EQ(Names{"ChangeCase"}, Listing(m_scripts));
        EXPECT_EQ(Names{"sx_ChangeCase.py"}, Listing(Target("ChangeCase")));
        EXPECT_EQ(ReadFileBytes(SX_SERVICE_SCRIPTS "/ChangeCase/sx_ChangeCase.py"),
                  ReadFileBytes(Target("ChangeCase") + "/sx_ChangeCase.py"));
    }
    EXPECT_EQ("The script has been successfully installed.",
              ScriptInstallMessage(Download(server, 1)));
}

TEST_F(ScriptDownloadTest, RefusesAFolderNameThatIsNotOneFolderAndCreatesNothing)
{
    // The service is started anew for each name, as its answer is fixed by the command line. With
    // ".." the target would be the folder above the scripts folder, so both levels are listed
    // afterwards.
    for (const char* name : {"..", "", "a/b", "..\\x", ".config", "../../.bashrc"})
    {
        VendorTestServer server({"--getname-answer", name});
        const CScriptInstallResult result = Download(server, 1);
        EXPECT_EQ(ScriptInstall::NameRefused, result.m_outcome) << name;
        // The result carries the refused name unchanged. Shortening and masking happen when the
        // message is built.
        EXPECT_EQ(name, result.m_folderName.utf8_string());
        EXPECT_TRUE(ScriptInstallMessage(result).Contains("not installed")) << name;
        EXPECT_EQ(Names{}, Listing(m_scripts)) << name;
        EXPECT_EQ(Names{"scripts"}, Listing(m_root.Path())) << name;
    }
}

TEST_F(ScriptDownloadTest, AHostileArchiveFromTheServerStaysInsideTheFolder)
{
    const std::string archivePath = m_root.File("hostile.zip");
    // The archive lies in m_root, beside the scripts folder, which is why the listing of m_root
    // below expects hostile.zip as well.
    WriteFileBytes(archivePath, MakeRawZip({{"../evil.py", "escaped"},
                                            {"/tmp/sx_absolute_evil.py", "escaped"},
                                            {"Evil/", ""},
                                            {"sx_Evil.py", "def Init():\n    return 1\n"}}));
    VendorTestServer server({"--getname-answer", "Evil", "--archive", archivePath});
    EXPECT_EQ(ScriptInstall::Installed, Download(server, 1).m_outcome);
    EXPECT_EQ(Names{"Evil"}, Listing(m_scripts));
    EXPECT_EQ(Names{"sx_Evil.py"}, Listing(Target("Evil")));
    EXPECT_EQ((Names{"hostile.zip", "scripts"}), Listing(m_root.Path()));
    EXPECT_FALSE(FileExists("/tmp/sx_absolute_evil.py"));
}

TEST_P(ScriptDownloadServerTest, ACutShortDownloadIsAFailureAndWritesNothing)
{
    VendorTestServer server({"--cut-archive"}, GetParam());
    // The folder name arrives intact and only the archive is cut, so the target is known by the
    // time the damage is found. It still must not have been created.
    const CScriptInstallResult result = Download(server, 3);
    EXPECT_EQ(ScriptInstall::Damaged, result.m_outcome);
    EXPECT_FALSE(ScriptInstallMessage(result).Contains("successfully"));
    EXPECT_EQ(Names{}, Listing(m_scripts)); // not even an empty folder
}

TEST_P(ScriptDownloadServerTest, ReportsAServerThatIsDownOrAnswersBadly)
{
    // Nothing listens on this port, so the connection itself fails, which is NoConnection. A
    // server that can be reached but answers with an error is ServerTrouble, with a message of its
    // own.
    SetVendorServer("127.0.0.1", static_cast<unsigned short>(UnusedPort()));
    const CScriptInstallResult down = DownloadAndInstallScript(1, m_scripts);
    EXPECT_EQ(ScriptInstall::NoConnection, down.m_outcome);
    EXPECT_EQ("There was an error connecting to the download server.", ScriptInstallMessage(down));

    VendorTestServer server({}, GetParam());
    const CScriptInstallResult unknown = Download(server, 99); // getname answers 404
    EXPECT_EQ(ScriptInstall::ServerTrouble, unknown.m_outcome);
    EXPECT_EQ("The download server is experiencing technical difficulties at the moment.\n\n"
              "Please try again later.",
              ScriptInstallMessage(unknown));
    // Checked once for both failures, as neither may leave a folder behind.
    EXPECT_EQ(Names{}, Listing(m_scripts));
}

TEST_F(ScriptDownloadTest, GivesUpOnAStalledServerWithinTheTimeOut)
{
    ShortTimeout timeout(1);
    // A server for another protocol will do, because it never sends a byte. The connection
    // succeeds, so the outcome is ServerTrouble and not NoConnection.
    StalledFtpServer stalled; // accepts connections and never answers
    ASSERT_NE(0, stalled.Port());
    SetVendorServer("127.0.0.1", static_cast<unsigned short>(stalled.Port()));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ScriptInstall::ServerTrouble, DownloadAndInstallScript(1, m_scripts).m_outcome);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - start).count();
    // The limit is read while the shortened time-out is still in force. The cast to seconds rounds
    // down, and the five extra seconds leave room for a slow machine.
    EXPECT_LE(seconds, GetRemoteTimeout() + 5);
    EXPECT_EQ(Names{}, Listing(m_scripts));
}

// Repository requests and the safe install of a downloaded script.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/script_repository.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include "vendor/vendor_server.h"

namespace
{

// A folder name is one line of text.
const size_t kFolderNameLimit = 4096;

bool IsControl(wxUint32 code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
}

bool HasControl(const wxString& text)
{
    for (const wxUniChar c : text)
        if (IsControl(c.GetValue()))
            return true;
    return false;
}

// The end record every whole ZIP archive finishes with: its signature sits
// within the last 22 + 65535 bytes. An archive cut short has none.
bool HasEndRecord(const std::string& archive)
{
    static const std::string signature("PK\x05\x06", 4);
    if (archive.size() < 22)
        return false;
    const size_t from = archive.size() > 22 + 65535 ? archive.size() - (22 + 65535) : 0;
    return archive.rfind(signature) != std::string::npos && archive.rfind(signature) >= from;
}

// A new folder beside `target` whose name the script engine never loads and
// whose length does not grow with the target's.
wxString MakeStagingFolder(const wxString& target)
{
    const wxString parent = wxFileName(target).GetPath();
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const wxString candidate =
            wxFileName(parent, wxString::Format(".installing-%d", attempt)).GetFullPath();
        if (!wxFileName::Exists(candidate) && wxFileName::Mkdir(candidate, wxS_DIR_DEFAULT, 0))
            return candidate;
    }
    return wxString();
}

void RemoveFolder(const wxString& folder)
{
    if (!folder.empty())
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

enum class Unpack
{
    Ok,
    Damaged,
    TooLarge,
    WriteFailed,
};

// Copies one entry's data; `written` counts every byte of the archive.
Unpack CopyEntry(wxZipInputStream& zip, const wxString& path, size_t& written)
{
    wxFFile file;
    // A file that cannot be opened is skipped; the toolkit reports it.
    if (!file.Open(path, "w+b"))
        return Unpack::Ok;
    char buffer[16384];
    while (true)
    {
        {
            // A damaged archive is reported once, as a failed install.
            wxLogNull quiet;
            zip.Read(buffer, sizeof buffer);
        }
        const size_t got = zip.LastRead();
        written += got;
        if (written > kScriptInstallLimit)
            return Unpack::TooLarge;
        if (got > 0 && file.Write(buffer, got) != got)
            return Unpack::WriteFailed;
        if (got == 0 || zip.GetLastError() != wxSTREAM_NO_ERROR)
            break;
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR)
        return Unpack::Damaged;
    return file.Close() ? Unpack::Ok : Unpack::WriteFailed;
}

// Writes the archive's top-level files into `folder`: `files` lists those
// written, `seen` every top-level name met, also one the file system refused
// to create (such an entry is skipped).
Unpack UnpackArchive(const std::string& archive, const wxString& folder,
                     std::vector<wxString>& files, std::set<wxString>& seen)
{
    wxMemoryInputStream input(archive.data(), archive.size());
    wxZipInputStream zip(input, wxConvUTF8);
    size_t written = 0;
    while (true)
    {
        std::unique_ptr<wxZipEntry> entry;
        {
            wxLogNull quiet;
            entry.reset(zip.GetNextEntry());
        }
        if (!entry)
            break;
        const wxString name = entry->GetInternalName();
        if (entry->IsDir() || !IsSafeArchiveEntryName(name))
            continue;
        // A name met twice would leave one entry's data under the other's name.
        if (!seen.insert(name).second)
            return Unpack::Damaged;
        const Unpack copied =
            CopyEntry(zip, wxFileName(folder, name).GetFullPath(), written);
        if (copied != Unpack::Ok)
            return copied;
        if (wxFileName::FileExists(wxFileName(folder, name).GetFullPath()))
            files.push_back(name);
    }
    return zip.GetLastError() == wxSTREAM_EOF ? Unpack::Ok : Unpack::Damaged;
}

std::filesystem::path PathOf(const wxString& folder, const wxString& name)
{
    return std::filesystem::path(wxFileName(folder, name).GetFullPath().utf8_string());
}

bool Occupied(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

// Moves the unpacked `files` from `staging` into `target`, putting files they
// replace aside in `staging` first, so that a move that fails half-way can be
// undone and `target` is left as it was (or absent, if it was).
bool MoveIntoTarget(const wxString& staging, const std::vector<wxString>& files,
                    const wxString& target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A folder of the target's own under an entry's name cannot be replaced
    // by a file; nothing is moved then.
    for (const wxString& name : files)
        if (fs::is_directory(fs::symlink_status(PathOf(target, name), error)))
            return false;
    const bool created = !wxFileName::DirExists(target);
    if (created && !wxFileName::Mkdir(target, wxS_DIR_DEFAULT, 0))
        return false;
    const wxString aside = wxFileName(staging, ".replaced").GetFullPath();
    if (!wxFileName::Mkdir(aside, wxS_DIR_DEFAULT, 0))
        return false;

    std::vector<wxString> replaced, moved;
    bool ok = true;
    for (const wxString& name : files)
    {
        const fs::path to = PathOf(target, name);
        if (Occupied(to))
        {
            fs::rename(to, PathOf(aside, name), error);
            if (error)
            {
                ok = false;
                break;
            }
            replaced.push_back(name);
        }
        fs::rename(PathOf(staging, name), to, error);
        if (error)
        {
            ok = false;
            break;
        }
        moved.push_back(name);
    }
    if (ok)
        return true;
    for (const wxString& name : moved)
        fs::remove(PathOf(target, name), error);
    for (const wxString& name : replaced)
        fs::rename(PathOf(aside, name), PathOf(target, name), error);
    if (created)
        wxFileName::Rmdir(target);
    return false;
}

// A name longer than this shows its start and end around "...".
const size_t kShownNameLength = 40;

} // namespace

wxString ScriptApiPath()
{
    return wxString("/software/scribbix/script_api.php") + "?os=" + "windows" + "&bc=" +
           wxString::Format("%d", 32) + "&sxv=" + SCRIBBIX_VERSION;
}

wxString EscapeSearchText(const wxString& text)
{
    wxString escaped = text;
    escaped.Replace("%", "%25");
    escaped.Replace(" ", "%20");
    escaped.Replace("?", "%3F");
    escaped.Replace("&", "%26");
    escaped.Replace("/", "%2F");
    return escaped;
}

wxString RepositoryHomeAddress()
{
    return VendorAddress(ScriptApiPath() + "&action=home");
}

wxString RepositorySearchAddress(const wxString& category, const wxString& text)
{
    return VendorAddress(ScriptApiPath() + "&action=search" + "&category=" + category + "&q=" +
                         EscapeSearchText(text));
}

namespace
{

// The element a prepared page is wrapped in. Any tag of the page whose name
// begins the same is shown as text, so the end tag pairs with its start.
const wchar_t* const kPageElementName = L"SX-PAGE";
const wchar_t* const kPageElementEndName = L"/SX-PAGE";
const wchar_t* const kPageElement = L"<sx-page>";
const wchar_t* const kPageElementEnd = L"</sx-page>";

// The name the HTML window's tag scanner gives the tag opening at `at`: up
// to 255 characters before a ">" or white space, in upper case; an end tag's
// starts with "/".
std::wstring TagName(const std::wstring& text, size_t at)
{
    std::wstring name;
    for (size_t i = at + 1; i < text.size() && name.size() < 255 && text[i] != L'>' &&
                            !wxIsspace(text[i]);
         ++i)
        name += static_cast<wchar_t>(wxToupper(text[i]));
    return name;
}

// Whether the name the tag scanner gives the tag at `at` begins with
// `prefix` (in upper case).
bool TagNameStartsWith(const std::wstring& text, size_t at, const wchar_t* prefix)
{
    for (size_t k = 0; prefix[k]; ++k)
    {
        const size_t i = at + 1 + k;
        if (i >= text.size() || text[i] == L'>' || wxIsspace(text[i]) ||
            static_cast<wchar_t>(wxToupper(text[i])) != prefix[k])
            return false;
    }
    return true;
}

// The first `c` at or after a position, for positions that only grow: each
// search goes on from the last, so a page of many "<" is read once.
class NextOf
{
public:
    NextOf(const std::wstring& text, wchar_t c) : m_text(text), m_c(c) {}

    size_t From(size_t at)
    {
        if (!m_searched || (m_found != std::wstring::npos && m_found < at))
            m_found = m_text.find(m_c, at);
        m_searched = true;
        return m_found;
    }

private:
    const std::wstring& m_text;
    wchar_t m_c;
    bool m_searched = false;
    size_t m_found = std::wstring::npos;
};

// Where the script or style sheet element opening at `at` ends (just after
// the ">" of its end tag), or npos when it is never closed. `closeTag` is
// "/SCRIPT" or "/STYLE".
size_t EndOfRawElement(const std::wstring& text, size_t at, const wchar_t* closeTag,
                       NextOf& nextClose)
{
    for (size_t i = text.find(L"</", at + 1); i != std::wstring::npos;
         i = text.find(L"</", i + 1))
    {
        if (TagNameStartsWith(text, i, closeTag))
        {
            const size_t close = nextClose.From(i);
            return close == std::wstring::npos ? close : close + 1;
        }
    }
    return std::wstring::npos;
}

struct CScannedTag
{
    size_t m_at;  // its "<"
    size_t m_end; // just after its ">"
    bool m_closing;
    size_t m_partner = std::wstring::npos; // the index of the tag it pairs with
};

// The tags as the toolkit's tag scanner lists them, each end tag paired with
// the nearest earlier unpaired start tag of its name, as the scanner pairs
// them, whatever lies between.
std::vector<CScannedTag> ScanTags(const std::wstring& text)
{
    std::vector<CScannedTag> tags;
    std::map<std::wstring, std::vector<size_t>> unpaired;
    for (size_t i = text.find(L'<'); i != std::wstring::npos;)
    {
        // The scanner goes on after the tag's first ">".
        const size_t close = text.find(L'>', i);
        CScannedTag tag{i, close == std::wstring::npos ? text.size() : close + 1,
                        i + 1 < text.size() && text[i + 1] == L'/'};
        const std::wstring name = TagName(text, i);
        if (tag.m_closing)
        {
            auto open = unpaired.find(name.substr(1));
            if (open != unpaired.end() && !open->second.empty())
            {
                tag.m_partner = open->second.back();
                tags[tag.m_partner].m_partner = tags.size();
                open->second.pop_back();
            }
        }
        else
        {
            unpaired[name].push_back(tags.size());
        }
        tags.push_back(tag);
        i = close == std::wstring::npos ? close : text.find(L'<', close + 1);
    }
    return tags;
}

bool IsTagSpace(wchar_t c)
{
    return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t';
}

// Copies the start tag opening at `at` into `out` and returns where it ends,
// reading it as the toolkit reads a tag's name and attributes, where a
// quoted value may hold ">". In `out` those values hold "&gt;" and "&lt;"
// instead (the toolkit decodes them in values), so the tag ends at its first
// ">" for the toolkit's tag scanner too, and the two never disagree on where
// a tag is.
size_t CopyStartTag(const std::wstring& text, size_t at, std::wstring& out)
{
    size_t i = at + 1;
    wchar_t c = 0;
    out += L'<';
    while (i < text.size())
    {
        c = text[i++];
        out += c;
        if (IsTagSpace(c) || c == L'>' || c == L'/')
            break;
    }
    if (c == L'>')
        return i;
    enum
    {
        BeforeName,
        Name,
        BeforeEquals,
        BeforeValue,
        Value
    } state = BeforeName;
    wchar_t quote = 0;
    while (i < text.size())
    {
        c = text[i++];
        const bool quoted = state == Value && quote != 0;
        if (c == L'>' && !quoted)
        {
            out += c;
            break;
        }
        if (quoted && (c == L'>' || c == L'<'))
            out += c == L'>' ? L"&gt;" : L"&lt;";
        else
            out += c;
        switch (state)
        {
        case BeforeName:
            if (!IsTagSpace(c))
                state = Name;
            break;
        case Name:
            if (IsTagSpace(c))
                state = BeforeEquals;
            else if (c == L'=')
                state = BeforeValue;
            break;
        case BeforeEquals:
            if (c == L'=')
                state = BeforeValue;
            else if (!IsTagSpace(c))
                state = Name;
            break;
        case BeforeValue:
            if (!IsTagSpace(c))
            {
                quote = c == L'"' || c == L'\'' ? c : 0;
                state = Value;
            }
            break;
        case Value:
            if ((quote != 0 && c == quote) || (quote == 0 && IsTagSpace(c)))
                state = BeforeName;
            break;
        }
    }
    return i;
}

} // namespace

bool PrepareRepositoryPage(const wxString& body, wxString& page)
{
    page.clear();
    const std::wstring source = body.ToStdWstring();
    // Comments first: the toolkit skips them by rules of its own, so none is
    // left for it. A space stands for each, so no new "<!--" forms.
    std::wstring text;
    text.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        if (source.compare(i, 4, L"<!--") != 0)
        {
            text += source[i];
            continue;
        }
        const size_t close = source.find(L"-->", i + 4);
        if (close == std::wstring::npos)
        {
            text += L"&lt;";
            continue;
        }
        text += L' ';
        i = close + 2;
    }

    std::wstring prepared;
    prepared.reserve(text.size());
    // Positions only grow for each of these three searches.
    NextOf nextClose(text, L'>'), scriptClose(text, L'>'), styleClose(text, L'>');
    // Once an element of a kind is found never closed, none after it is.
    bool scriptsClosed = true, stylesClosed = true;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != L'<')
        {
            prepared += text[i];
            continue;
        }
        const size_t close = nextClose.From(i);
        const bool ours = TagNameStartsWith(text, i, kPageElementName) ||
                          TagNameStartsWith(text, i, kPageElementEndName);
        const bool script = TagNameStartsWith(text, i, L"SCRIPT");
        const bool style = !script && TagNameStartsWith(text, i, L"STYLE");
        size_t end = std::wstring::npos;
        if (script && scriptsClosed)
            scriptsClosed = (end = EndOfRawElement(text, i, L"/SCRIPT", scriptClose)) !=
                            std::wstring::npos;
        else if (style && stylesClosed)
            stylesClosed = (end = EndOfRawElement(text, i, L"/STYLE", styleClose)) !=
                           std::wstring::npos;

        if (close == std::wstring::npos || ours ||
            ((script || style) && end == std::wstring::npos))
        {
            prepared += L"&lt;";
        }
        else if (script || style)
        {
            // Their text is skipped by rules of the toolkit's own: the
            // element goes, a space in its place.
            prepared += L' ';
            i = end - 1;
        }
        else if (text[i + 1] == L'/')
        {
            prepared.append(text, i, close + 1 - i);
            i = close;
        }
        else
        {
            i = CopyStartTag(text, i, prepared) - 1;
        }
    }
    // A "<" after the last ">" opens no tag; the toolkit's versions differ
    // in what they make of it.
    const size_t last = prepared.rfind(L'>');
    const size_t from = last == std::wstring::npos ? 0 : last + 1;
    std::wstring tail;
    for (size_t i = from; i < prepared.size(); ++i)
        tail += prepared[i] == L'<' ? std::wstring(L"&lt;") : std::wstring(1, prepared[i]);
    prepared.resize(from);
    prepared += tail;

    // End tags last. One that closes nothing is skipped by the parser, but
    // pairing it looks back through every tag before it, so a page of them
    // takes the parser minutes: it goes. The parser also leaves no text for
    // an end tag, and an element whose content ends in one takes the next
    // tag of the page for its own child (a row of such elements nests as
    // deep as it is long): a space between two end tags keeps text there.
    // The whole page goes inside one element of a name it cannot hold: the
    // parser finds the end of a list of top-level tags by walking the list
    // each time it adds one, and a page of many takes it minutes.
    std::wstring result = kPageElement;
    result.reserve(prepared.size() + 32);
    size_t copied = 0, afterEndTag = std::wstring::npos;
    for (const CScannedTag& tag : ScanTags(prepared))
    {
        if (!tag.m_closing)
            continue;
        result.append(prepared, copied, tag.m_at - copied);
        copied = tag.m_end;
        if (tag.m_partner == std::wstring::npos)
            continue;
        if (result.size() == afterEndTag)
            result += L' ';
        result.append(prepared, tag.m_at, tag.m_end - tag.m_at);
        afterEndTag = result.size();
    }
    result.append(prepared, copied, std::wstring::npos);
    if (result.size() == afterEndTag)
        result += L' ';
    result += kPageElementEnd;

    if (RepositoryPageDepth(result) > kRepositoryPageDepthLimit)
        return false;
    page = result;
    return true;
}

size_t RepositoryPageDepth(const wxString& page)
{
    const std::vector<CScannedTag> tags = ScanTags(page.ToStdWstring());
    size_t depth = 0, deepest = 0;
    for (const CScannedTag& tag : tags)
    {
        if (tag.m_partner == std::wstring::npos)
            continue;
        if (!tag.m_closing)
            deepest = std::max(deepest, ++depth);
        else
            --depth;
    }
    return deepest;
}

wxString ShownName(const wxString& name)
{
    wxString shown;
    for (const wxUniChar c : name)
        shown += IsControl(c.GetValue()) ? wxUniChar('?') : c;
    if (shown.length() <= kShownNameLength)
        return shown;
    const size_t head = (kShownNameLength - 3 + 1) / 2;
    return shown.Left(head) + "..." + shown.Right(kShownNameLength - 3 - head);
}

bool IsSafeScriptFolderName(const wxString& name)
{
    return !name.empty() && !name.StartsWith(".") && name.find_first_of("/\\:") == wxString::npos &&
           !name.Contains("..") && !HasControl(name);
}

bool IsSafeArchiveEntryName(const wxString& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == wxString::npos && !HasControl(name);
}

ScriptInstall InstallScriptArchive(const std::string& archive, const wxString& target)
{
    // Every failure is told in one message of our own; the toolkit's boxes
    // would repeat it, under a path as wide as the folder name is long.
    wxLogNull quiet;
    if (!HasEndRecord(archive))
        return ScriptInstall::Damaged;
    const wxString scripts = wxFileName(target).GetPath();
    if (!wxFileName::DirExists(scripts))
        wxFileName::Mkdir(scripts, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString staging = MakeStagingFolder(target);
    if (staging.empty())
        return ScriptInstall::WriteFailed;

    std::vector<wxString> files;
    std::set<wxString> seen;
    const Unpack unpacked = UnpackArchive(archive, staging, files, seen);
    const wxString module = "sx_" + wxFileName(target).GetFullName() + ".py";
    ScriptInstall outcome = ScriptInstall::Installed;
    if (unpacked == Unpack::Damaged)
        outcome = ScriptInstall::Damaged;
    else if (unpacked == Unpack::TooLarge)
        outcome = ScriptInstall::TooLarge;
    else if (unpacked == Unpack::WriteFailed)
        outcome = ScriptInstall::WriteFailed;
    else if (std::find(files.begin(), files.end(), module) == files.end())
        outcome = seen.count(module) ? ScriptInstall::WriteFailed : ScriptInstall::NoModule;
    else if (!MoveIntoTarget(staging, files, target))
        outcome = ScriptInstall::WriteFailed;
    RemoveFolder(staging);
    return outcome;
}

CScriptInstallResult DownloadAndInstallScript(int number, const wxString& scriptsFolder)
{
    const wxString id = wxString::Format("%d", number);
    std::string body;
    wxString name;
    const VendorFetch fetched =
        FetchVendorRequest(ScriptApiPath() + "&action=getname&id=" + id, body, kFolderNameLimit);
    if (fetched == VendorFetch::NoConnection)
        return {ScriptInstall::NoConnection, name};
    if (fetched != VendorFetch::Ok)
        return {ScriptInstall::ServerTrouble, name};
    // Text that is not UTF-8 names no folder; it is shown as bytes.
    name = wxString::FromUTF8(body.data(), body.size());
    const bool isUtf8 = !name.empty() || body.empty();
    if (!isUtf8)
        name = wxString::From8BitData(body.data(), body.size());
    if (!isUtf8 || !IsSafeScriptFolderName(name))
        return {ScriptInstall::NameRefused, name};

    // The folder is made only when the script is sound.
    const wxString folder = wxFileName(scriptsFolder, name).GetFullPath();
    std::string archive;
    if (FetchVendorRequest(ScriptApiPath() + "&action=download&id=" + id, archive,
                           kScriptArchiveLimit) != VendorFetch::Ok)
        return {ScriptInstall::ServerTrouble, name};
    return {InstallScriptArchive(archive, folder), name};
}

wxString ScriptInstallMessage(const CScriptInstallResult& result)
{
    const wxString folder = ShownName(result.m_folderName);
    switch (result.m_outcome)
    {
    case ScriptInstall::Installed:
        return "The script has been successfully installed.";
    case ScriptInstall::NoConnection:
        return "There was an error connecting to the download server.";
    case ScriptInstall::ServerTrouble:
        return "The download server is experiencing technical difficulties at the moment.\n\n"
               "Please try again later.";
    case ScriptInstall::NameRefused:
        return "The script was not installed: the download server gave it the folder name \"" +
               folder + "\", which is not a single folder name.";
    case ScriptInstall::Damaged:
        return "The script was not installed: the downloaded archive is damaged or "
               "incomplete.\n\nPlease try again later.";
    case ScriptInstall::TooLarge:
        return wxString::Format("The script was not installed: it would write more than %d MB.",
                                static_cast<int>(kScriptInstallLimit / (1024 * 1024)));
    case ScriptInstall::WriteFailed:
        return "The script could not be written into its folder \"" + folder +
               "\" in the scripts folder.";
    case ScriptInstall::NoModule:
        return "The script was not installed: the folder \"" + folder + "\" needs the file \"" +
               ShownName("sx_" + result.m_folderName + ".py") +
               "\", which the downloaded archive does not hold at its top level.";
    }
    return wxString();
}

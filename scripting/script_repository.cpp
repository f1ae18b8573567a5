// Repository requests and the safe install of a downloaded script.
#include "scripting/script_repository.h"

#include <memory>
#include <vector>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/protocol/http.h>
#include <wx/zipstrm.h>

#include "update/vendor_server.h"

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

// A new folder beside `target` whose name the script engine never loads.
wxString MakeStagingFolder(const wxString& target)
{
    const wxFileName name(target);
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        wxString candidate = name.GetPathWithSep() + "." + name.GetFullName() + ".installing";
        if (attempt > 0)
            candidate << "-" << attempt;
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

Unpack UnpackArchive(const std::string& archive, const wxString& folder,
                     std::vector<wxString>& files)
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
        const Unpack copied =
            CopyEntry(zip, wxFileName(folder, name).GetFullPath(), written);
        if (copied != Unpack::Ok)
            return copied;
        if (wxFileName::FileExists(wxFileName(folder, name).GetFullPath()))
            files.push_back(name);
    }
    return zip.GetLastError() == wxSTREAM_EOF ? Unpack::Ok : Unpack::Damaged;
}

wxString Printable(const wxString& text)
{
    wxString shown;
    for (const wxUniChar c : text)
        shown += IsControl(c.GetValue()) ? wxUniChar('?') : c;
    if (shown.length() > 60)
        shown = shown.Left(60) + "...";
    return shown;
}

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
    if (!HasEndRecord(archive))
        return ScriptInstall::Damaged;
    const wxString staging = MakeStagingFolder(target);
    if (staging.empty())
        return ScriptInstall::WriteFailed;

    std::vector<wxString> files;
    const Unpack unpacked = UnpackArchive(archive, staging, files);
    ScriptInstall outcome = ScriptInstall::Installed;
    if (unpacked == Unpack::Damaged)
        outcome = ScriptInstall::Damaged;
    else if (unpacked == Unpack::TooLarge)
        outcome = ScriptInstall::TooLarge;
    else if (unpacked == Unpack::WriteFailed)
        outcome = ScriptInstall::WriteFailed;
    else
    {
        for (const wxString& name : files)
        {
            if (!wxRenameFile(wxFileName(staging, name).GetFullPath(),
                              wxFileName(target, name).GetFullPath(), true))
                outcome = ScriptInstall::WriteFailed;
        }
    }
    RemoveFolder(staging);
    return outcome;
}

CScriptInstallResult DownloadAndInstallScript(int number, const wxString& scriptsFolder)
{
    const wxString id = wxString::Format("%d", number);
    std::string body;
    wxString name;
    {
        wxHTTP http;
        PrepareVendorClient(http);
        const VendorFetch fetched = FetchVendorRequest(
            http, ScriptApiPath() + "&action=getname&id=" + id, body, kFolderNameLimit);
        http.Close();
        if (fetched == VendorFetch::NoConnection)
            return {ScriptInstall::NoConnection, name};
        if (fetched != VendorFetch::Ok)
            return {ScriptInstall::ServerTrouble, name};
    }
    // Text that is not UTF-8 names no folder; it is shown as bytes.
    name = wxString::FromUTF8(body.data(), body.size());
    const bool isUtf8 = !name.empty() || body.empty();
    if (!isUtf8)
        name = wxString::From8BitData(body.data(), body.size());
    if (!isUtf8 || !IsSafeScriptFolderName(name))
        return {ScriptInstall::NameRefused, name};

    const wxString folder = wxFileName(scriptsFolder, name).GetFullPath();
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    std::string archive;
    if (FetchVendorAddress(VendorAddress(ScriptApiPath() + "&action=download&id=" + id), archive,
                           kScriptArchiveLimit) != VendorFetch::Ok)
        return {ScriptInstall::ServerTrouble, name};
    return {InstallScriptArchive(archive, folder), name};
}

wxString ScriptInstallMessage(const CScriptInstallResult& result)
{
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
               Printable(result.m_folderName) + "\", which is not a single folder name.";
    case ScriptInstall::Damaged:
        return "The script was not installed: the downloaded archive is damaged or "
               "incomplete.\n\nPlease try again later.";
    case ScriptInstall::TooLarge:
        return wxString::Format("The script was not installed: it would write more than %d MB.",
                                static_cast<int>(kScriptInstallLimit / (1024 * 1024)));
    case ScriptInstall::WriteFailed:
        return "The script could not be written into its folder \"" + result.m_folderName +
               "\" in the scripts folder.";
    }
    return wxString();
}

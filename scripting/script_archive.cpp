// The safe install of a downloaded script archive into its folder, and the
// rules for the names a server or an archive may give.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/script_archive.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

namespace
{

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

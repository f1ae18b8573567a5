// Repository requests: their addresses, and fetching a script's folder name
// and archive for the install.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/script_repository.h"

#include <wx/filename.h>

#include "vendorclient/vendor_server.h"

namespace
{

// A folder name is one line of text.
const size_t kFolderNameLimit = 4096;

} // namespace

// The result already holds the "?", so callers append their own parameters with "&", starting with
// the action.
wxString ScriptApiPath()
{
    return wxString("/software/scribbix/script_api.php") + "?os=" + "windows" + "&bc=" +
           wxString::Format("%d", 32) + "&sxv=" + SCRIBBIX_VERSION;
}

wxString EscapeSearchText(const wxString& text)
{
    wxString escaped = text;
    // The percent sign has to go first, because the later replacements insert percent signs of
    // their own. "a b%" becomes "a b%25" and then "a%20b%25"; with the space replaced first, its
    // "%20" would end up as "%2520".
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
// Two requests share the number: the first yields the folder name, the second the archive. A
// failure returns at once with as much of the name as is known, still empty if the first request
// failed.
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
    // A failed conversion gives an empty string, and so does an empty body, so the body's size
    // tells them apart: the single byte FF leaves the name empty with a body of size 1, which
    // means not UTF-8.
    const bool isUtf8 = !name.empty() || body.empty();
    if (!isUtf8)
        name = wxString::From8BitData(body.data(), body.size());
    // The server chose this name and it becomes part of a path below, so the check must stay ahead
    // of that.
    if (!isUtf8 || !IsSafeScriptFolderName(name))
        return {ScriptInstall::NameRefused, name};

    // The folder is made only when the script is sound.
    const wxString folder = wxFileName(scriptsFolder, name).GetFullPath();
    std::string archive;
    // A connection lost at this point also counts as server trouble; only the first request
    // reports it separately.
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
        // The division gives whole megabytes, and the cast matches the "%d".
        return wxString::Format("The script was not installed: it would write more than %d MB.",
                                static_cast<int>(kScriptInstallLimit / (1024 * 1024)));
    case ScriptInstall::WriteFailed:
        return "The script could not be written into its folder \"" + folder +
               "\" in the scripts folder.";
    case ScriptInstall::NoModule:
        // The file name is built from the raw folder name, so ShownName is applied once to the
        // whole: folder "abc" needs "sx_abc.py".
        return "The script was not installed: the folder \"" + folder + "\" needs the file \"" +
               ShownName("sx_" + result.m_folderName + ".py") +
               "\", which the downloaded archive does not hold at its top level.";
    }
    // Reached only by a value outside the cases above.
    return wxString();
}

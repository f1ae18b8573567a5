// The scripts folder, the installed-scripts page and script removal.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripting/installed_scripts.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "settings/data_folders.h"

// Ties each script to disk by naming convention: a folder under the scripts folder counts as a
// script when it holds a module file named after it. The start-up search builds on that test, and
// the page builder works only from the entries it is handed. No state is kept between calls, so
// each search reads the disk again.
wxString GetScriptsFolder()
{
    return GetUserDataFolder() + wxFILE_SEP_PATH + "scripts";
}

// A folder ending in "scripts/alpha" gives "sx_alpha"; the path must not end in a separator, or
// only "sx_" is left.
wxString ScriptModuleName(const wxString& folder)
{
    return "sx_" + folder.AfterLast(wxFILE_SEP_PATH);
}

bool HasScriptModule(const wxString& folder)
{
    return wxFileName::FileExists(folder + wxFILE_SEP_PATH + ScriptModuleName(folder) + ".py");
}

std::vector<wxString> FindInstalledScripts()
{
    std::vector<wxString> folders;
    const wxString dataFolder = GetUserDataFolder();
    // The full flag also makes missing parents, which the plain wxMkdir below cannot do for the
    // scripts folder.
    if (!wxDirExists(dataFolder) && !wxFileName::Mkdir(dataFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return folders;
    const wxString scriptsFolder = GetScriptsFolder();
    if (!wxDirExists(scriptsFolder))
    {
        wxMkdir(scriptsFolder);
        return folders;
    }
    wxDir dir(scriptsFolder);
    if (!dir.IsOpened())
        return folders;
    // Names starting with "." are the hidden folders; wxDIR_DIRS leaves them out.
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
    {
        const wxString folder = scriptsFolder + wxFILE_SEP_PATH + name;
        if (HasScriptModule(folder))
            folders.push_back(folder);
    }
    return folders;
}

wxString InstalledScriptsHtml(const std::vector<CInstalledScriptEntry>& scripts)
{
    wxString html = "<html><body>\n";
    bool first = true;
    // The index counts removed entries too, so link numbers still match the vector: with the
    // second of three removed, the links carry 0 and 2.
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        const CInstalledScriptEntry& script = scripts[i];
        if (script.m_removed)
            continue;
        if (!first)
            html += "<hr>\n";
        first = false;
        const wxString number = wxString::Format("%d", static_cast<int>(i));
        html += "<table width='100%'><tr><td><b>" + script.m_name + "</b> - " + script.m_author +
                "<br><font color='#666666'><i>" + script.m_description + "</i></font></td>" +
                "<td align=right><a href='settings/" + number + "'>Settings</a><br><a href='remove/" +
                number + "'>Remove</a></td></tr></table>";
    }
    return html + "</body></html>";
}

wxString ScriptFolderOf(const wxString& moduleFile)
{
    return wxFileName(moduleFile).GetPath();
}

void RemoveScriptFiles(const wxString& folder)
{
    // What cannot be deleted stays, without a word.
    wxLogNull quiet;
    std::vector<wxString> files;
    {
        // The inner block closes the directory before anything is deleted, so the listing is
        // complete and no open handle holds the folder.
        wxDir dir(folder);
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
             more = dir.GetNext(&name))
            files.push_back(wxFileName(folder, name).GetFullPath());
    }
    for (const wxString& file : files)
        wxRemoveFile(file);
    wxRmdir(folder);
}

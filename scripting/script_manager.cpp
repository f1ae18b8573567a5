// The engine's side of the Script Manager: the dialog, the installed-scripts
// page, settings, removal and installing from the repository.
// SPDX-License-Identifier: GPL-3.0-or-later
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/script_engine.h"

#include <memory>

#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "background/background_work.h"
#include "scripting/host_module.h"
#include "scripting/installed_scripts.h"
#include "scripting/script_dialog.h"
#include "scripting/script_repository.h"

namespace
{

// The folder a script's module was loaded from, when that is a folder of
// the scripts folder. A module can rewrite its own __file__, and removal
// must never delete files anywhere else.
wxString RemovableFolderOf(PyObject* module)
{
    const CPyRef file = CPyRef::Steal(PyModule_GetFilenameObject(module));
    if (!file)
    {
        PyErr_Clear();
        return wxString();
    }
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(file.Get(), &size);
    const wxString path = utf8 ? wxString::FromUTF8(utf8, size_t(size)) : wxString();
    if (!utf8)
        PyErr_Clear();

    wxFileName folder = wxFileName::DirName(ScriptFolderOf(path));
    wxFileName scripts = wxFileName::DirName(GetScriptsFolder());
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    scripts.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    if (folder.GetDirCount() != scripts.GetDirCount() + 1)
        return wxString();
    wxFileName parent = folder;
    parent.RemoveLastDir();
    return parent.SameAs(scripts) ? folder.GetPath() : wxString();
}

} // namespace

void CScriptEngine::ShowManager()
{
    CScriptDialog dialog(HostWindow(), *this);
    dialog.GetInstalledWindow()->SetPage(GetInstalledHtml());
    m_manager = &dialog;
    dialog.ShowModal();
    m_manager = nullptr;
}

wxString CScriptEngine::GetInstalledHtml() const
{
    std::vector<CInstalledScriptEntry> entries;
    for (const auto& script : m_scripts)
        entries.push_back(
            {script->m_name, script->m_author, script->m_description, script->m_removed});
    return InstalledScriptsHtml(entries);
}

void CScriptEngine::ConfigureScript(int index)
{
    // Only the page's own links carry numbers, but a script's texts can add links.
    if (index < 0 || size_t(index) >= m_scripts.size())
        return;
    CScriptInfo& script = *m_scripts[size_t(index)];
    if (!script.m_settings)
    {
        wxMessageBox("This script has no settings that can be configured.", "Message", wxOK);
        return;
    }
    CScriptScope scope(*this, script.m_folder);
    CScriptEdit edit(m_host);
    CallAndReport(script.m_settings.Get(), "failed in Settings:");
}

void CScriptEngine::RemoveScript(int index)
{
    if (index < 0 || size_t(index) >= m_scripts.size())
        return;
    CScriptInfo& script = *m_scripts[size_t(index)];
    const wxString folder = RemovableFolderOf(script.m_module.Get());
    if (!folder.empty())
    {
        RemoveScriptFiles(folder);
        // What stays (the interpreter's __pycache__, files the script still
        // writes while it runs) goes with the folder at exit.
        m_removeAtExit.insert(folder);
    }
    script.m_removed = true;
    wxMessageBox(ShownName(script.m_name) + " will be removed when you exit Scribbix.", "Message",
                 wxOK);
}

void CScriptEngine::DownloadScript(int number)
{
    if (m_downloading)
        return;
    // Until the outcome is shown, or the Script Manager closes first (the
    // install still finishes; its message is dropped): the busy cursor, and
    // no second download.
    struct CDownloading
    {
        explicit CDownloading(bool& flag) : m_flag(flag) { m_flag = true; }
        ~CDownloading() { m_flag = false; }
        bool& m_flag;
        wxBusyCursor m_busy;
    };
    auto downloading = std::make_shared<CDownloading>(m_downloading);
    RunInBackground(
        m_manager ? m_manager : HostWindow(),
        [number, folder = GetScriptsFolder()] { return DownloadAndInstallScript(number, folder); },
        [this, downloading](CScriptInstallResult result) mutable {
            downloading.reset();
            // Installed again after a removal: the new copy stays.
            if (result.m_outcome == ScriptInstall::Installed)
                m_removeAtExit.erase(wxFileName(GetScriptsFolder(), result.m_folderName).GetFullPath());
            wxMessageBox(ScriptInstallMessage(result), "Message", wxOK);
        });
}

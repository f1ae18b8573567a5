// Program libraries loaded at their first use.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/program_library.h"

#include <wx/dynload.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

void* ProgramLibraryEntry(const wxString& name, const char* entry, bool global)
{
    const wxString path = wxFileName(wxStandardPaths::Get().GetPluginsDir(),
                                     wxDynamicLibrary::CanonicalizeName(name))
                              .GetFullPath();
    // The plug-in manager, unlike a plain dynamic library, starts the toolkit
    // modules that the load brought in; it keeps every library it loaded, and
    // gives the same one back when asked again.
    int flags = wxDL_VERBATIM | wxDL_NOW;
    if (global)
        flags |= wxDL_GLOBAL;
    wxPluginLibrary* library = wxPluginManager::LoadLibrary(path, flags);
    return library ? library->GetSymbol(entry) : nullptr;
}

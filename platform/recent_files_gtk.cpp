// The desktop's recent files through GTK's recent manager, which keeps
// recently-used.xbel in the user's data folder.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/recent_files.h"

#include <string>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/stdpaths.h>

void AddToDesktopRecentFiles(const wxString& path)
{
    gchar* uri = g_filename_to_uri(path.fn_str(), nullptr, nullptr);
    if (!uri)
        return;
    // The manager's own guess would name the program by its desktop id, which
    // is no command: the entry names the executable that opened the file. (The
    // file chooser registers what the user picks in it on its own, first.)
    // Whatever the name does not tell is text: that is how the editor read it.
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(path.fn_str(), nullptr, 0, &uncertain);
    gchar* mime = uncertain ? nullptr : g_content_type_get_mime_type(type);
    gchar* program = g_shell_quote(wxStandardPaths::Get().GetExecutablePath().fn_str());
    gchar* exec = g_strconcat(program, " %u", nullptr);
    std::string name = wxTheApp->GetAppDisplayName().utf8_string();
    GtkRecentData data = {};
    data.mime_type = mime ? mime : const_cast<gchar*>("text/plain");
    data.app_name = name.data();
    data.app_exec = exec;
    gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri, &data);
    g_free(exec);
    g_free(program);
    g_free(mime);
    g_free(type);
    g_free(uri);
}

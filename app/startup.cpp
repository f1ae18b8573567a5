// Start-up and shut-down: the settings store and the main window.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "mainwindow/main_window.h"
#include "platform/accessibility.h"
#include "platform/first_show.h"
#include "platform/message_box_titles.h"
#include "settings/settings_file.h"

namespace
{

// A settings file that could not be read is not replaced by the defaults the
// program ran with: the user's settings are still in it.
bool s_settingsReadable = true;

} // namespace

CMainWindow* StartUp(int argc, wchar_t** argv)
{
    KeepMessageBoxTitles();
    Accessibility::ReadDialogsAsDialogs();
    const wxString path = GetSettingsPath();
    if (!wxFileExists(path))
        wxFileOutputStream create(path);
    // With no file at all (none yet, and it could not be made) there are no
    // settings to keep: the defaults are written at exit if they can be.
    s_settingsReadable = true;
    if (wxFileName::Exists(path, wxFILE_EXISTS_ANY))
        wxConfigBase::Set(ReadSettings(path, &s_settingsReadable).release());
    else
    {
        wxMemoryInputStream nothing("", 0);
        wxConfigBase::Set(new wxFileConfig(nothing));
    }

    auto* window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), argc, argv);
    PrepareFirstShow(window);
    window->Show(true);
    return window;
}

void ShutDown()
{
    if (!s_settingsReadable)
    {
        wxLogError("The settings file \"%s\" could not be read at start-up; it is left as it was.",
                   GetSettingsPath());
        return;
    }
    if (auto* config = dynamic_cast<wxFileConfig*>(wxConfigBase::Get(false)))
        WriteSettings(*config, GetSettingsPath());
}

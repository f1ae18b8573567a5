// The per-user data folder on Linux and other XDG desktops: the data home
// joined with the application name (~/.local/share/Scribbix). The toolkit's
// GetUserDataDir gives ~/.Scribbix whatever the file layout.
#include "platform/user_folders.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

wxString GetUserDataFolder()
{
    wxString base;
    // The XDG rules ignore a data home that is not an absolute path.
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    return base + wxFILE_SEP_PATH + wxTheApp->GetAppName();
}

// The per-user data folder on Windows: the application-data folder joined
// with the application name.
#include "platform/user_folders.h"

#include <wx/stdpaths.h>

wxString GetUserDataFolder()
{
    return wxStandardPaths::Get().GetUserDataDir();
}

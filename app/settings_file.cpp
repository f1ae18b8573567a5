// Reading and writing the settings file.
#include "app/settings_file.h"

#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include "storage/atomic_file.h"

wxString GetSettingsPath()
{
    return wxGetHomeDir() + "/scribbix.conf";
}

std::unique_ptr<wxFileConfig> ReadSettings(const wxString& path)
{
    wxFileInputStream in(path);
    if (!in.IsOk())
    {
        wxMemoryInputStream empty("", 0);
        return std::make_unique<wxFileConfig>(empty);
    }
    return std::make_unique<wxFileConfig>(in);
}

bool WriteSettings(wxFileConfig& config, const wxString& path)
{
    wxMemoryOutputStream out;
    if (!config.Save(out))
        return false;
    wxString error;
    const size_t size = out.GetSize();
    std::string bytes(size, '\0');
    out.CopyTo(bytes.data(), size);
    return WriteFileAtomically(path, bytes.data(), bytes.size(), &error);
}

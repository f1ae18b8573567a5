// Reading and writing the settings file.
#include "app/settings_file.h"

#include <string>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "storage/atomic_file.h"
#include "storage/text_format.h"

wxString GetSettingsPath()
{
    return wxGetHomeDir() + "/scribbix.conf";
}

std::unique_ptr<wxFileConfig> ReadSettings(const wxString& path)
{
    std::string bytes;
    wxString error;
    if (!ReadWholeFile(path, bytes, &error))
    {
        wxLogError("%s", error);
        bytes.clear();
    }
    // Whatever the mark says, the store reads UTF-8 in which every byte that
    // is not text stands for itself, so unknown lines are written back as
    // they came.
    const std::string utf8 = EncodeBytes(DecodeBytes(bytes));
    wxMemoryInputStream in(utf8.data(), utf8.size());
    return std::make_unique<wxFileConfig>(in, CLosslessUTF8Conv());
}

bool WriteSettings(wxFileConfig& config, const wxString& path)
{
    wxMemoryOutputStream out;
    if (!config.Save(out, CLosslessUTF8Conv()))
    {
        wxLogError("Cannot write the settings file \"%s\".", path);
        return false;
    }
    std::string lines(out.GetSize(), '\0');
    out.CopyTo(lines.data(), lines.size());

    // The store ends lines with "\n" here; values are escaped, so a raw line
    // feed only ever ends a line.
    std::string bytes;
    bytes.reserve(lines.size() + lines.size() / 16);
    for (char c : lines)
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }

    wxString error;
    if (!WriteFileAtomically(path, bytes.data(), bytes.size(), &error))
    {
        wxLogError("%s", error);
        return false;
    }
    return true;
}

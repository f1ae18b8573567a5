// Reading and writing the settings file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <string>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "storage/atomic_file.h"
#include "storage/text_format.h"

namespace
{

// The store writes each line as a C string, so a NUL would cut the line and
// its line end off. Lines are encoded with NUL as 01 02 and byte 01 as 01 01
// instead, and the escapes are undone on the whole text afterwards.
class CSettingsWriteConv : public CLosslessUtf8Conv
{
public:
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src,
                     size_t srcLen = wxNO_LEN) const override
    {
        const size_t count = srcLen == wxNO_LEN ? wcslen(src) + 1 : srcLen;
        std::string out;
        for (size_t i = 0; i < count; ++i)
        {
            const wchar_t c = src[i];
            if (c == 0)
                out += '\0';  // the terminator
            else if (c == 0x100000)
                out += "\x01\x02";
            else if (c == 1 || c == 0x100001)
                out += "\x01\x01";
            else
                out += EncodeBytes(wxString(c));
        }
        if (dst)
        {
            if (dstLen < out.size())
                return wxCONV_FAILED;
            std::copy(out.begin(), out.end(), dst);
        }
        return out.size();
    }
    wxMBConv* Clone() const override { return new CSettingsWriteConv; }
};

// The store drops blank lines, so they travel through it as comment lines
// holding this (a non-character no real file has on a line of its own).
const char kBlankLine[] = "#\xF4\x8F\xBF\xBF";

// Marks every blank line; line ends are CR LF, LF or CR.
std::string MarkBlankLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool lineEmpty = true;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            if (lineEmpty)
                out += kBlankLine;
            out += c;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                out += text[++i];
            lineEmpty = true;
        }
        else
        {
            out += c;
            lineEmpty = false;
        }
    }
    return out;
}

} // namespace

wxString GetSettingsPath()
{
    return wxGetHomeDir() + "/scribbix.conf";
}

std::unique_ptr<wxFileConfig> ReadSettings(const wxString& path, bool* readable)
{
    std::string bytes;
    wxString error;
    const bool read = ReadWholeFile(path, bytes, &error);
    if (!read)
    {
        wxLogError("%s", error);
        bytes.clear();
    }
    if (readable)
        *readable = read;
    // Whatever the mark says, the store reads UTF-8 in which every byte that
    // is not text stands for itself, so unknown lines are written back as
    // they came.
    const std::string utf8 = MarkBlankLines(EncodeBytes(DecodeBytes(bytes)));
    wxMemoryInputStream in(utf8.data(), utf8.size());
    return std::make_unique<wxFileConfig>(in, CLosslessUtf8Conv());
}

bool ReadSwitch(const wxConfigBase& config, const wxString& key, bool defaultValue)
{
    wxString text;
    if (!config.Read(key, &text))
        return defaultValue;
    text.Trim(true).Trim(false);
    size_t i = 0;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i == text.length())
        return defaultValue;
    bool nonZero = false;
    for (; i < text.length(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return defaultValue;
        nonZero = nonZero || text[i] != '0';
    }
    return nonZero;
}

bool WriteSettings(wxFileConfig& config, const wxString& path)
{
    wxMemoryOutputStream out;
    if (!config.Save(out, CSettingsWriteConv()))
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
    const std::string blank = kBlankLine;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const char c = lines[i];
        if ((i == 0 || lines[i - 1] == '\n') && lines.compare(i, blank.size() + 1, blank + "\n") == 0)
            i += blank.size() - 1;
        else if (c == '\x01' && i + 1 < lines.size())
            bytes += lines[++i] == '\x02' ? '\0' : '\x01';
        else if (c == '\n')
            bytes += "\r\n";
        else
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

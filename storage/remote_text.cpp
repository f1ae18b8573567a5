// The text of remote documents: UTF-8 with invalid bytes kept.
#include "storage/remote_text.h"

#include <wx/strconv.h>

namespace
{

// Converts between server bytes and text through one shared converter, which maps invalid UTF-8
// bytes to private-use characters and back, so they survive a round trip; decoding also turns CR
// LF into LF, and encoding does not restore it.
const wxMBConvUTF8& Converter()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

} // namespace

wxString DecodeRemoteText(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    wxString text(bytes.data(), Converter(), bytes.size());
    text.Replace("\r\n", "\n");
    return text;
}

std::string EncodeRemoteText(const wxString& text)
{
    if (text.empty())
        return std::string();
    const wxCharBuffer buffer = text.mb_str(Converter());
    return std::string(buffer.data(), buffer.length());
}

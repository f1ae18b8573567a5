// The update request and the rules for its answer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_check.h"

#include <wx/uri.h>

namespace
{

// Builds the update request's path and query, and turns an answer body into a web address or an
// empty string by trimming the text, screening its characters and then parsing it.
bool HasSpaceOrControl(const wxString& text)
{
    for (const wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        if (code <= 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            return true;
    }
    return false;
}

} // namespace

wxString UpdateQueryString()
{
    return wxString("os=") + "windows" + "&bc=" + "32" + "&cv=" + SCRIBBIX_VERSION;
}

wxString UpdateRequestPath()
{
    return "/software/scribbix/update.php?" + UpdateQueryString();
}

wxString UpdateLinkFromAnswer(const std::string& body)
{
    wxString text = wxString::FromUTF8(body.data(), body.size());
    // Bytes that are not valid UTF-8 convert to an empty string, so they leave here too.
    if (text.empty() || text == "<NOUPDATE>")
        return wxString();
    // Only one line end goes; in "x\n\n" the second stays and fails the control check below.
    if (text.EndsWith("\r\n"))
        text.RemoveLast(2);
    else if (text.EndsWith("\n"))
        text.RemoveLast();
    if (HasSpaceOrControl(text))
        return wxString();
    const wxURI uri(text);
    const wxString scheme = uri.GetScheme().Lower();
    if ((scheme != "http" && scheme != "https") || !uri.HasServer() || uri.GetServer().empty())
        return wxString();
    if (!text.Lower().StartsWith(scheme + "://"))
        return wxString();
    return text;
}

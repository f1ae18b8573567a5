// The text of remote documents: UTF-8 bytes to and from the editor's text,
// keeping bytes that are not valid UTF-8 so that a save gives them back.
#pragma once

#include <string>

#include <wx/string.h>

// Decodes UTF-8; each invalid byte b becomes the character U+100000 + b, and
// every CR LF pair one line break, as local files are read.
wxString DecodeRemoteText(const std::string& bytes);

// Encodes as UTF-8 without a byte-order mark, line breaks staying single LF
// characters; the characters U+100000 + b become the byte b again.
std::string EncodeRemoteText(const wxString& text);

// Text conversions of the speech library.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/utf16.h"

#include <cctype>

namespace
{

// The lead byte's high bits give the sequence length and each following byte carries six bits, so
// U+20AC becomes E2 82 AC. Surrogates are not checked here; the caller has already replaced them.
void AppendCodePointUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    // One byte per unit plus a quarter suits mostly ASCII text; anything longer just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 4);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        char32_t c = text[i];
        // The bounds test must precede the reads of the next unit; a high surrogate at the very
        // end falls through to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        AppendCodePointUtf8(out, c);
    }
    return out;
}

std::string VoiceLanguageForLocale(const std::string& locale)
{
    // language[_territory][.codeset][@modifier]
    const size_t end = locale.find_first_of(".@");
    const std::string name = locale.substr(0, end);
    const size_t sep = name.find('_');
    std::string language = name.substr(0, sep);
    // The length test turns "C", "POSIX" and the empty locale into "en".
    if (language.size() < 2 || language.size() > 3)
        return "en";
    for (char c : language)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return "en";
    std::string result;
    for (char c : language)
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare trailing underscore, as in "de_", adds no hyphen.
    if (sep != std::string::npos && sep + 1 < name.size())
    {
        result += '-';
        for (char c : name.substr(sep + 1))
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// The local document text format: byte-order marks, line ends, and bytes
// that are not valid text surviving a load and save.
#include <string>

#include <gtest/gtest.h>

#include "storage/text_format.h"
#include "support/temp_dir.h"

namespace
{

using namespace std::string_literals;

std::string Hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char b : bytes)
    {
        snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

std::string Codes(const wxString& text)
{
    std::string out;
    char buf[12];
    for (wxUniChar c : text)
    {
        snprintf(buf, sizeof buf, "%X ", static_cast<unsigned>(c.GetValue()));
        out += buf;
    }
    return out;
}

struct DecodeCase
{
    const char* name;
    std::string bytes;         // the file
    std::wstring text;         // what the editor gets
    TextEncoding encoding;
    std::string saved;         // what saving that text writes
};

const DecodeCase kCases[] = {
    {"utf32be mark", "\0\0\xFE\xFF\0\0\0A\0\0\x20\xAC"s, L"A\u20AC", TextEncoding::UTF32BE,
     "A\xE2\x82\xAC"},
    // FF FE 00 00 is UTF-32, not UTF-16 text starting with U+0000.
    {"utf32le mark", "\xFF\xFE\0\0" "A\0\0\0\n\0\0\0"s, L"A\n", TextEncoding::UTF32LE,
     "A\r\n"},
    {"utf16be mark", "\xFE\xFF\0A\x20\xAC"s, L"A\u20AC", TextEncoding::UTF16BE, "A\xE2\x82\xAC"},
    {"utf16le saved as utf8 crlf", "\xFF\xFE" "A\0\r\0\n\0\xE9\0"s, L"A\n\u00E9",
     TextEncoding::UTF16LE, "A\r\n\xC3\xA9"},
    {"utf16le surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, L"\U0001F600", TextEncoding::UTF16LE,
     "\xF0\x9F\x98\x80"},
    {"utf8 mark not in text", "\xEF\xBB\xBFh\xC3\xA9"s, L"h\u00E9", TextEncoding::UTF8Mark,
     "h\xC3\xA9"},
    {"only a mark", "\xEF\xBB\xBF"s, L"", TextEncoding::UTF8Mark, ""},
    {"empty", ""s, L"", TextEncoding::UTF8, ""},
    {"utf8 without mark", "h\xC3\xA9"s, L"h\u00E9", TextEncoding::UTF8, "h\xC3\xA9"},
    {"lf only saved as crlf", "a\nb\n"s, L"a\nb\n", TextEncoding::UTF8, "a\r\nb\r\n"},
    {"crlf read as one break", "a\r\nb\r\n"s, L"a\nb\n", TextEncoding::UTF8, "a\r\nb\r\n"},
    {"lone cr kept", "a\rb\r\r\n"s, L"a\rb\r\n", TextEncoding::UTF8, "a\rb\r\r\n"},
    // Bytes that are not UTF-8 come back exactly as they were.
    {"invalid byte", "a\xFF" "b"s, L"a\U001000FFb", TextEncoding::UTF8, "a\xFF" "b"},
    {"latin-1 text", "caf\xE9\r\n"s, L"caf\U001000E9\n", TextEncoding::UTF8, "caf\xE9\r\n"},
    {"truncated sequence at end", "ab\xE2\x82"s, L"ab\U001000E2\U00100082", TextEncoding::UTF8,
     "ab\xE2\x82"},
    {"overlong nul", "\xC0\x80"s, L"\U001000C0\U00100080", TextEncoding::UTF8, "\xC0\x80"},
    // An encoded surrogate is no character; the text widget could not hold it.
    {"encoded surrogate", "\xED\xA0\x80"s, L"\U001000ED\U001000A0\U00100080", TextEncoding::UTF8,
     "\xED\xA0\x80"},
    // A real character in the range that stands for bytes must not turn into one byte.
    {"literal stand-in character", "\xF4\x80\x80\x80"s,
     L"\U001000F4\U00100080\U00100080\U00100080", TextEncoding::UTF8, "\xF4\x80\x80\x80"},
    // The text widget cannot hold U+0000.
    {"nul bytes", "a\0b\0"s, L"a\U00100000b\U00100000", TextEncoding::UTF8, "a\0b\0"s},
    {"utf16 nul", "\xFF\xFE" "a\0\0\0"s, L"a\U00100000", TextEncoding::UTF16LE, "a\0"s},
    // Broken UTF-16 and UTF-32 keep everything around the fault.
    {"utf16le odd length", "\xFF\xFE" "A\0B\0C"s, L"AB\U00100043", TextEncoding::UTF16LE,
     "ABC"},
    {"utf16le lone high surrogate", "\xFF\xFE\x00\xD8" "A\0"s, L"\U00100000\U001000D8A",
     TextEncoding::UTF16LE, "\0\xD8" "A"s},
    {"utf16be lone low surrogate at end", "\xFE\xFF\0A\xDC\x00"s, L"A\U001000DC\U00100000",
     TextEncoding::UTF16BE, "A\xDC\0"s},
    {"utf16 stand-in character", "\xFE\xFF\xDB\xC0\xDC\x41"s,
     L"\U001000F4\U00100080\U00100081\U00100081", TextEncoding::UTF16BE, "\xF4\x80\x81\x81"},
    {"utf32le out of range and short tail", "\xFF\xFE\0\0" "\0\0\x11\0" "B\0\0\0" "C\0"s,
     L"\U00100000\U00100000\U00100011\U00100000B\U00100043\U00100000", TextEncoding::UTF32LE,
     "\0\0\x11\0" "BC\0"s},
};

class TextFormatCases : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(TextFormatCases, DecodesAndSaves)
{
    const DecodeCase& c = GetParam();
    TextEncoding encoding = TextEncoding::UTF8;
    const wxString text = DecodeText(c.bytes, &encoding);
    EXPECT_EQ(Codes(wxString(c.text)), Codes(text));
    EXPECT_EQ(static_cast<int>(c.encoding), static_cast<int>(encoding));
    EXPECT_EQ(Hex(c.saved), Hex(EncodeText(text)));
    EXPECT_EQ(Hex(text.utf8_string()), Hex(DecodeTextToUtf8(c.bytes))) << "the UTF-8 load path";
    // Nothing the GTK text widget would refuse.
    for (wxUniChar ch : text)
    {
        const unsigned v = ch.GetValue();
        EXPECT_NE(0u, v);
        EXPECT_FALSE(v >= 0xD800 && v <= 0xDFFF) << std::hex << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFormatCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(TextFormat, EncodeWritesUtf8WithCrLfAndNoMark)
{
    EXPECT_EQ(Hex("x\r\n\xE2\x82\xAC\r\n\r\n"), Hex(EncodeText(L"x\n\u20AC\n\n")));
    // Without line-end translation for the settings file.
    EXPECT_EQ(Hex("x\n\xFF"), Hex(EncodeBytes(L"x\n\U001000FF")));
}

TEST(TextFormat, DecodeBytesKeepsLineEnds)
{
    EXPECT_EQ(Codes(L"a\r\nb"), Codes(DecodeBytes("\xEF\xBB\xBF" "a\r\nb")));
}

TEST(TextFormat, LoadAndSaveFiles)
{
    TempDir dir;
    const std::string path = dir.File("doc.txt");
    WriteFileBytes(path, "\xFF\xFE" "h\0i\0\n\0"s);
    std::string utf8;
    wxString error;
    ASSERT_TRUE(LoadTextFileUtf8(path, utf8, &error)) << error;
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    EXPECT_EQ(Codes(L"hi\n"), Codes(text));

    ASSERT_TRUE(SaveTextFile(path, text + L"\u00E9", &error)) << error;
    EXPECT_EQ(Hex("hi\r\n\xC3\xA9"), Hex(ReadFileBytes(path)));
}

TEST(TextFormat, LoadFailures)
{
    TempDir dir;
    for (const std::string& path : {dir.File("missing.txt"), dir.Path()})
    {
        std::string text = "before";
        wxString error;
        EXPECT_FALSE(LoadTextFileUtf8(path, text, &error)) << path;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ("before", text);
    }
}

TEST(TextFormat, SaveFailureReported)
{
    TempDir dir;
    wxString error;
    EXPECT_FALSE(SaveTextFile(dir.File("no/such/folder.txt"), "x", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace

// The local document text format: byte-order marks, line ends, and bytes
// that are not valid text surviving a load and save.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "storage/text_format.h"
#include "support/temp_dir.h"

namespace
{

// Whether the GTK text widget takes the text as it is: well-formed UTF-8
// (no surrogates, nothing past U+10FFFF, no overlong forms) without NUL.
bool IsDisplayableUtf8(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return false;
    return text.empty() || !wxString::FromUTF8(text.data(), text.size()).empty();
}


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
    {"utf32be mark", "\0\0\xFE\xFF\0\0\0A\0\0\x20\xAC"s, L"A\u20AC", TextEncoding::Utf32Be,
     "A\xE2\x82\xAC"},
    // FF FE 00 00 is UTF-32, not UTF-16 text starting with U+0000.
    {"utf32le mark", "\xFF\xFE\0\0" "A\0\0\0\n\0\0\0"s, L"A\n", TextEncoding::Utf32Le,
     "A\r\n"},
    {"utf16be mark", "\xFE\xFF\0A\x20\xAC"s, L"A\u20AC", TextEncoding::Utf16Be, "A\xE2\x82\xAC"},
    {"utf16le saved as utf8 crlf", "\xFF\xFE" "A\0\r\0\n\0\xE9\0"s, L"A\n\u00E9",
     TextEncoding::Utf16Le, "A\r\n\xC3\xA9"},
    {"utf16le surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, L"\U0001F600", TextEncoding::Utf16Le,
     "\xF0\x9F\x98\x80"},
    {"utf8 mark not in text", "\xEF\xBB\xBFh\xC3\xA9"s, L"h\u00E9", TextEncoding::Utf8Mark,
     "h\xC3\xA9"},
    {"only a mark", "\xEF\xBB\xBF"s, L"", TextEncoding::Utf8Mark, ""},
    {"empty", ""s, L"", TextEncoding::Utf8, ""},
    {"utf8 without mark", "h\xC3\xA9"s, L"h\u00E9", TextEncoding::Utf8, "h\xC3\xA9"},
    {"lf only saved as crlf", "a\nb\n"s, L"a\nb\n", TextEncoding::Utf8, "a\r\nb\r\n"},
    {"crlf read as one break", "a\r\nb\r\n"s, L"a\nb\n", TextEncoding::Utf8, "a\r\nb\r\n"},
    {"lone cr kept", "a\rb\r\r\n"s, L"a\rb\r\n", TextEncoding::Utf8, "a\rb\r\r\n"},
    // Bytes that are not UTF-8 come back exactly as they were.
    {"invalid byte", "a\xFF" "b"s, L"a\U001000FFb", TextEncoding::Utf8, "a\xFF" "b"},
    {"latin-1 text", "caf\xE9\r\n"s, L"caf\U001000E9\n", TextEncoding::Utf8, "caf\xE9\r\n"},
    {"truncated sequence at end", "ab\xE2\x82"s, L"ab\U001000E2\U00100082", TextEncoding::Utf8,
     "ab\xE2\x82"},
    {"overlong nul", "\xC0\x80"s, L"\U001000C0\U00100080", TextEncoding::Utf8, "\xC0\x80"},
    // An encoded surrogate is no character; the text widget could not hold it.
    {"encoded surrogate", "\xED\xA0\x80"s, L"\U001000ED\U001000A0\U00100080", TextEncoding::Utf8,
     "\xED\xA0\x80"},
    // A real character in the range that stands for bytes must not turn into one byte.
    {"literal stand-in character", "\xF4\x80\x80\x80"s,
     L"\U001000F4\U00100080\U00100080\U00100080", TextEncoding::Utf8, "\xF4\x80\x80\x80"},
    // Above U+10FFFF: lead byte F4 with 90..BF, and lead bytes F5..F7 (once
    // read as characters the text could not hold, which emptied the document).
    {"f4 90 above the last character", "a\xF4\x90\x80\x80" "b"s,
     L"a\U001000F4\U00100090\U00100080\U00100080b", TextEncoding::Utf8,
     "a\xF4\x90\x80\x80" "b"},
    {"f4 bf bf bf", "\xF4\xBF\xBF\xBF"s, L"\U001000F4\U001000BF\U001000BF\U001000BF",
     TextEncoding::Utf8, "\xF4\xBF\xBF\xBF"},
    {"lead bytes f5 to f7", "\xF5\x80\x80\x80\xF6\x80\x80\x80\xF7\xBF\xBF\xBF"s,
     L"\U001000F5\U00100080\U00100080\U00100080\U001000F6\U00100080\U00100080\U00100080"
     L"\U001000F7\U001000BF\U001000BF\U001000BF",
     TextEncoding::Utf8, "\xF5\x80\x80\x80\xF6\x80\x80\x80\xF7\xBF\xBF\xBF"},
    {"five and six byte forms", "\xF8\x88\x80\x80\x80\xFC\x84"s,
     L"\U001000F8\U00100088\U00100080\U00100080\U00100080\U001000FC\U00100084",
     TextEncoding::Utf8, "\xF8\x88\x80\x80\x80\xFC\x84"},
    {"overlong three and four bytes", "\xE0\x80\xAF\xF0\x80\x80\xAF"s,
     L"\U001000E0\U00100080\U001000AF\U001000F0\U00100080\U00100080\U001000AF",
     TextEncoding::Utf8, "\xE0\x80\xAF\xF0\x80\x80\xAF"},
    {"sequence cut by an ascii byte", "\xF0\x9F\x98" "A\xC3"s,
     L"\U001000F0\U0010009F\U00100098A\U001000C3", TextEncoding::Utf8, "\xF0\x9F\x98" "A\xC3"},
    {"largest characters kept", "\xF4\x8F\xBF\xBF\xEF\xBF\xBF"s, L"\U0010FFFF\uFFFF",
     TextEncoding::Utf8, "\xF4\x8F\xBF\xBF\xEF\xBF\xBF"},
    {"the reported file", "line 1\nline 2\n\xF4\x90\x80\x80\nline 4\n"s,
     L"line 1\nline 2\n\U001000F4\U00100090\U00100080\U00100080\nline 4\n", TextEncoding::Utf8,
     "line 1\r\nline 2\r\n\xF4\x90\x80\x80\r\nline 4\r\n"},
    // The text widget cannot hold U+0000.
    {"nul bytes", "a\0b\0"s, L"a\U00100000b\U00100000", TextEncoding::Utf8, "a\0b\0"s},
    {"utf16 nul", "\xFF\xFE" "a\0\0\0"s, L"a\U00100000", TextEncoding::Utf16Le, "a\0"s},
    // Broken UTF-16 and UTF-32 keep everything around the fault.
    {"utf16le odd length", "\xFF\xFE" "A\0B\0C"s, L"AB\U00100043", TextEncoding::Utf16Le,
     "ABC"},
    {"utf16le lone high surrogate", "\xFF\xFE\x00\xD8" "A\0"s, L"\U00100000\U001000D8A",
     TextEncoding::Utf16Le, "\0\xD8" "A"s},
    {"utf16be lone low surrogate at end", "\xFE\xFF\0A\xDC\x00"s, L"A\U001000DC\U00100000",
     TextEncoding::Utf16Be, "A\xDC\0"s},
    {"utf16 stand-in character", "\xFE\xFF\xDB\xC0\xDC\x41"s,
     L"\U001000F4\U00100080\U00100081\U00100081", TextEncoding::Utf16Be, "\xF4\x80\x81\x81"},
    {"utf32le out of range and short tail", "\xFF\xFE\0\0" "\0\0\x11\0" "B\0\0\0" "C\0"s,
     L"\U00100000\U00100000\U00100011\U00100000B\U00100043\U00100000", TextEncoding::Utf32Le,
     "\0\0\x11\0" "BC\0"s},
};

class TextFormatCases : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(TextFormatCases, DecodesAndSaves)
{
    const DecodeCase& c = GetParam();
    TextEncoding encoding = TextEncoding::Utf8;
    const wxString text = DecodeText(c.bytes, &encoding);
    EXPECT_EQ(Codes(wxString(c.text)), Codes(text));
    EXPECT_EQ(static_cast<int>(c.encoding), static_cast<int>(encoding));
    const std::string utf8 = DecodeTextToUtf8(c.bytes);
    EXPECT_EQ(Hex(text.utf8_string()), Hex(utf8)) << "the UTF-8 load path";
    EXPECT_TRUE(IsDisplayableUtf8(utf8));
    std::string saved;
    AppendEncodedUtf8(saved, utf8.data(), utf8.size());
    EXPECT_EQ(Hex(c.saved), Hex(saved)) << "the UTF-8 save path";
    // Documents on servers: the same bytes, line breaks left as LF.
    std::string served;
    AppendEncodedUtf8(served, utf8.data(), utf8.size(), LineBreaks::Lf);
    EXPECT_EQ(Hex(EncodeBytes(text)), Hex(served)) << "the server's form";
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

// Loads as the UTF-8 the widget holds and saves it in pieces, as the editor
// reads it back.
void ExpectRoundTrip(const std::string& bytes, const std::string& what)
{
    ASSERT_EQ(TextEncoding::Utf8, DetectEncoding(bytes)) << what;
    const std::string expected = WithCrLf(bytes);
    const std::string utf8 = DecodeTextToUtf8(bytes);
    ASSERT_TRUE(IsDisplayableUtf8(utf8)) << what;
    EXPECT_EQ(bytes.empty(), utf8.empty()) << what;
    std::string saved;
    for (size_t at = 0; at < utf8.size();)
    {
        // Pieces end between characters, at odd places.
        size_t end = std::min(utf8.size(), at + 1 + (at * 7919) % 5000);
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        AppendEncodedUtf8(saved, utf8.data() + at, end - at);
        at = end;
    }
    EXPECT_TRUE(saved == expected) << what << ": the UTF-8 path changed the bytes";
}

// The fast path reads plain text sixteen and eight bytes at a time and folds
// line breaks between the CRs it finds: a fault or a break at any place in or
// across those blocks must come out as the character-by-character decoder
// has it.
TEST(TextFormat, FaultsAtEveryPlaceOfALongAsciiRun)
{
    const std::string faults[] = {"\0"s, "\x80"s, "\xC3\xA9"s, "\xF4\x80\x80\x80"s,
                                  "\r\n"s, "\r"s, "\r\r\n"s, "\n"s};
    for (const std::string& fault : faults)
    {
        for (size_t at = 0; at <= 40; ++at)
        {
            std::string bytes(40, 'x');
            bytes.insert(at, fault);
            const std::string utf8 = DecodeTextToUtf8(bytes);
            EXPECT_EQ(Hex(DecodeText(bytes).utf8_string()), Hex(utf8))
                << Hex(fault) << " at " << at;
            EXPECT_TRUE(IsDisplayableUtf8(utf8)) << Hex(fault) << " at " << at;
        }
    }
}

TEST(TextFormat, RandomBytesSurviveLoadAndSave)
{
    std::mt19937 random(20261215);
    // Bytes that start, continue or break sequences, weighted in, besides
    // plain random ones.
    const unsigned char tricky[] = {0x00, 0x0A, 0x0D, 'a', 0x80, 0x8F, 0x90, 0xBF, 0xC0,
                                    0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5,
                                    0xF7, 0xF8, 0xFF, 0xA0, 0x9F};
    for (int round = 0; round < 400; ++round)
    {
        std::string bytes(random() % 3000, '\0');
        const bool mixed = round % 2 == 0;
        for (char& b : bytes)
            b = static_cast<char>(mixed ? tricky[random() % sizeof tricky] : random() % 256);
        if (DetectEncoding(bytes) != TextEncoding::Utf8)
            bytes.insert(0, "x");
        ExpectRoundTrip(bytes, "round " + std::to_string(round));
    }
}

TEST(TextFormat, ProgramFileSurvivesLoadAndSave)
{
    std::string bytes = ReadFileBytes("/bin/ls");
    ASSERT_GT(bytes.size(), 10000u);
    ExpectRoundTrip(bytes, "/bin/ls");
}

TEST(TextFormat, EncodeWritesUtf8WithCrLfAndNoMark)
{
    std::string saved;
    AppendEncodedUtf8(saved, "x\n\xE2\x82\xAC\n\n", 7);
    EXPECT_EQ(Hex("x\r\n\xE2\x82\xAC\r\n\r\n"), Hex(saved));
    // Without line-end translation for the settings file.
    EXPECT_EQ(Hex("x\n\xFF"), Hex(EncodeBytes(L"x\n\U001000FF")));
}

TEST(TextFormat, DecodeBytesKeepsLineEnds)
{
    EXPECT_EQ(Codes(L"a\r\nb"), Codes(DecodeBytes("\xEF\xBB\xBF" "a\r\nb")));
}

TEST(TextFormat, LoadsAFileByItsMark)
{
    TempDir dir;
    const std::string path = dir.File("doc.txt");
    WriteFileBytes(path, "\xFF\xFE" "h\0i\0\n\0"s);
    std::string utf8;
    wxString error;
    ASSERT_TRUE(LoadTextFileUtf8(path, utf8, &error)) << error;
    const wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    EXPECT_EQ(Codes(L"hi\n"), Codes(text));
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

// A UTF-8 document read in two pieces, cut at every place: the first cut
// back to where a piece may end and decoded as a whole document, the rest
// with the second. Together they are what decoding the whole gives.
TEST(TextFormat, PiecesCutAnywhereDecodeAsTheWhole)
{
    const std::string cases[] = {
        "\xEF\xBB\xBF" "after a mark\r\nand a line",
        "two \xC3\xA9 three \xE2\x82\xAC four \xF0\x9D\x84\x9E end",
        "CR LF\r\nlone CR\rCR CR LF\r\r\nlast CR\r",
        "stray \x80 cut \xE2\x82 overlong \xC0\x80 surrogate \xED\xA0\x80 high \xF5\x80 NUL \0 end",
        "ends cut short \xF0\x9D\x84",
    };
    for (const std::string& bytes : cases)
        for (size_t at = 0; at <= bytes.size(); ++at)
        {
            // The first piece read holds a whole mark (it is far longer, or
            // the whole file).
            if (at < 3 && bytes.rfind("\xEF\xBB\xBF", 0) == 0)
                continue;
            SCOPED_TRACE(::testing::PrintToString(bytes) + " cut at " + std::to_string(at));
            const std::string first = bytes.substr(0, at);
            const size_t end = Utf8PieceEnd(first.data(), first.size());
            ASSERT_LE(end, first.size());
            const std::string text = DecodeTextToUtf8(first.substr(0, end)) +
                                     DecodeUtf8Piece(first.substr(end) + bytes.substr(at));
            EXPECT_EQ(DecodeTextToUtf8(bytes), text);
        }
}

} // namespace

// The memory check before a load trusts this shape: it may never say less
// than the decoded text turns out to be, whatever the bytes.
TEST(TextFormat, MeasuredShapeIsNeverLessThanTheDecodedText)
{
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string cases[] = {
        "",
        "one line",
        "a\r\nbb\r\nccc\n",
        std::string(3000, '\0') + "\nx",         // NULs become four-byte stand-ins
        "caf\xe9 cr\xe8me\nlong \xff\xfe line",  // Latin-1 bytes likewise
        std::string("\xff\xfe", 2) + std::string("a\0\n\0\xac\x20\n\0", 8), // UTF-16LE, the euro sign
        std::string("\xfe\xff", 2) + std::string("\xd8\x3d\xde\x00", 4),    // a UTF-16BE pair
        "\xef\xbb\xbf" "marked\r\nplain",
        noise,
    };
    for (const std::string& bytes : cases)
    {
        const std::string text = DecodeTextToUtf8(bytes);
        const CTextShape shape = MeasureDecodedText(bytes);
        uint64_t lines = 1, longest = 0, line = 0;
        for (char c : text)
        {
            if (c == '\n')
                ++lines, line = 0;
            else
                longest = std::max(longest, ++line);
        }
        EXPECT_GE(shape.bytes, text.size()) << testing::PrintToString(bytes.substr(0, 40));
        EXPECT_EQ(lines, shape.lines) << testing::PrintToString(bytes.substr(0, 40));
        EXPECT_GE(shape.longestLine, longest) << testing::PrintToString(bytes.substr(0, 40));
    }
}

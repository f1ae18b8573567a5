// Text of remote documents: UTF-8 in and out, invalid bytes kept.
#include <gtest/gtest.h>

#include "storage/remote_text.h"

TEST(RemoteText, DecodesUtf8AndLineBreaks)
{
    const struct
    {
        std::string bytes;
        wxString text;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"caf\xc3\xa9", wxString::FromUTF8("caf\xc3\xa9")},
        {"a\r\nb\r\n", "a\nb\n"},        // CR LF, as the ASCII type delivers it
        {"a\nb", "a\nb"},
        {"a\rb", "a\rb"},                // a lone CR is not a line break pair
        {std::string("a\0b", 3), wxString("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, DecodeRemoteText(c.bytes)) << c.bytes;
}

TEST(RemoteText, InvalidBytesSurviveARoundTrip)
{
    const struct
    {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"caf\xe9", "Latin-1 e acute"},
        {"\xff\xfe", "a lone UTF-16 mark"},
        {"ok \xc3\xa9 then \x80\x81 end", "valid and invalid mixed"},
        {"\xe2\x82", "sequence cut short at the end"},
    };
    for (const auto& c : cases)
    {
        const wxString text = DecodeRemoteText(c.bytes);
        EXPECT_FALSE(text.empty()) << c.why;
        EXPECT_EQ(c.bytes, EncodeRemoteText(text)) << c.why;
    }
    EXPECT_EQ(wxString(wxUniChar(0x1000E9)), DecodeRemoteText("\xe9"));
}

TEST(RemoteText, EncodesUtf8WithoutMarkAndWithLf)
{
    EXPECT_EQ("caf\xc3\xa9\nx\n", EncodeRemoteText(wxString::FromUTF8("caf\xc3\xa9\nx\n")));
    EXPECT_EQ("", EncodeRemoteText(""));
}

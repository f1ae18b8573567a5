// The update query and what an answer body means.
#include <gtest/gtest.h>

#include "update/update_check.h"

TEST(UpdateCheck, AsksWithTheFixedQuery)
{
    EXPECT_EQ("os=windows&bc=32&cv=1.2.0.0", UpdateQueryString());
    EXPECT_EQ("/software/scribbix/update.php?os=windows&bc=32&cv=1.2.0.0", UpdateRequestPath());
}

TEST(UpdateCheck, OnlyAWebAddressIsAnUpdate)
{
    const struct
    {
        const char* body;
        const char* link;
    } cases[] = {
        {"<NOUPDATE>", ""},
        {"<NOUPDATE>\n", ""},        // not the no-update answer, but no address either
        {"<NOUPDATE>\r\n", ""},
        {"<noupdate>", ""},
        {"", ""},
        {"http://vendor.example/get/scribbix-1.3.exe", "http://vendor.example/get/scribbix-1.3.exe"},
        {"https://vendor.example/get?v=1.3&os=w", "https://vendor.example/get?v=1.3&os=w"},
        {"HTTPS://vendor.example/x", "HTTPS://vendor.example/x"},
        {"http://vendor.example/x\n", "http://vendor.example/x"},     // one line end dropped
        {"http://vendor.example/x\r\n", "http://vendor.example/x"},
        {"http://vendor.example/x\n\n", ""},
        {" http://vendor.example/x", ""},
        {"http://vendor.example/a b", ""},    // a space would split the command line
        {"http://vendor.example/a\tb", ""},
        {"http://vendor.example/a\x01", ""},
        {"file:///etc/passwd", ""},           // the opener would open local files
        {"/usr/share/applications/evil.desktop", ""},
        {"evil.desktop", ""},
        {"javascript:alert(1)", ""},
        {"ftp://vendor.example/x", ""},
        {"http://", ""},
        {"http:/vendor.example/x", ""},
        {"\xff\xfe", ""},                     // not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.link, UpdateLinkFromAnswer(c.body).utf8_string()) << '"' << c.body << '"';
}

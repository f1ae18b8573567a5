// The update query, what an answer body means, and the vendor reached over TLS.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "support/servers.h"
#include "support/temp_dir.h"
#include "update/update_check.h"
#include "vendorclient/vendor_server.h"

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

// The vendor over TLS, as a packager sets it up: the reference service behind
// a TLS endpoint whose certificate a test authority signed. The certificate
// is checked: trusted, the answer comes through; with the system's
// authorities alone, the request fails like any other.
TEST(UpdateCheck, AVendorOverTlsIsReachedOnlyWithACertificateItTrusts)
{
    VendorTestServer service({"--update-answer", "https://vendor.example/get/1.3"});
    ASSERT_NE(0, service.Port());
    TempDir certificates;
    TestServer endpoint("tls_endpoint.py",
                        {"--target", std::to_string(service.Port()), "--certs", certificates.Path()});
    ASSERT_NE(0, endpoint.Port());
    const auto port = static_cast<unsigned short>(endpoint.Port());

    std::string body;
    for (const char* host : {"127.0.0.1", "localhost"})
    {
        SetVendorServer("https", host, port);
        SetVendorAuthorities(certificates.File("ca.pem"));
        EXPECT_EQ("https://" + std::string(host) + ":" + std::to_string(port) + "/x",
                  VendorAddress("/x").utf8_string());
        ASSERT_EQ(int(VendorFetch::Ok), int(FetchVendorRequest(UpdateRequestPath(), body, 4096)))
            << host;
        EXPECT_EQ("https://vendor.example/get/1.3", UpdateLinkFromAnswer(body).utf8_string());
    }

    SetVendorAuthorities("");
    EXPECT_EQ(int(VendorFetch::Failed), int(FetchVendorRequest(UpdateRequestPath(), body, 4096)));
    EXPECT_TRUE(body.empty());

    // Nor does a plain-http vendor follow anything into TLS, or the other
    // way round.
    SetVendorAuthorities(certificates.File("ca.pem"));
    SetVendorServer("http", "127.0.0.1", port);
    EXPECT_NE(int(VendorFetch::Ok), int(FetchVendorRequest(UpdateRequestPath(), body, 4096)));
    SetVendorServer("https", "127.0.0.1", static_cast<unsigned short>(service.Port()));
    EXPECT_NE(int(VendorFetch::Ok), int(FetchVendorRequest(UpdateRequestPath(), body, 4096)));
    SetVendorServer("http", "localhost", 8080);
    SetVendorAuthorities("");
}

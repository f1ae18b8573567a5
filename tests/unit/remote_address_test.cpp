// Addresses of remote documents: scheme test, path splitting, host and port,
// parsing and the location string.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <wx/uri.h>

#include "storage/remote_address.h"

TEST(RemoteAddress, SchemeIsTheCaseSensitiveTextBeforeTheFirstSlash)
{
    const struct
    {
        const char* address;
        RemoteScheme scheme;
    } cases[] = {
        {"http://host/a.txt", SCHEME_HTTP},
        {"ftp://host/a.txt", SCHEME_FTP},
        {"HTTP://host/a.txt", SCHEME_OTHER},  // capitals are not the scheme
        {"Ftp://host/a.txt", SCHEME_OTHER},
        {"https://host/a.txt", SCHEME_OTHER},
        {"/home/user/http:", SCHEME_OTHER},   // a local path
        {"http:", SCHEME_HTTP},               // no "/": the whole address counts
        {"ftp:", SCHEME_FTP},
        {"ftp:x/y", SCHEME_OTHER},
        {"", SCHEME_OTHER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scheme, GetAddressScheme(c.address)) << c.address;
}

TEST(RemoteAddress, SplitsAServerPathAtItsLastSlash)
{
    const struct
    {
        const char* path;
        const char* directory;
        const char* file;
    } cases[] = {
        {"/docs/a.txt", "/docs/", "a.txt"},
        {"a.txt", "/", "a.txt"},       // no slash
        {"/a.txt", "/", "a.txt"},      // only a leading slash
        {"/docs/", "/docs/", ""},      // a directory
        {"", "/", ""},                 // no path at all
        {"//a.txt", "//", "a.txt"},    // chosen in the root directory of the browser
        {"/home/alice//docs/b.txt", "/home/alice//docs/", "b.txt"},
    };
    for (const auto& c : cases)
    {
        wxString directory, file;
        SplitServerPath(c.path, directory, file);
        EXPECT_EQ(c.directory, directory) << c.path;
        EXPECT_EQ(c.file, file) << c.path;
    }
}

TEST(RemoteAddress, HostAndPort)
{
    const struct
    {
        const char* server;
        const char* host;
        unsigned short port;
    } cases[] = {
        {"ftp.example.org", "ftp.example.org", 0},
        {"127.0.0.1:2121", "127.0.0.1", 2121},
        {"host:65535", "host", 65535},
        {"host:65536", "host:65536", 0},       // out of range: all host
        {"host:0", "host:0", 0},
        {"host:", "host:", 0},
        {"host:21a", "host:21a", 0},
        {":21", ":21", 0},                     // no host
        {"ftp://host", "ftp://host", 0},       // a scheme stays part of the host
        {"ftp://host:21", "ftp://host:21", 0},
        {"", "", 0},
    };
    for (const auto& c : cases)
    {
        wxString host;
        unsigned short port = 99;
        SplitHostPort(c.server, host, port);
        EXPECT_EQ(c.host, host) << c.server;
        EXPECT_EQ(c.port, port) << c.server;
    }
    EXPECT_EQ("host", JoinHostPort("host", 0));
    EXPECT_EQ("host:8080", JoinHostPort("host", 8080));
}

TEST(RemoteAddress, ParsesAndRebuildsLocationsWithoutUserInformation)
{
    const struct
    {
        const char* address;
        RemoteScheme scheme;
        const char* location; // rebuilt from the parts
    } cases[] = {
        {"ftp://host/docs/readme.txt", SCHEME_FTP, "ftp://host/docs/readme.txt"},
        {"ftp://host:2121/docs/readme.txt", SCHEME_FTP, "ftp://host:2121/docs/readme.txt"},
        {"ftp://alice:secret@host/a.txt", SCHEME_FTP, "ftp://host/a.txt"},
        {"ftp://host", SCHEME_FTP, "ftp://host/"},
        {"http://host:8080/a.txt?x=1", SCHEME_HTTP, "http://host:8080/a.txt?x=1"},
        {"http://host/a.txt#part", SCHEME_HTTP, "http://host/a.txt"},
        {"http://bob:pw@host/d/", SCHEME_HTTP, "http://host/d/"},
    };
    for (const auto& c : cases)
    {
        const CRemoteAddressParts parts = ParseRemoteAddress(c.address);
        wxString directory, file;
        SplitServerPath(parts.m_path, directory, file);
        EXPECT_EQ(c.location, BuildRemoteLocation(c.scheme, parts.m_host, parts.m_port, directory,
                                                  file, parts.m_query))
            << c.address;
    }
}

TEST(RemoteAddress, AnUnusablePortStaysInTheHost)
{
    // So the connection fails and names it, instead of going to port 21.
    const CRemoteAddressParts parts = ParseRemoteAddress("ftp://host:99999/a.txt");
    EXPECT_EQ(0, parts.m_port);
    EXPECT_EQ("host:99999", parts.m_host);
}

TEST(RemoteAddress, NamesWithSpacesSurviveTheLocation)
{
    // Locations are built from names as they are on the server.
    const CRemoteAddressParts parts = ParseRemoteAddress("ftp://host/my docs/a b.txt");
    EXPECT_EQ("host", parts.m_host);
    EXPECT_EQ("/my docs/a b.txt", wxURI::Unescape(parts.m_path));
}

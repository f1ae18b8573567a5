// The manual as built into the data folder: every link of the index and of
// the contents page leads to an anchor that exists, the index is in
// alphabetical order, and the pages' own files are there.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace
{

// Reads the page from the folder named by the SX_MANUAL_DIR macro.
std::string Page(const std::string& name)
{
    return ReadFileBytes(std::string(SX_MANUAL_DIR) + "/" + name);
}

// Returns the chosen group of each match in the order of the text. The strings are copies, so
// callers may pass a temporary page or pattern and keep the result.
std::vector<std::string> AllMatches(const std::string& text, const std::regex& pattern, int group = 1)
{
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[group].str());
    return found;
}

// The white space before id keeps attributes that merely end in "id", such as data-id, from
// counting as anchors.
std::set<std::string> Anchors(const std::string& html)
{
    const auto ids = AllMatches(html, std::regex(R"re(\sid="([^"]+)")re"));
    return {ids.begin(), ids.end()};
}

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// may have.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

TEST(Manual, EveryIndexLinkLeadsToAnAnchorOfTheContents)
{
    const std::string index = Page("index.html");
    const std::set<std::string> anchors = Anchors(Page("contents.html"));
    const auto links = AllMatches(index, std::regex(R"re(href="([^"]*)")re"));
    // Also guards the loop: a pattern that matched nothing would otherwise pass without checking a
    // link.
    ASSERT_GT(links.size(), 50u) << "an index of the whole manual";
    for (const std::string& link : links)
    {
        if (link == "manual.css" || link == "contents.html")
            continue;
        // rfind with position 0 looks only at the start, so this asks whether the link begins with
        // the prefix. Its 14 characters are cut off below: "contents.html#find" leaves "find".
        ASSERT_EQ(0u, link.rfind("contents.html#", 0)) << link;
        EXPECT_TRUE(anchors.count(link.substr(14))) << "no anchor for " << link;
    }
}

TEST(Manual, IndexTopicsAreInAlphabeticalOrder)
{
    const auto topics =
        AllMatches(Page("index.html"), std::regex(R"re(<li><a href="contents\.html#[^"]+">([^<]+)</a>)re"));
    ASSERT_FALSE(topics.empty());
    // Comparing neighbours is enough to prove the whole order. Case is ignored and equal topics
    // may follow each other.
    for (size_t i = 1; i < topics.size(); ++i)
        EXPECT_LE(Lower(topics[i - 1]), Lower(topics[i])) << "at " << topics[i];
}

TEST(Manual, ContentsLinksStayInsideTheManual)
{
    const std::string contents = Page("contents.html");
    const std::set<std::string> anchors = Anchors(contents);
    for (const std::string& link : AllMatches(contents, std::regex(R"re(href="([^"]*)")re")))
    {
        // A link with "#" stays on this page and needs an anchor. Anything else is taken whole as
        // a file name in the manual's folder, so a web address fails the test.
        if (link[0] == '#')
            EXPECT_TRUE(anchors.count(link.substr(1))) << "no anchor for " << link;
        else
            EXPECT_TRUE(FileExists(std::string(SX_MANUAL_DIR) + "/" + link)) << link;
    }
}

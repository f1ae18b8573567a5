// The repository page check against the toolkit's own HTML parser: however a
// page mixes tags, comments, scripts and quotes, the parser never nests a
// prepared page deeper than the check measured.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include <wx/html/htmlpars.h>

#include "scripting/prepared_page.h"

namespace
{

// Handles no tag of a page; the parser wants at least one handler.
class NoTags : public wxHtmlTagHandler
{
public:
    wxString GetSupportedTags() override { return "NO-SUCH-TAG"; }
    bool HandleTag(const wxHtmlTag&) override { return false; }
};

// The toolkit's parser with no tag handlers of use: it descends into every
// tag that has an end tag, as the HTML window's handlers do, and counts how
// deep it goes.
class DepthParser : public wxHtmlParser
{
public:
    DepthParser() { AddTagHandler(new NoTags); }

    size_t Deepest() const { return m_deepest; }

    wxObject* GetProduct() override { return nullptr; }

protected:
    void AddText(const wxString&) override {}

    void AddTag(const wxHtmlTag& tag) override
    {
        if (!tag.HasEnding())
        {
            wxHtmlParser::AddTag(tag);
            return;
        }
        m_deepest = std::max(m_deepest, ++m_depth);
        wxHtmlParser::AddTag(tag);
        --m_depth;
    }

private:
    size_t m_depth = 0;
    size_t m_deepest = 0;
};

size_t ParsedDepth(const wxString& page)
{
    DepthParser parser;
    parser.Parse(page);
    return parser.Deepest();
}

} // namespace

TEST(RepositoryPageParse, TheParserNeverNestsAPreparedPageDeeperThanMeasured)
{
    // Pieces a hostile page could be made of: tags, their broken forms, and
    // everything that makes the toolkit skip or regroup text.
    const char* const pieces[] = {
        "<div>", "</div>", "<b>", "</b>", "<DIV class=x>", "</Div>", "<table><tr><td>",
        "</td></tr></table>", "<!--", "-->", "-- >", "<script>", "</script>", "<style>",
        "</STYLE>", "<div title='", "<b a=\"", "'", "\"", ">", "<", "</", "=", " ", "x",
        "<br/>", "<scr", "ipt>", "<p", "\t", "&gt;", "<img src=", "</ b>", "<!x>", "<>",
        "</>", "< div>", "</x>", "<a>", "</a>", "<a href='x>y'>", "<!-- x -->",
    };
    std::mt19937 random(20261215);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 3000; ++round)
    {
        std::string page;
        const int length = 1 + int(random() % 200);
        for (int i = 0; i < length; ++i)
            page += pieces[pick(random)];
        wxString prepared;
        if (!PrepareRepositoryPage(wxString::FromUTF8(page), prepared))
            continue;
        ASSERT_LE(ParsedDepth(prepared), RepositoryPageDepth(prepared)) << page;
    }

    // The same for pages built to hide their nesting from a simpler count:
    // each level's opening and closing text.
    const struct
    {
        const char* open;
        const char* close;
    } levels[] = {
        {"<div><!-- </div> -->", "</div>"},
        {"<div><script></div></script>", "</div>"},
        {"<div title='>'>", "</div>"},
        {"<b title='> <b> '>", "</b>"},
        {"<div><!-- -- > </div>", "</div>"},
        // Elements holding only an end tag, side by side: the parser takes
        // each next one for the content of the one before.
        {"<a></x></a>", ""},
    };
    for (const auto& level : levels)
    {
        std::string page;
        for (int i = 0; i < 100; ++i)
            page += level.open;
        for (int i = 0; i < 100; ++i)
            page += level.close;
        wxString prepared;
        ASSERT_TRUE(PrepareRepositoryPage(wxString::FromUTF8(page), prepared)) << level.open;
        EXPECT_LE(ParsedDepth(prepared), RepositoryPageDepth(prepared)) << level.open;
    }
}

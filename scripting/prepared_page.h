// A repository page as the HTML window may be given it: the toolkit's
// parser and layout recurse once per nested element and pair tags by walks
// back through the page, so what reaches them is cleaned first.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include <wx/string.h>

// The HTML window's parser and layout recurse once per nested element, so a
// page nested some ten thousand levels deep exhausts the stack; a real page
// nests a few dozen.
constexpr size_t kRepositoryPageDepthLimit = 500;

// The page as the HTML window may be given it, such that the toolkit's
// parser neither recurses deeper than RepositoryPageDepth measures nor
// spends more than linear time on the page's tags: comments, scripts and
// style sheets taken out, any "<" that opens no tag escaped, so that every
// "<" left opens a tag the toolkit's two readings of tags agree on; end tags
// that close nothing taken out; and the page wrapped in one element. False,
// `page` empty, when the page nests deeper than the limit.
bool PrepareRepositoryPage(const wxString& body, wxString& page);
// How deeply the HTML window's parser nests the elements of a prepared
// page: at most the number of tags, each paired with the nearest earlier
// unpaired tag of its name as the toolkit pairs them, that enclose one
// place of the page.
size_t RepositoryPageDepth(const wxString& page);

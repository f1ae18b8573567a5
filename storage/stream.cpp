// The one decode of every document.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/stream.h"

#include "storage/load_limit.h"

bool DecodeDocument(std::string bytes, CLoadedText& text)
{
    text.m_utf8 = DecodeTextToUtf8(std::move(bytes), &text.m_encoding, &text.m_keptBytes);
    if (CanShowText(text.m_utf8))
        return true;
    text = CLoadedText();
    return false;
}

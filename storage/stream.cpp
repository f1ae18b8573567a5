// The one decode of every document.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/stream.h"

#include "storage/text_format.h"

bool DecodeDocument(std::string bytes, CLoadedText& text)
{
    text = CLoadedText();
    // Known from the bytes, before any memory goes to the text.
    if (!CanShowDecodedText(bytes))
        return false;
    text.m_utf8 = DecodeTextToUtf8(std::move(bytes), &text.m_encoding, &text.m_keptBytes);
    return true;
}

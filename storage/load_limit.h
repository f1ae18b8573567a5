// How much a load may bring into memory: worked out from the memory the
// system says is still free for this process (the kernel's MemAvailable, the
// process's own address-space and data limits, and its control group's
// limit), so that a document the machine cannot hold is refused instead of
// growing the process until the kernel ends it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes this process can still take, the least of every limit that applies;
// UINT64_MAX when the system names none.
uint64_t AvailableMemory();

// The most bytes a load may read or receive now. Any text costs the editor
// a few times its size once shown; what arrives beyond this could never be.
size_t LoadByteLimit();

// Whether a load of `size` bytes can start: reading them and showing the
// least text they can make both fit.
bool CanStartLoad(uint64_t size);

// What a text costs the editor: besides its bytes, every line and the
// longest line's layout take memory of their own.
struct CTextShape
{
    uint64_t bytes = 0; // of its UTF-8
    uint64_t lines = 1;
    uint64_t longestLine = 0; // bytes
};

// Whether the text of this shape can be made and shown: its UTF-8 made
// beside the bytes it comes from, then the editor's share.
bool CanShowText(const CTextShape& shape);

// Whether the editor can show the decoded UTF-8 `text`, already made.
bool CanShowText(const std::string& text);

// The same for a text that comes in pieces, added as they come: whether
// what came so far fits.
class CTextCost
{
public:
    void Add(const char* text, size_t size);
    bool Fits() const;

private:
    uint64_t m_bytes = 0;
    uint64_t m_lines = 1;
    size_t m_longest = 0;
    size_t m_line = 0; // the length of the last line so far
};

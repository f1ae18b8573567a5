// A minimal ZIP writer: local headers, the central directory, the end record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/raw_zip.h"

#include <cstdint>

namespace
{

// Builds a ZIP archive in memory in one pass over the entries. Each entry adds its header, name
// and data to one string and its directory record to a second, which is appended after the last
// entry and followed by the end record. Names go in unchanged, duplicates included, and numbers
// are written low byte first.
uint32_t Crc32(const std::string& data)
{
    // Works bit by bit: 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so
    // the polynomial is applied without a branch. Empty data gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    // Low half first: 0x04034b50 comes out as the bytes 50 4b 03 04.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::string MakeRawZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string archive;
    std::string directory;
    for (const auto& [name, data] : entries)
    {
        // Taken before the header is appended, since the directory must point at the header's
        // first byte. After a first entry "a" with 3 bytes of data, the next offset is 30 + 1 + 3
        // = 34.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const uint32_t crc = Crc32(data);
        const uint32_t size = static_cast<uint32_t>(data.size());

        Put32(archive, 0x04034b50);
        Put16(archive, 20);         // version needed
        Put16(archive, 0);          // flags
        Put16(archive, 0);          // stored
        Put16(archive, 0);          // time
        Put16(archive, 0x21);       // date
        Put32(archive, crc);
        // Compressed and uncompressed size, equal because the data is stored.
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, static_cast<uint32_t>(name.size()));
        Put16(archive, 0);          // extra length
        archive += name;
        archive += data;

        Put32(directory, 0x02014b50);
        Put16(directory, 0x0314);   // made by: Unix
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(name.size()));
        Put16(directory, 0);        // extra
        Put16(directory, 0);        // comment
        Put16(directory, 0);        // disk
        Put16(directory, 0);        // internal attributes
        // The upper half is the Unix mode: a regular file with 0644, or a folder with 0755. The
        // empty test keeps back() off an empty name.
        Put32(directory, name.empty() || name.back() != '/' ? 0x81A40000u : 0x41ED0010u);
        Put32(directory, offset);
        directory += name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

// The memory a load may take.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/load_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace
{

// What the editor's text widget was measured to cost: about two bytes per
// byte of text, a hundred-odd per line, and ninety per character of the
// longest line while it is laid out; with some room to spare.
constexpr uint64_t kPerByte = 3;
constexpr uint64_t kPerLine = 120;
constexpr uint64_t kPerLongestLineByte = 100;

constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

// A "Name:   123 kB" line of a /proc file, in bytes.
uint64_t ProcField(const char* file, const char* name)
{
    std::ifstream in(file);
    std::string line;
    const size_t length = std::strlen(name);
    while (std::getline(in, line))
    {
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
        {
            std::istringstream value(line.substr(length + 1));
            uint64_t number = 0;
            std::string unit;
            if (!(value >> number))
                return kNoLimit;
            value >> unit;
            return unit == "kB" ? number * 1024 : number;
        }
    }
    return kNoLimit;
}

// A file holding one number, or "max".
uint64_t NumberFile(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max")
        return kNoLimit;
    try
    {
        return std::stoull(text);
    }
    catch (...)
    {
        return kNoLimit;
    }
}

uint64_t Headroom(uint64_t limit, uint64_t used)
{
    if (limit == kNoLimit)
        return kNoLimit;
    return used == kNoLimit || used >= limit ? 0 : limit - used;
}

// The control group's room: version 2's memory.max, or version 1's
// limit_in_bytes, less what the group uses. The group's folder is the one
// the process's own line names; in a container that sees only its own
// group, the hierarchy's top.
uint64_t GroupHeadroom()
{
    struct CHierarchy
    {
        const char* top;
        const char* limit;
        const char* used;
    };
    const CHierarchy v2[] = {{"/sys/fs/cgroup", "memory.max", "memory.current"},
                             {"/sys/fs/cgroup/unified", "memory.max", "memory.current"}};
    const CHierarchy v1[] = {
        {"/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes"}};

    std::ifstream in("/proc/self/cgroup");
    std::string line;
    uint64_t room = kNoLimit;
    while (std::getline(in, line))
    {
        // "id:controllers:path"; version 2 is "0::path".
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string path = line.substr(second + 1);
        const bool isV2 = line.compare(0, first, "0") == 0 && controllers == ",,";
        if (!isV2 && controllers.find(",memory,") == std::string::npos)
            continue;
        for (const CHierarchy& h : isV2 ? std::vector<CHierarchy>(std::begin(v2), std::end(v2))
                                        : std::vector<CHierarchy>(std::begin(v1), std::end(v1)))
        {
            for (const std::string& folder : {std::string(h.top) + path, std::string(h.top)})
            {
                const std::string limitFile = folder + "/" + h.limit;
                if (!std::ifstream(limitFile))
                    continue;
                room = std::min(room, Headroom(NumberFile(limitFile),
                                               NumberFile(folder + "/" + h.used)));
                break;
            }
        }
    }
    return room;
}

uint64_t LimitHeadroom(int resource, const char* usedField)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kNoLimit;
    return Headroom(limit.rlim_cur, ProcField("/proc/self/status", usedField));
}

uint64_t Times(uint64_t count, uint64_t each)
{
    return count > kNoLimit / each ? kNoLimit : count * each;
}

} // namespace

uint64_t AvailableMemory()
{
    uint64_t room = ProcField("/proc/meminfo", "MemAvailable");
    room = std::min(room, LimitHeadroom(RLIMIT_AS, "VmSize"));
    room = std::min(room, LimitHeadroom(RLIMIT_DATA, "VmData"));
    return std::min(room, GroupHeadroom());
}

size_t LoadByteLimit()
{
    // The bytes as read, and the least the widget takes for them.
    const uint64_t limit = AvailableMemory() / (1 + kPerByte);
    return static_cast<size_t>(std::min<uint64_t>(limit, std::numeric_limits<size_t>::max()));
}

bool CanStartLoad(uint64_t size)
{
    return size <= LoadByteLimit();
}

bool CanShowText(const CTextShape& shape)
{
    // The text is made beside its bytes, then the editor takes its share.
    const uint64_t parts[] = {Times(shape.bytes, 1 + kPerByte), Times(shape.lines, kPerLine),
                              Times(shape.longestLine, kPerLongestLineByte)};
    uint64_t cost = 0;
    for (uint64_t part : parts)
        cost = part > kNoLimit - cost ? kNoLimit : cost + part;
    return cost <= AvailableMemory();
}

void CTextCost::Add(const char* text, size_t size)
{
    m_bytes += size;
    for (size_t start = 0;;)
    {
        const void* found = std::memchr(text + start, '\n', size - start);
        const size_t end =
            found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
        m_line += end - start;
        m_longest = std::max(m_longest, m_line);
        if (!found)
            break;
        ++m_lines;
        m_line = 0;
        start = end + 1;
    }
}

bool CTextCost::Fits() const
{
    const uint64_t cost = Times(m_bytes, kPerByte) + Times(m_lines, kPerLine) +
                          Times(m_longest, kPerLongestLineByte);
    return cost <= AvailableMemory();
}

bool CanShowText(const std::string& text)
{
    CTextCost cost;
    cost.Add(text.data(), text.size());
    return cost.Fits();
}

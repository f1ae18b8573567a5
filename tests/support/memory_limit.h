// A process that has little memory left, for the tests of loads that would
// not fit: the data limit set just above what the process already uses.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <sys/resource.h>

class MemoryLimit
{
public:
    // While alive, the process may take `headroom` more bytes of data.
    explicit MemoryLimit(uint64_t headroom);
    ~MemoryLimit();
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;

private:
    rlimit m_old{};
};

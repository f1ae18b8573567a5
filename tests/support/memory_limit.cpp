// The data limit of the test process, lowered for a while.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/memory_limit.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace
{

// VmData of /proc/self/status, in bytes: what the data limit is held against.
uint64_t DataInUse()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmData:")
        {
            uint64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
    return 0;
}

} // namespace

MemoryLimit::MemoryLimit(uint64_t headroom)
{
    EXPECT_EQ(0, getrlimit(RLIMIT_DATA, &m_old));
    rlimit low = m_old;
    low.rlim_cur = DataInUse() + headroom;
    EXPECT_EQ(0, setrlimit(RLIMIT_DATA, &low));
}

MemoryLimit::~MemoryLimit()
{
    setrlimit(RLIMIT_DATA, &m_old);
}

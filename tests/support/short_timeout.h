// Shortens every wait on a server while it lives, document transfers and
// vendor requests alike, so that a stalled server costs a test a second or
// two instead of the full time-out.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/socket_io.h"

class ShortTimeout
{
public:
    explicit ShortTimeout(int seconds)
        : m_remote(GetRemoteTimeout())
    {
        SetRemoteTimeout(seconds);
    }
    ~ShortTimeout()
    {
        SetRemoteTimeout(m_remote);
    }
    ShortTimeout(const ShortTimeout&) = delete;
    ShortTimeout& operator=(const ShortTimeout&) = delete;

private:
    int m_remote;
};

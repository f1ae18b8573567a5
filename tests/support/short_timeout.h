// Shortens every wait on a server while it lives, document transfers and
// vendor requests alike, so that a stalled server costs a test a second or
// two instead of the full time-out.
#pragma once

#include "storage/socket_io.h"
#include "update/vendor_server.h"

class ShortTimeout
{
public:
    explicit ShortTimeout(int seconds)
        : m_remote(GetRemoteTimeout()), m_vendor(GetVendorTimeout())
    {
        SetRemoteTimeout(seconds);
        SetVendorTimeout(seconds);
    }
    ~ShortTimeout()
    {
        SetRemoteTimeout(m_remote);
        SetVendorTimeout(m_vendor);
    }
    ShortTimeout(const ShortTimeout&) = delete;
    ShortTimeout& operator=(const ShortTimeout&) = delete;

private:
    int m_remote;
    int m_vendor;
};

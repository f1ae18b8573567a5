// Waiting on server connections: the time-out every wait shares, and reading
// and writing a connection in a way that tells a clean end from a failure.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class wxSocketBase;

// Seconds a server may keep the program waiting: any single wait, and a
// whole transfer once it has stopped moving (or moves at less than 1 KiB a
// second). Ten unless changed (the tests
// shorten it).
int GetRemoteTimeout();
void SetRemoteTimeout(int seconds);

// Whether a document transfer still moves. A big document may take as long
// as it keeps coming; one whose server stalls or drips (less than 1 KiB a
// second over a whole time-out) is given up. Unlike a deadline on the whole
// transfer, this never cuts off a slow but steady line.
class CTransferPace
{
public:
    CTransferPace();
    // `total` bytes have moved so far: false once a whole time-out has
    // passed without another time-out's worth of them.
    bool Moving(uint64_t total);
    // How long the next wait may be before the pace is judged.
    long MsLeft() const;

private:
    long m_windowMs;
    uint64_t m_needed;
    long long m_since; // ms, when the current window began
    uint64_t m_at;     // bytes moved when it began
};

// The outcome of waiting on a connection.
enum class SocketWait
{
    Done,     // bytes were read or written
    Closed,   // the peer ended the connection cleanly (reading only)
    Failed,   // reset, or any other error
    TimedOut  // nothing moved within the time allowed
};

// Appends what the connection has, waiting up to `waitMs` for something to
// come.
SocketWait ReadSocket(wxSocketBase& socket, std::string& bytes, long waitMs);
// Sends some of `size` bytes, waiting up to `waitMs` for room; `sent` says
// how many went.
SocketWait WriteSocket(wxSocketBase& socket, const char* data, size_t size, size_t& sent,
                       long waitMs);

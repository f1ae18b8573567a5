// Waiting on server connections: the time-out every wait shares, and reading
// and writing a connection in a way that tells a clean end from a failure.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

class wxSocketBase;

// Seconds a server may keep the program waiting: any single wait, and a
// whole transfer once it has stopped moving. Ten unless changed (the tests
// shorten it).
int GetRemoteTimeout();
void SetRemoteTimeout(int seconds);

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

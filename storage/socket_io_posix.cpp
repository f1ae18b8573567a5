// Reading and writing server connections with time-outs of our own.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/socket_io.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

#include <wx/socket.h>
#include <wx/time.h>

namespace
{

int s_timeoutSeconds = 10;

// Never waiting inside the toolkit: its wait takes a reset connection for
// one the peer closed, so a cut-short body would pass for a whole one. The
// connection's flags are put back afterwards for the toolkit's own use.
class CNoWait
{
public:
    explicit CNoWait(wxSocketBase& socket)
        : m_socket(socket), m_flags(socket.GetFlags()), m_open(IsOpen(socket))
    {
        if (m_open)
            socket.SetFlags(wxSOCKET_NOWAIT);
    }
    ~CNoWait()
    {
        if (m_open && IsOpen(m_socket))
            m_socket.SetFlags(m_flags);
    }

    // The toolkit closes a connection it has seen end while reading ahead;
    // what it read is still there to take.
    static bool IsOpen(const wxSocketBase& socket) { return socket.GetSocket() != wxSOCKET_T(-1); }

private:
    wxSocketBase& m_socket;
    wxSocketFlags m_flags;
    bool m_open;
};

// After a try that moved nothing: Failed on an error, TimedOut at the
// deadline, otherwise Done once the descriptor itself is ready for `events`
// (or a signal came), to try again.
SocketWait WaitFor(wxSocketBase& socket, short events, const wxLongLong& deadline)
{
    if (!CNoWait::IsOpen(socket) || !socket.IsConnected() ||
        (socket.Error() && socket.LastError() != wxSOCKET_WOULDBLOCK))
        return SocketWait::Failed;
    const long left = (deadline - wxGetLocalTimeMillis()).ToLong();
    if (left <= 0)
        return SocketWait::TimedOut;
    pollfd ready{static_cast<int>(socket.GetSocket()), events, 0};
    if (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR)
        return SocketWait::Failed;
    return SocketWait::Done;
}

} // namespace

int GetRemoteTimeout()
{
    return s_timeoutSeconds;
}

void SetRemoteTimeout(int seconds)
{
    s_timeoutSeconds = seconds;
}

namespace
{

constexpr uint64_t kLeastBytesPerSecond = 1024;

long long NowMs()
{
    return wxGetLocalTimeMillis().GetValue();
}

} // namespace

CTransferPace::CTransferPace()
    : m_windowMs(GetRemoteTimeout() * 1000L),
      m_needed(kLeastBytesPerSecond * static_cast<uint64_t>(GetRemoteTimeout())), m_since(NowMs()),
      m_at(0)
{
}

bool CTransferPace::Moving(uint64_t total)
{
    const long long now = NowMs();
    if (total - m_at >= m_needed)
    {
        m_since = now;
        m_at = total;
        return true;
    }
    return now - m_since < m_windowMs;
}

long CTransferPace::MsLeft() const
{
    return static_cast<long>(std::max<long long>(0, m_since + m_windowMs - NowMs()));
}

SocketWait ReadSocket(wxSocketBase& socket, std::string& bytes, long waitMs)
{
    CNoWait noWait(socket);
    const wxLongLong deadline = wxGetLocalTimeMillis() + waitMs;
    char buffer[65536];
    for (;;)
    {
        // Data the toolkit has already taken from the connection comes first.
        socket.Read(buffer, sizeof buffer);
        const wxUint32 got = socket.LastCount();
        if (got > 0)
        {
            bytes.append(buffer, got);
            return SocketWait::Done;
        }
        if (socket.IsClosed())
            return SocketWait::Closed;
        const SocketWait waited = WaitFor(socket, POLLIN, deadline);
        if (waited != SocketWait::Done)
            return waited;
    }
}

SocketWait WriteSocket(wxSocketBase& socket, const char* data, size_t size, size_t& sent,
                       long waitMs)
{
    CNoWait noWait(socket);
    const wxLongLong deadline = wxGetLocalTimeMillis() + waitMs;
    sent = 0;
    for (;;)
    {
        socket.Write(data, static_cast<wxUint32>(std::min<size_t>(size, 1 << 20)));
        sent = socket.LastCount();
        if (sent > 0)
            return SocketWait::Done;
        const SocketWait waited = WaitFor(socket, POLLOUT, deadline);
        if (waited != SocketWait::Done)
            return waited;
    }
}

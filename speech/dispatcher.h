// The desktop's speech service (speech-dispatcher), which screen readers
// speak through too: a text read through it waits its turn in the one queue
// instead of sounding over the screen reader.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <libspeechd.h>

class CDispatcher
{
public:
    // A connection when the service is running (its address from
    // SPEECHD_ADDRESS or the user's default socket); null otherwise. The
    // service is never started for the program: one that was not running
    // may have no voice set up.
    static std::unique_ptr<CDispatcher> Connect(const std::string& language);
    ~CDispatcher();
    CDispatcher(const CDispatcher&) = delete;
    CDispatcher& operator=(const CDispatcher&) = delete;

    // Drops whatever of ours is queued or being read and queues `utf8` as
    // text to read; false when the service has gone.
    bool Say(const std::string& utf8);
    // Drops whatever of ours is queued or being read.
    void Cancel();

private:
    explicit CDispatcher(SPDConnection* connection) : m_connection(connection) {}

    std::mutex m_mutex;
    SPDConnection* m_connection;
};

// Where the speech library's samples go: the sound server, or a test's
// receiver.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CAudioOutput
{
public:
    virtual ~CAudioOutput() = default;
    // Queues mono 16-bit samples; may wait for room. False when the output broke.
    virtual bool Write(const short* samples, size_t count) = 0;
    // Drops whatever was queued and not yet heard.
    virtual void Flush() = 0;
    // The text that was being written has been read to its end.
    virtual void EndOfText() {}
};

// Plays through the desktop's sound server; null (and `error` set) when no
// server or device can be reached.
std::unique_ptr<CAudioOutput> OpenPulseOutput(int sampleRate, std::string* error);

// CSpeaker reads texts aloud on a thread of its own through libespeak-ng: a
// new text interrupts the one being read, Stop silences at once.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CAudioOutput;

// Sets the engine up for the whole process; later calls give the first
// call's answer. The engine's sample rate, or 0 when it could not start.
// The speaker calls it before its first text: setting the engine up reads
// its voice data, memory a program that never speaks need not spend.
int InitSpeechEngine();
// Whether the engine's voice data is where the engine will look for it,
// without reading it.
bool SpeechEngineCanStart();

class CSpeaker
{
public:
    CSpeaker();
    ~CSpeaker();
    CSpeaker(const CSpeaker&) = delete;
    CSpeaker& operator=(const CSpeaker&) = delete;

    // Hands `text` to the speech thread and returns.
    void Speak(std::u16string text);
    // Returns once no sample of what was queued or being read can follow.
    void Stop();
    // Replaces the sound server by `output` (null: the sound server again).
    void SetOutput(std::unique_ptr<CAudioOutput> output);

    // The engine's samples, on the speech thread; non-zero stops the engine.
    int OnSynth(const short* samples, int count);

private:
    void Run();
    bool OpenOutput();
    void Say(const std::string& utf8);

    // The engine's, known once it is set up (on the speech thread).
    int m_sampleRate = 0;

    // Guards the next text and the quit request.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::u16string m_pending;
    bool m_hasPending = false;
    bool m_quit = false;
    // Bumped by every Speak and Stop: the text being read stops at its next
    // piece when the number has moved on.
    std::atomic<unsigned> m_generation{0};
    unsigned m_speaking = 0;

    // Held while samples go out, so Stop can wait for a piece in flight.
    std::mutex m_outputMutex;
    std::unique_ptr<CAudioOutput> m_output;
    bool m_testOutput = false;

    std::thread m_thread;
};

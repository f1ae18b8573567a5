// CSpeaker reads texts aloud on a thread of its own: through the desktop's
// speech service when it runs, otherwise through libespeak-ng and the sound
// server. A new text interrupts the one being read, Stop silences at once.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CAudioOutput;
class CDispatcher;

// Sets the engine up for the whole process; later calls give the first
// call's answer. The engine's sample rate, or 0 when it could not start.
// The speaker calls it before its first text: loading the engine and its
// voice data is memory a program that never speaks need not spend.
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
    // Called, on the speech thread, the one time in the process that no
    // sound output can be opened for a text.
    void SetNoSoundHandler(std::function<void()> handler);

    // The engine's samples, on the speech thread; non-zero stops the engine.
    int OnSynth(const short* samples, int count);

private:
    void Run();
    bool SayThroughDispatcher(const std::string& utf8);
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
    std::function<void()> m_noSound;

    // The speech service, while it answers; asked for on the speech thread,
    // cancelled from Stop.
    std::mutex m_dispatcherMutex;
    std::unique_ptr<CDispatcher> m_dispatcher;

    std::thread m_thread;
};

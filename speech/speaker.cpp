// CSpeaker: the speech thread over libespeak-ng and the sound output.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/speaker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <string>

#include "speech/audio_output.h"
#include "speech/dispatcher.h"
#include "speech/engine_libraries.h"
#include "speech/utf16.h"

namespace
{

// Samples are handed out in pieces of 10 ms, so that Stop never waits longer
// than one piece takes to find room in the sound server's queue.
constexpr int kPieceMs = 10;
// How much audio the engine makes before it hands it over.
constexpr int kEngineBufferMs = 60;

thread_local CSpeaker* t_speaker = nullptr;

const char* LocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

void SelectVoice(const CEspeakLibrary& espeak)
{
    const std::string language = VoiceLanguageForLocale(LocaleName());
    espeak_VOICE wanted = {};
    wanted.languages = language.c_str();
    if (espeak.setVoiceByProperties(&wanted) == EE_OK)
        return;
    wanted.languages = "en";
    espeak.setVoiceByProperties(&wanted);
}

int SynthCallback(short* samples, int count, espeak_EVENT*)
{
    return t_speaker->OnSynth(samples, count);
}

} // namespace

int InitSpeechEngine()
{
    static const int rate = [] {
        const CEspeakLibrary* espeak = EspeakLibrary();
        if (!espeak)
            return 0;
        const int result = espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, kEngineBufferMs, nullptr,
                                              espeakINITIALIZE_DONT_EXIT);
        if (result <= 0)
            return 0;
        espeak->setSynthCallback(SynthCallback);
        SelectVoice(*espeak);
        return result;
    }();
    return rate;
}

bool SpeechEngineCanStart()
{
    return EspeakDataPresent();
}

CSpeaker::CSpeaker()
{
    m_thread = std::thread(&CSpeaker::Run, this);
}

CSpeaker::~CSpeaker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        ++m_generation;
    }
    m_wake.notify_one();
    m_thread.join();
    // The service would read on what is queued after the program is gone.
    if (m_dispatcher)
        m_dispatcher->Cancel();
}

void CSpeaker::Speak(std::u16string text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::move(text);
        m_hasPending = true;
        ++m_generation;
    }
    m_wake.notify_one();
}

void CSpeaker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.clear();
        m_hasPending = false;
        ++m_generation;
    }
    {
        std::lock_guard<std::mutex> lock(m_dispatcherMutex);
        if (m_dispatcher)
            m_dispatcher->Cancel();
    }
    // A piece already going out finishes first; every later one sees the new
    // number and is dropped. Then what the server still holds goes too.
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_output)
        m_output->Flush();
}

void CSpeaker::SetOutput(std::unique_ptr<CAudioOutput> output)
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    m_testOutput = output != nullptr;
    m_output = std::move(output);
}

void CSpeaker::Run()
{
    t_speaker = this;
    for (;;)
    {
        std::u16string text;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_hasPending; });
            if (m_quit)
                break;
            text = std::move(m_pending);
            m_pending = std::u16string();
            m_hasPending = false;
            m_speaking = m_generation;
        }
        const std::string utf8 = Utf16ToUtf8(text);
        text = std::u16string();
        if (SayThroughDispatcher(utf8))
            continue;
        if (m_sampleRate == 0)
            m_sampleRate = InitSpeechEngine();
        if (m_sampleRate <= 0 || !OpenOutput())
            continue;
        Say(utf8);
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    m_output.reset();
}

bool CSpeaker::SayThroughDispatcher(const std::string& utf8)
{
    {
        // A test's output takes the samples: only the engine makes them.
        std::lock_guard<std::mutex> lock(m_outputMutex);
        if (m_testOutput)
            return false;
    }
    std::lock_guard<std::mutex> lock(m_dispatcherMutex);
    // Asked again for every text: the service may have started since.
    if (!m_dispatcher)
        m_dispatcher = CDispatcher::Connect(VoiceLanguageForLocale(LocaleName()));
    if (!m_dispatcher)
        return false;
    if (m_generation != m_speaking)
        return true; // stopped meanwhile
    if (m_dispatcher->Say(utf8))
        return true;
    m_dispatcher.reset(); // the service went away: the engine reads it
    return false;
}

void CSpeaker::SetNoSoundHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    m_noSound = std::move(handler);
}

bool CSpeaker::OpenOutput()
{
    {
        std::lock_guard<std::mutex> lock(m_outputMutex);
        if (m_output)
        {
            // Whatever is still queued from an earlier text is cut off.
            m_output->Flush();
            return true;
        }
    }
    // Opened only when there is something to say, so that a machine without
    // sound starts quietly; the failure is told once per process.
    static bool s_reported = false;
    std::string error;
    std::unique_ptr<CAudioOutput> output = OpenPulseOutput(m_sampleRate, &error);
    if (!output)
    {
        if (!s_reported)
        {
            std::fprintf(stderr, "Scribbix: the sound output could not be opened (%s); "
                                 "nothing will be read aloud.\n",
                         error.c_str());
            std::lock_guard<std::mutex> lock(m_outputMutex);
            if (m_noSound)
                m_noSound();
        }
        s_reported = true;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    // A test's output may have arrived meanwhile; it wins.
    if (!m_output)
        m_output = std::move(output);
    return true;
}

void CSpeaker::Say(const std::string& utf8)
{
    if (!utf8.empty())
        EspeakLibrary()->synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                               espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_output && m_generation == m_speaking)
        m_output->EndOfText();
}

int CSpeaker::OnSynth(const short* samples, int count)
{
    const int piece = std::max(1, m_sampleRate * kPieceMs / 1000);
    for (int done = 0; done < count;)
    {
        const int n = std::min(piece, count - done);
        std::lock_guard<std::mutex> lock(m_outputMutex);
        if (m_generation != m_speaking || !m_output)
            return 1;
        if (!m_output->Write(samples + done, static_cast<size_t>(n)))
        {
            // The sound server went away; the next text opens it again.
            if (!m_testOutput)
                m_output.reset();
            return 1;
        }
        done += n;
    }
    return m_generation != m_speaking ? 1 : 0;
}

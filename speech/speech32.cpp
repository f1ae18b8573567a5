// The speech library's exports: one speaker per Init/Free pair over an
// engine that is set up once per process.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/speech32.h"

#include <memory>
#include <string>

#include "speech/audio_output.h"
#include "speech/speaker.h"

namespace
{

// Hands the samples to a test's function instead of the sound server.
class CTestOutput : public CAudioOutput
{
public:
    CTestOutput(SpeechTestWrite write, void* context) : m_write(write), m_context(context) {}

    // On the speech thread, the engine set up: its rate is known.
    bool Write(const short* samples, size_t count) override
    {
        m_write(samples, static_cast<int>(count), InitSpeechEngine(), m_context);
        return true;
    }
    void Flush() override {}
    void EndOfText() override { m_write(nullptr, 0, InitSpeechEngine(), m_context); }

private:
    SpeechTestWrite m_write;
    void* m_context;
};

// The editor calls in from its GUI thread only.
std::unique_ptr<CSpeaker> s_speaker;
SpeechTestWrite s_testWrite = nullptr;
void* s_testContext = nullptr;
SpeechNoSoundHandler s_noSound = nullptr;
void* s_noSoundContext = nullptr;

void ApplyNoSoundHandler()
{
    if (!s_speaker)
        return;
    if (s_noSound)
        s_speaker->SetNoSoundHandler([handler = s_noSound, context = s_noSoundContext] { handler(context); });
    else
        s_speaker->SetNoSoundHandler(nullptr);
}


void ApplyTestOutput()
{
    if (!s_speaker)
        return;
    if (s_testWrite)
        s_speaker->SetOutput(std::make_unique<CTestOutput>(s_testWrite, s_testContext));
    else
        s_speaker->SetOutput(nullptr);
}

} // namespace

extern "C" {

int InitTextToSpeech(void)
{
    if (s_speaker)
        return 1;
    // The engine itself is set up when it is first given a text.
    if (!SpeechEngineCanStart())
        return 0;
    s_speaker = std::make_unique<CSpeaker>();
    ApplyTestOutput();
    ApplyNoSoundHandler();
    return 1;
}

void TextToSpeech(void*, const char16_t* text)
{
    if (!s_speaker || !text)
        return;
    s_speaker->Speak(std::u16string(text));
}

void StopTextToSpeech(void*)
{
    if (s_speaker)
        s_speaker->Stop();
}

void FreeTextToSpeech(void)
{
    // The engine itself stays set up for a later Init in this process.
    s_speaker.reset();
}

void SetTextToSpeechNoSoundHandler(SpeechNoSoundHandler handler, void* context)
{
    s_noSound = handler;
    s_noSoundContext = context;
    ApplyNoSoundHandler();
}

void SetTextToSpeechTestOutput(SpeechTestWrite write, void* context)
{
    s_testWrite = write;
    s_testContext = context;
    ApplyTestOutput();
}
}

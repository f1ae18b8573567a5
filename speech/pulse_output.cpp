// Sound output through PulseAudio's simple API (PipeWire serves it too),
// loaded with the first text to read.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/audio_output.h"

#include "speech/engine_libraries.h"

namespace
{

class CPulseOutput : public CAudioOutput
{
public:
    explicit CPulseOutput(pa_simple* stream) : m_stream(stream) {}
    ~CPulseOutput() override { PulseLibrary()->simpleFree(m_stream); }

    bool Write(const short* samples, size_t count) override
    {
        int error = 0;
        return PulseLibrary()->simpleWrite(m_stream, samples, count * sizeof(short), &error) == 0;
    }

    void Flush() override
    {
        int error = 0;
        PulseLibrary()->simpleFlush(m_stream, &error);
    }

private:
    pa_simple* m_stream;
};

} // namespace

std::unique_ptr<CAudioOutput> OpenPulseOutput(int sampleRate, std::string* error)
{
    const CPulseLibrary* pulse = PulseLibrary();
    if (!pulse)
    {
        *error = "the sound server's client library could not be loaded";
        return nullptr;
    }
    pa_sample_spec format;
    format.format = PA_SAMPLE_S16NE;
    format.rate = static_cast<uint32_t>(sampleRate);
    format.channels = 1;
    // A short server-side queue keeps Stop quick: a blocked write waits for
    // at most a few milliseconds of room, and a flush drops the rest. Playback
    // starts once 20 ms are queued, not after the whole queue filled up.
    const uint32_t bytesPerMs = format.rate * sizeof(short) / 1000;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = 150 * bytesPerMs;
    attr.prebuf = 20 * bytesPerMs;
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    int code = 0;
    pa_simple* stream = pulse->simpleNew(nullptr, "Scribbix", PA_STREAM_PLAYBACK, nullptr,
                                      "Reading aloud", &format, nullptr, &attr, &code);
    if (!stream)
    {
        *error = pulse->strError(code);
        return nullptr;
    }
    return std::make_unique<CPulseOutput>(stream);
}

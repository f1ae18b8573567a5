// Stand-ins for the speech library, built in three forms by the tests: one
// that works, one whose InitTextToSpeech fails, one without FreeTextToSpeech.
// Each call is appended as a line to the file named by SX_FAKE_SPEECH_LOG:
// "Init", "Speak <window> <text>" (newlines and backslashes escaped),
// "Stop <window>", "Free", and "Unload" when the library leaves memory.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <string>

#include "speech/utf16.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace
{

void Log(const std::string& line)
{
    const char* path = std::getenv("SX_FAKE_SPEECH_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "ab"))
    {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string Handle(void* window)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", window);
    return buf;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

__attribute__((destructor)) void OnUnload()
{
    Log("Unload");
}

} // namespace

FAKE_API int InitTextToSpeech()
{
    Log("Init");
    return FAKE_INIT_RESULT;
}

FAKE_API void TextToSpeech(void* window, const char16_t* text)
{
    Log("Speak " + Handle(window) + " " + Escaped(Utf16ToUtf8(text)));
}

FAKE_API void StopTextToSpeech(void* window)
{
    Log("Stop " + Handle(window));
}

#ifndef FAKE_WITHOUT_FREE
FAKE_API void FreeTextToSpeech()
{
    Log("Free");
}
#endif

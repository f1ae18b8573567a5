// The speech library's C interface: the four calls the editor makes, one it
// makes when the library has it (to hear of a machine without sound), and an
// extra entry point that lets tests and benchmarks take the audio instead of
// the sound server.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if defined(_WIN32)
#define SPEECH_API __declspec(dllexport)
#else
#define SPEECH_API __attribute__((visibility("default")))
#endif

extern "C" {

// Starts the speech engine; non-zero on success.
SPEECH_API int InitTextToSpeech(void);
// Starts reading `text` (NUL-terminated UTF-16, copied before the call
// returns) aloud, interrupting whatever is being read. Returns at once.
SPEECH_API void TextToSpeech(void* window, const char16_t* text);
// Silences the speech at once; no sound of the earlier text follows.
SPEECH_API void StopTextToSpeech(void* window);
// Stops speaking and releases the sound output.
SPEECH_API void FreeTextToSpeech(void);

// Called once in the process, from the speech thread, when a text cannot be
// read aloud because no sound output can be opened.
typedef void (*SpeechNoSoundHandler)(void* context);
// Lets the editor tell the user so (null: nobody is told). Optional: the
// editor looks it up quietly and works with a library that lacks it.
SPEECH_API void SetTextToSpeechNoSoundHandler(SpeechNoSoundHandler handler, void* context);

// Receives synthesised audio in place of the sound server: mono 16-bit
// samples at `sampleRate`, from the speech thread. `samples` is null and
// `count` zero once a text has been read to its end.
typedef void (*SpeechTestWrite)(const short* samples, int count, int sampleRate, void* context);
// Sends the audio to `write` (null: back to the sound server).
SPEECH_API void SetTextToSpeechTestOutput(SpeechTestWrite write, void* context);
}

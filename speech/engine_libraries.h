// The speech engine, the sound server's client library and the speech
// service's, each loaded at its first use rather than with the speech
// library: a program that never reads aloud never maps them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <libspeechd.h>
#include <pulse/error.h>
#include <pulse/simple.h>

struct CEspeakLibrary
{
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByProperties) setVoiceByProperties = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
};

struct CPulseLibrary
{
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_flush) simpleFlush = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;
    decltype(&pa_strerror) strError = nullptr;
};

struct CSpeechdLibrary
{
    decltype(&spd_open2) open2 = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_set_language) setLanguage = nullptr;
};

// Loaded on the first call, then kept for the life of the process; null
// (for good) when the library or one of its functions is missing.
const CEspeakLibrary* EspeakLibrary();
const CPulseLibrary* PulseLibrary();
const CSpeechdLibrary* SpeechdLibrary();

// Whether the engine's voice data is where the engine will look for it,
// without loading the engine.
bool EspeakDataPresent();

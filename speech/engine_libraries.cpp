// Loading the engine's and the sound libraries by their sonames.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/engine_libraries.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace
{

// F is deduced from the table field, whose type comes from the library's own header, so calls
// through it are type-checked. A missing symbol leaves the field null and gives false.
template <typename F> bool Find(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Local: the functions are reached through the tables only, and no other
// copy in the process is disturbed.
void* Open(const char* soname)
{
    // RTLD_NOW makes a library with unresolved functions fail here, not at a later call in the
    // middle of a text. The handle is never closed, because the tables keep pointers into the
    // library.
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True for an existing regular file, links followed; its permission bits are not looked at.
bool IsReadable(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

const CEspeakLibrary* EspeakLibrary()
{
    static CEspeakLibrary espeak;
    static bool loaded = false;
    static std::once_flag once;
    // Threads that arrive during the first call wait here, so the table and the flag are complete
    // before either is read below.
    std::call_once(once, [] {
        void* library = Open("libespeak-ng.so.1");
        // The chain stops at the first missing function and may leave the table half filled, hence
        // null for the caller instead of the table.
        loaded = library && Find(library, "espeak_Initialize", espeak.initialize) &&
                 Find(library, "espeak_SetSynthCallback", espeak.setSynthCallback) &&
                 Find(library, "espeak_SetVoiceByProperties", espeak.setVoiceByProperties) &&
                 Find(library, "espeak_Synth", espeak.synth);
    });
    return loaded ? &espeak : nullptr;
}

const CPulseLibrary* PulseLibrary()
{
    static CPulseLibrary pulse;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // pa_strerror is the main client library's, which this one brings.
        void* library = Open("libpulse-simple.so.0");
        // dlsym also searches the libraries this handle depends on, which is how pa_strerror is
        // found through it.
        loaded = library && Find(library, "pa_simple_new", pulse.simpleNew) &&
                 Find(library, "pa_simple_write", pulse.simpleWrite) &&
                 Find(library, "pa_simple_flush", pulse.simpleFlush) &&
                 Find(library, "pa_simple_free", pulse.simpleFree) &&
                 Find(library, "pa_strerror", pulse.strError);
    });
    return loaded ? &pulse : nullptr;
}

const CSpeechdLibrary* SpeechdLibrary()
{
    static CSpeechdLibrary speechd;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = Open("libspeechd.so.2");
        // All five or nothing: with spd_set_language alone missing, the result is still null.
        loaded = library && Find(library, "spd_open2", speechd.open2) &&
                 Find(library, "spd_close", speechd.close) && Find(library, "spd_say", speechd.say) &&
                 Find(library, "spd_cancel", speechd.cancel) &&
                 Find(library, "spd_set_language", speechd.setLanguage);
    });
    return loaded ? &speechd : nullptr;
}

// InitTextToSpeech fails when this is false, before a speech thread exists.
bool EspeakDataPresent()
{
    // Where the engine looks, in its order: ESPEAK_DATA_PATH, the home
    // folder, then the folder it was built with.
    std::string folder;
    const char* variable = std::getenv("ESPEAK_DATA_PATH");
    // The variable names the parent folder: "/opt/voices" selects "/opt/voices/espeak-ng-data". If
    // that is no directory, HOME is tried.
    if (variable && IsDirectory(std::string(variable) + "/espeak-ng-data"))
        folder = std::string(variable) + "/espeak-ng-data";
    else if (const char* home = std::getenv("HOME"); home && IsDirectory(std::string(home) + "/espeak-ng-data"))
        folder = std::string(home) + "/espeak-ng-data";
    else
        folder = SCRIBBIX_ESPEAK_DATA;
    // Only the chosen folder counts: one without phondata gives false, even if a later candidate
    // has it.
    return IsReadable(folder + "/phondata");
}

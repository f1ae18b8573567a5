// Text conversions of the speech library.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// UTF-8 for UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// The engine's voice language for a POSIX locale name ("de_AT.UTF-8" gives
// "de-at"); "en" when the locale names no language.
std::string VoiceLanguageForLocale(const std::string& locale);

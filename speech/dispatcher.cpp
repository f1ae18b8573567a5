// CDispatcher over libspeechd, loaded at the first text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dispatcher.h"

#include <cstdlib>

#include "speech/engine_libraries.h"

std::unique_ptr<CDispatcher> CDispatcher::Connect(const std::string& language)
{
    const CSpeechdLibrary* speechd = SpeechdLibrary();
    if (!speechd)
        return nullptr;
    char* error = nullptr;
    SPDConnection* connection =
        speechd->open2("scribbix", "main", nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
    std::free(error);
    if (!connection)
        return nullptr;
    if (!language.empty())
        speechd->setLanguage(connection, language.c_str());
    return std::unique_ptr<CDispatcher>(new CDispatcher(connection));
}

CDispatcher::~CDispatcher()
{
    SpeechdLibrary()->close(m_connection);
}

bool CDispatcher::Say(const std::string& utf8)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const CSpeechdLibrary* speechd = SpeechdLibrary();
    if (speechd->cancel(m_connection) != 0)
        return false;
    // Text, not a message: the screen reader's messages come first and the
    // reading gives way to them, as its own reading does.
    return utf8.empty() || speechd->say(m_connection, SPD_TEXT, utf8.c_str()) >= 0;
}

void CDispatcher::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SpeechdLibrary()->cancel(m_connection);
}

// Reading aloud: the speech library, loaded at start-up, and the Speak Text
// and Stop Speaking Text commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "editor/custom_text_ctrl.h"

namespace
{

wxString s_speechLibraryForTesting;

// The speech library lives in the program's own library folder (lib/scribbix
// under the install prefix; beside the program in the build tree). It is
// loaded by its full path: the loader is called from inside the toolkit's
// library, whose search path does not include the program's own run-path.
wxString SpeechLibraryPath()
{
    if (!s_speechLibraryForTesting.empty())
        return s_speechLibraryForTesting;
    return wxFileName(wxStandardPaths::Get().GetPluginsDir(),
                      wxDynamicLibrary::CanonicalizeName("speech32"))
        .GetFullPath();
}

std::u16string ToUtf16(const wxString& text)
{
    std::u16string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUint32 c = static_cast<wxUint32>((*it).GetValue());
        if (c >= 0x10000)
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<char16_t>(c);
    }
    return out;
}

// The toolkit's own error about the library waits until this box is closed
// instead of popping up over it.
void ShowSpeechMessage(const wxString& text)
{
    wxLog::Suspend();
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
    wxLog::Resume();
}

// From the speech thread, once in the process: the user hears nothing, so
// the screen says why.
void OnNoSound(void*)
{
    wxTheApp->CallAfter([] {
        ShowSpeechMessage("Nothing can be read aloud: no sound output is available.");
    });
}

} // namespace

void CMainWindow::SetSpeechLibraryForTesting(const wxString& path)
{
    s_speechLibraryForTesting = path;
}

// Loading the library and the libraries it needs takes some 10 ms: it goes
// on beside the building of the window, and LoadSpeechLibrary, at its place
// in the start-up, finds it done (the library sets its engine up only when
// first asked to speak). Quietly: LoadSpeechLibrary's own load reports any
// failure.
struct CMainWindow::CSpeechPreload
{
    wxDynamicLibrary m_library;
    std::thread m_thread;
};

void CMainWindow::CSpeechPreloadEnd::operator()(CSpeechPreload* preload) const
{
    if (preload->m_thread.joinable())
        preload->m_thread.join();
    delete preload;
}

void CMainWindow::BeginLoadingSpeechLibrary()
{
    m_speechPreload.reset(new CSpeechPreload);
    m_speechPreload->m_thread = std::thread(
        [library = &m_speechPreload->m_library, path = SpeechLibraryPath()] {
            library->Load(path, wxDL_DEFAULT | wxDL_QUIET);
        });
}

bool CMainWindow::LoadSpeechLibrary()
{
    if (m_speechPreload)
        m_speechPreload->m_thread.join();
    const bool loaded = m_speechLibrary.Load(SpeechLibraryPath());
    m_speechPreload.reset();
    if (!loaded)
    {
        ShowSpeechMessage("There was an error loading the shared speech library. The file is "
                          "either corrupt or missing.\n\nText-to-speech functionality will be "
                          "disabled.");
        return false;
    }
    for (const char* name :
         {"InitTextToSpeech", "TextToSpeech", "StopTextToSpeech", "FreeTextToSpeech"})
    {
        if (!m_speechLibrary.HasSymbol(name))
        {
            ShowSpeechMessage("The speech.dll library is corrupt.\n\nPlease re-install the "
                              "application to correct this.");
            return false;
        }
    }
    m_initTextToSpeech = reinterpret_cast<decltype(m_initTextToSpeech)>(
        m_speechLibrary.GetSymbol("InitTextToSpeech"));
    m_textToSpeech =
        reinterpret_cast<decltype(m_textToSpeech)>(m_speechLibrary.GetSymbol("TextToSpeech"));
    m_stopTextToSpeech = reinterpret_cast<decltype(m_stopTextToSpeech)>(
        m_speechLibrary.GetSymbol("StopTextToSpeech"));
    m_freeTextToSpeech = reinterpret_cast<decltype(m_freeTextToSpeech)>(
        m_speechLibrary.GetSymbol("FreeTextToSpeech"));
    if (m_initTextToSpeech() != 0)
    {
        // Beyond the four: a library without it still works.
        if (m_speechLibrary.HasSymbol("SetTextToSpeechNoSoundHandler"))
            reinterpret_cast<void (*)(void (*)(void*), void*)>(
                m_speechLibrary.GetSymbol("SetTextToSpeechNoSoundHandler"))(OnNoSound, nullptr);
        return true;
    }
    ShowSpeechMessage("There was an error initializing the text-to-speech library.");
    return false;
}

void CMainWindow::SpeakText(const wxString& text)
{
    if (!m_speechAvailable)
        return;
    // The library copies what it keeps; this copy lives for the call only.
    const std::u16string copy = ToUtf16(text);
    m_textToSpeech(GetHandle(), copy.c_str());
}

void CMainWindow::OnSpeakText(wxCommandEvent&)
{
    if (!m_speechAvailable)
        return;
    if (CCustomTextCtrl* editor = GetCurrentEditor())
    {
        editor->CompleteFill();
        SpeakText(editor->GetValue());
    }
}

void CMainWindow::OnStopSpeaking(wxCommandEvent&)
{
    if (m_speechAvailable)
        m_stopTextToSpeech(GetHandle());
}

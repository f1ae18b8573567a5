// Reading aloud from the main window: start-up with a missing, broken or
// failing speech library, the calls a working one receives for the Speak
// Text and Stop Speaking Text commands, and the real library end to end.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/log.h>

#include "speech/speech32.h"

namespace
{

const char kLoadFailed[] = "There was an error loading the shared speech library. The file is "
                           "either corrupt or missing.\n\nText-to-speech functionality will be "
                           "disabled.";
const char kCorrupt[] =
    "The speech.dll library is corrupt.\n\nPlease re-install the application to correct this.";
const char kInitFailed[] = "There was an error initializing the text-to-speech library.";
const char kNoSound[] = "Nothing can be read aloud: no sound output is available.";

// Keeps what the toolkit logs (a wxLogBuffer would hand it to standard error
// at the next idle time).
class CapturedLog : public wxLog
{
public:
    wxString m_text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { m_text += msg + "\n"; }
};

class SpeechTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_log = Home() + "/speech.log";
        setenv("SX_FAKE_SPEECH_LOG", m_log.c_str(), 1);
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        CMainWindow::SetSpeechLibraryForTesting("");
        unsetenv("SX_FAKE_SPEECH_LOG");
    }

    // The calls the stand-in library logged so far.
    std::vector<std::string> Calls() const { return ReadFileLines(m_log); }

    bool WaitForCalls(size_t count) { return PumpUntil([&] { return Calls().size() >= count; }); }

    // Clicks a toolbar tool with the mouse.
    void ClickTool(int id) { ClickMouse(ToolOnScreen(id)); }

    static std::string Handle(CMainWindow* window)
    {
        char buf[32];
        snprintf(buf, sizeof buf, "%p", static_cast<void*>(window->GetHandle()));
        return buf;
    }

    std::string m_log;
};

} // namespace

TEST_F(SpeechTest, MissingLibraryIsToldOnceAndSpeechDoesNothing)
{
    const wxString missing = Home() + "/nowhere/libspeech32.so";
    CMainWindow::SetSpeechLibraryForTesting(missing);
    auto* log = new CapturedLog;
    wxLog* old = wxLog::SetActiveTarget(log);
    CMainWindow* window = nullptr;
    wxTEST_DIALOG(window = MakeWindow(), ExpectMessageBox(kLoadFailed, "Message"));
    const wxString toolkitLog = log->m_text;
    delete wxLog::SetActiveTarget(old);
    EXPECT_NE(wxNOT_FOUND, toolkitLog.Find(missing)) << "the toolkit logs its own error too";

    // The program runs on; the commands are there and do nothing.
    ASSERT_EQ(1u, window->GetNotebook()->GetPageCount());
    window->GetCurrentEditor()->ChangeValue("Some text");
    ClickTool(ID_SPEAK);
    ClickTool(ID_STOP_SPEAKING);
    window->SpeakText("from a script");
    EXPECT_EQ("Some text", window->GetCurrentEditor()->GetValue());
    DestroyWindow();
}

TEST_F(SpeechTest, BrokenLibrariesAreToldAtStartUpAndNeverCalledAfterwards)
{
    struct Case
    {
        const char* why;
        const char* library;
        const char* message;
        std::vector<std::string> calls; // everything the library saw, to its unloading
    };
    const Case cases[] = {
        {"without FreeTextToSpeech: named speech.dll, nothing is called", SX_FAKE_SPEECH_WITHOUT_FREE,
         kCorrupt, {"Unload"}},
        {"InitTextToSpeech returns 0: no call follows, not even FreeTextToSpeech",
         SX_FAKE_SPEECH_INIT_FAILS, kInitFailed, {"Init", "Unload"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::remove(m_log.c_str());
        CMainWindow::SetSpeechLibraryForTesting(c.library);
        CMainWindow* window = nullptr;
        wxTEST_DIALOG(window = MakeWindow(), ExpectMessageBox(c.message, "Message"));
        window->GetCurrentEditor()->ChangeValue("Some text");
        ClickTool(ID_SPEAK);
        ClickTool(ID_STOP_SPEAKING);
        window->SpeakText("from a script");
        DestroyWindow();
        EXPECT_EQ(c.calls, Calls());
    }
}

TEST_F(SpeechTest, WorkingLibraryGetsTheDocumentAndStopCalls)
{
    CMainWindow::SetSpeechLibraryForTesting(SX_FAKE_SPEECH);
    CMainWindow* window = MakeWindow();
    const std::string h = Handle(window);
    EXPECT_EQ(std::vector<std::string>{"Init"}, Calls()) << "no message at start-up";

    // The whole text, lines joined by "\n", beyond the 16-bit range too.
    window->GetCurrentEditor()->ChangeValue(wxString::FromUTF8("Hello\nw\xc3\xb6rld \xf0\x9f\x98\x80"));
    ClickTool(ID_SPEAK);
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ("Speak " + h + " Hello\\nw\xc3\xb6rld \xf0\x9f\x98\x80", Calls()[1]);

    // Tools menu, Speak Text, from the keyboard.
    StartTyping();
    PressKey('t', wxMOD_ALT);
    PressKey('s');
    ASSERT_TRUE(WaitForCalls(3)) << "Alt+T, S";
    EXPECT_EQ(Calls()[1], Calls()[2]);

    ClickTool(ID_STOP_SPEAKING);
    ASSERT_TRUE(WaitForCalls(4));
    EXPECT_EQ("Stop " + h, Calls()[3]);

    // A new, empty document speaks an empty text.
    m_keyboard->Key('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return window->GetNotebook()->GetPageCount() == 2; }));
    ClickTool(ID_SPEAK);
    ASSERT_TRUE(WaitForCalls(5));
    EXPECT_EQ("Speak " + h + " ", Calls()[4]);

    // With no document, Speak does nothing and Stop still reaches the library.
    while (window->GetNotebook()->GetPageCount() > 0)
    {
        const size_t pages = window->GetNotebook()->GetPageCount();
        PressKey(WXK_F4, wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&] { return window->GetNotebook()->GetPageCount() < pages; }))
            << "Ctrl+F4";
    }
    ClickTool(ID_SPEAK);
    ClickTool(ID_STOP_SPEAKING);
    ASSERT_TRUE(WaitForCalls(6));
    EXPECT_EQ("Stop " + h, Calls()[5]);

    // A script's SpeakText needs no document either.
    window->SpeakText("from a script");
    ASSERT_TRUE(WaitForCalls(7));
    EXPECT_EQ("Speak " + h + " from a script", Calls()[6]);

    DestroyWindow();
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(9u, calls.size());
    EXPECT_EQ("Free", calls[7]);
    EXPECT_EQ("Unload", calls[8]) << "released, then unloaded";
}

namespace
{

// What the real library delivers instead of playing it, at a sound card's pace.
struct Received
{
    std::mutex mutex;
    size_t samples = 0;

    static void Write(const short*, int count, int rate, void* context)
    {
        auto* self = static_cast<Received*>(context);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->samples += count;
        }
        if (count > 0)
            wxMicroSleep(1000000LL * count / rate);
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return samples;
    }
};

} // namespace

TEST_F(SpeechTest, RealLibraryBesideTheProgramReadsTheDocumentUntilStopped)
{
    // The library the window loads from the program's folder is this one; the
    // test takes its audio before the window starts it.
    void* library = dlopen(SX_SPEECH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    auto setOutput = reinterpret_cast<void (*)(SpeechTestWrite, void*)>(
        dlsym(library, "SetTextToSpeechTestOutput"));
    ASSERT_NE(nullptr, setOutput);
    Received received;
    setOutput(&Received::Write, &received);

    CMainWindow* window = MakeWindow();
    wxString text;
    for (int i = 0; i < 100; ++i)
        text += "This line is read aloud by the editor.\n";
    window->GetCurrentEditor()->ChangeValue(text);
    ClickTool(ID_SPEAK);
    EXPECT_TRUE(PumpUntil([&] { return received.Count() > 4000; })) << "speech started";
    ClickTool(ID_STOP_SPEAKING);
    const size_t afterStop = received.Count();
    PumpEvents(300);
    EXPECT_EQ(afterStop, received.Count()) << "silent after Stop";

    DestroyWindow();
    setOutput(nullptr, nullptr);
    dlclose(library);
}

// No speech service and no sound server: the first Speak Text says so on
// screen, once; later ones stay quiet.
TEST_F(SpeechTest, NoSoundOutputIsToldOnceInAMessage)
{
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + Home() + "/no-speech-service").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + Home() + "/no-sound-server").c_str(), 1);
    CMainWindow* window = MakeWindow();
    window->GetCurrentEditor()->ChangeValue("Nobody hears this.");
    int seen = 0;
    wxTEST_DIALOG(
        {
            ClickTool(ID_SPEAK);
            EXPECT_TRUE(PumpUntil([&] { return seen > 0; }));
        },
        CountedMessageBox(kNoSound, "Message", wxID_OK, &seen));
    // A second message would fail the test as an unexpected dialog; the
    // speech thread gives up on the output within this time.
    ClickTool(ID_SPEAK);
    PumpEvents(1000);
    window->SpeakText("nor this");
    PumpEvents(1000);
    EXPECT_EQ(1, seen);
    DestroyWindow();
    unsetenv("PULSE_SERVER");
    unsetenv("SPEECHD_ADDRESS");
}

// The speech library over the real engine, its audio taken through the
// library's test output instead of a sound device: real speech, Stop,
// interruption and a second start in one process; and its text conversions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "speech/speech32.h"
#include "speech/utf16.h"

namespace
{

// Collects what the library delivers; optionally takes it no faster than a
// sound card would play it, so that a long text is still being read when the
// test acts.
class AudioReceiver
{
public:
    explicit AudioReceiver(bool realTime) : m_realTime(realTime) {}

    // Static, so that it fits the library's plain function pointer; the object comes back through
    // the context argument. A call with null samples marks the end of a text and adds no sound.
    static void Write(const short* samples, int count, int rate, void* context)
    {
        auto* self = static_cast<AudioReceiver*>(context);
        {
            // The lock ends with this block, before the sleep below. Held through the sleep, it
            // would keep the test from reading the counts while a block "plays".
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_rate = rate;
            if (samples)
                self->m_samples.insert(self->m_samples.end(), samples, samples + count);
            else
                ++self->m_ends;
        }
        self->m_changed.notify_all();
        // Sleeps as long as the block would sound: 2205 samples at 22050 per second give 100,000
        // microseconds. The LL makes the product 64-bit, since a few thousand samples times a
        // million overflow an int. The count test comes first, so a call without samples does not
        // divide by the rate.
        if (self->m_realTime && count > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(1000000LL * count / rate));
    }

    // Waits until `condition` holds on the seconds of audio received and the
    // count of texts read to their end, or the deadline passes.
    template <typename Condition> bool WaitFor(Condition condition, int timeoutMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition runs with the mutex held, so it must work from its two arguments: calling
        // Count or Ends inside it would lock the same mutex twice. Before the first delivery the
        // rate is 0 and the seconds are given as 0. On a time-out the result is false.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return condition(m_rate ? double(m_samples.size()) / m_rate : 0.0, m_ends);
        });
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples.size();
    }
    int Ends()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ends;
    }
    int Rate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rate;
    }
    std::vector<short> Samples()
    {
        // Hands out a copy made under the lock, because Write may be growing the vector on another
        // thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }

private:
    const bool m_realTime;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<short> m_samples;
    int m_ends = 0;
    int m_rate = 0;
};

// Loads the library at run time and reaches it through five function pointers, so the test program
// is not linked to it and can watch what loading brings in.
class SpeechLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        m_handle = dlopen(SX_SPEECH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        // A fatal failure here or in Load skips the test body, but TearDown still runs. It
        // therefore checks each pointer before using it.
        ASSERT_NE(nullptr, m_handle) << dlerror();
        Load(m_init, "InitTextToSpeech");
        Load(m_speak, "TextToSpeech");
        Load(m_stop, "StopTextToSpeech");
        Load(m_free, "FreeTextToSpeech");
        Load(m_setTestOutput, "SetTextToSpeechTestOutput");
    }

    void TearDown() override
    {
        // Freeing comes before dlclose because the function's code lies in the library and may be
        // gone once the handle is closed.
        if (m_free)
            m_free();
        if (m_setTestOutput)
            m_setTestOutput(nullptr, nullptr);
        if (m_handle)
            dlclose(m_handle);
    }

    template <typename F> void Load(F& function, const char* name)
    {
        // The type comes from the member that is filled. dlsym returns a bare address, so nothing
        // checks that the member's signature matches the library's function.
        function = reinterpret_cast<F>(dlsym(m_handle, name));
        ASSERT_NE(nullptr, function) << name;
    }

    void Start(AudioReceiver& receiver)
    {
        // The output is set before the start, so that the sound goes to the receiver and not to a
        // device. A return value of 0 from m_init means the start failed.
        m_setTestOutput(&AudioReceiver::Write, &receiver);
        ASSERT_NE(0, m_init());
    }

    void Speak(const std::u16string& text) { m_speak(&m_window, text.c_str()); }

    static std::u16string LongText()
    {
        std::u16string text;
        for (int i = 0; i < 200; ++i)
            text += u"This sentence is one of many in a long text that is read aloud. ";
        return text;
    }

    // Only the address matters: it stands for the window in Speak and in m_stop.
    int m_window = 0;
    void* m_handle = nullptr;
    int (*m_init)() = nullptr;
    void (*m_speak)(void*, const char16_t*) = nullptr;
    void (*m_stop)(void*) = nullptr;
    void (*m_free)() = nullptr;
    void (*m_setTestOutput)(SpeechTestWrite, void*) = nullptr;
};

double Rms(const std::vector<short>& samples)
{
    // Root of the mean square. Samples of 300 and -300 give 300, where a plain average would give
    // 0 and look like silence. An empty vector gives 0 instead of a division by zero.
    double sum = 0;
    for (short s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

} // namespace

TEST_F(SpeechLibrary, SpeaksASampleTextAsAudibleSound)
{
    AudioReceiver receiver(false);
    Start(receiver);
    std::u16string text = u"Hello, this is the editor reading a short text aloud.";
    Speak(text);
    text.assign(text.size(), u'\0'); // the library must have taken its own copy

    ASSERT_TRUE(receiver.WaitFor([](double, int ends) { return ends == 1; }));
    const std::vector<short> samples = receiver.Samples();
    const int rate = receiver.Rate();
    // Asserted and not merely expected, as the rate is the divisor in the next step.
    ASSERT_GT(rate, 8000);
    const double seconds = double(samples.size()) / rate;
    EXPECT_GT(seconds, 1.5) << "a sentence of ten words";
    EXPECT_LT(seconds, 10.0);
    EXPECT_GT(Rms(samples), 300.0) << "not silence";
}

// Whether a library whose file name starts with `name` is mapped into the process.
bool Mapped(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    // The slash in front ties the match to the start of a file name, so a folder or library that
    // merely contains the name further on does not count.
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name) != std::string::npos)
            return true;
    return false;
}

// Loaded and started, the library has brought in neither the engine nor a
// sound library; the first text brings the engine.
TEST_F(SpeechLibrary, EngineAndSoundLibrariesComeWithTheFirstTextOnly)
{
    AudioReceiver receiver(false);
    Start(receiver);
    // The whole process is searched, so nothing else in it may have these libraries mapped
    // beforehand.
    for (const char* name : {"libespeak-ng", "libpulse", "libspeechd"})
        EXPECT_FALSE(Mapped(name)) << name;
    Speak(u"Now the engine.");
    // Speak returns before the text is read, so the test waits for the end before it looks for the
    // engine.
    ASSERT_TRUE(receiver.WaitFor([](double, int ends) { return ends == 1; }));
    EXPECT_TRUE(Mapped("libespeak-ng"));
}

TEST_F(SpeechLibrary, EmptyTextEndsAtOnceWithoutSound)
{
    AudioReceiver receiver(false);
    Start(receiver);
    Speak(u"");
    // An empty text still reports its end, so a caller waiting for it is not left hanging.
    ASSERT_TRUE(receiver.WaitFor([](double, int ends) { return ends == 1; }));
    EXPECT_EQ(0u, receiver.Count());
}

TEST_F(SpeechLibrary, StopEndsALongTextAtOnce)
{
    // Real-time delivery matters here: taken at full speed, the long text could be finished before
    // the test gets to stop it.
    AudioReceiver receiver(true);
    Start(receiver);
    Speak(LongText());
    EXPECT_EQ(0, receiver.Ends()) << "speaking goes on after the call returned";
    ASSERT_TRUE(receiver.WaitFor([](double seconds, int) { return seconds > 0.5; }));
    m_stop(&m_window);
    // Counted after m_stop has returned, so samples delivered during the call are allowed. If
    // reading went on, the 300 milliseconds below would bring more.
    const size_t atStop = receiver.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(atStop, receiver.Count()) << "no samples after Stop returned";
    EXPECT_EQ(0, receiver.Ends());

    // Stopped is not broken: the next text is read.
    Speak(u"Again.");
    // One end in total: the stopped text never reported one, so this one belongs to "Again."
    EXPECT_TRUE(receiver.WaitFor([](double, int ends) { return ends == 1; }));
    EXPECT_GT(receiver.Count(), atStop);
}

TEST_F(SpeechLibrary, NewTextInterruptsTheOneBeingRead)
{
    AudioReceiver receiver(true);
    Start(receiver);
    Speak(LongText());
    ASSERT_TRUE(receiver.WaitFor([](double seconds, int) { return seconds > 0.25; }));
    const size_t before = receiver.Count();
    Speak(u"Two.");
    ASSERT_TRUE(receiver.WaitFor([](double, int ends) { return ends == 1; }));
    // Two seconds of samples are ample for one word, while the rest of the 200 sentences would run
    // far past that.
    EXPECT_LT(receiver.Count() - before, size_t(receiver.Rate()) * 2)
        << "only the short text followed, not the rest of the long one";
    // Leaves time for a late second end to arrive. The interrupted text must not report one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(1, receiver.Ends());
}

TEST_F(SpeechLibrary, FreeWhileSpeakingThenStartAgainInTheSameProcess)
{
    AudioReceiver receiver(true);
    Start(receiver);
    Speak(LongText());
    ASSERT_TRUE(receiver.WaitFor([](double seconds, int) { return seconds > 0; }));
    m_free();
    // Counted after m_free has returned: by then delivery must have ended, although the long text
    // was still being read.
    const size_t atFree = receiver.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(atFree, receiver.Count());

    // A second window of the same process loads and starts it again.
    dlclose(m_handle);
    m_handle = dlopen(SX_SPEECH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, m_handle);
    ASSERT_NE(0, m_init());
    Speak(u"Once more.");
    // The text cut off by m_free reported no end, so the count reaches 1 with the new text.
    EXPECT_TRUE(receiver.WaitFor([](double, int ends) { return ends == 1; }));
    EXPECT_GT(receiver.Count(), atFree);
}

TEST(SpeechText, Utf16ToUtf8)
{
    struct Case
    {
        const char* why;
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain ASCII", u"abc\n", "abc\n"},
        {"two- and three-byte forms", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {"a surrogate pair is one four-byte character", u"\U0001F600", "\xf0\x9f\x98\x80"},
        {"a lone high surrogate becomes U+FFFD", std::u16string(1, char16_t(0xD83D)) + u"x",
         "\xef\xbf\xbdx"},
        {"a lone low surrogate becomes U+FFFD", std::u16string(1, char16_t(0xDE00)),
         "\xef\xbf\xbd"},
        {"empty", u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, Utf16ToUtf8(c.in)) << c.why;
}

TEST(SpeechText, VoiceLanguageForLocale)
{
    // Each row holds the locale, the expected voice language and the reason. For "de_AT.UTF-8" the
    // part from the dot on is dropped, the underscore becomes a hyphen and the letters are
    // lowered, giving "de-at". Names that yield no language fall back to "en".
    const char* cases[][3] = {
        {"de_AT.UTF-8", "de-at", "language and territory"},
        {"fr_FR@euro", "fr-fr", "modifier dropped"},
        {"pt", "pt", "language only"},
        {"C.UTF-8", "en", "the C locale names no language"},
        {"POSIX", "en", "nor does POSIX"},
        {"", "en", "unset"},
        {"EN_us", "en-us", "case folded"},
        {"../x_y", "en", "not a language name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[1], VoiceLanguageForLocale(c[0])) << c[2];
}

// Shared helpers of the GUI tests: event pumping, dialog expectations, and a
// fixture that gives each test a fresh home folder and settings store.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/testing.h>

class wxDialog;
class wxWindow;

// Processes pending events until the condition holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Processes pending and idle events for a short while.
void PumpEvents(int ms = 50);
// Like PumpUntil, but one turn of the main loop at a time, each source by its
// priority, as the program's own loop runs. PumpUntil runs everything ready
// to its end, which includes the toolkit's layout of a long text from idle
// time; with this the layout is still going on, as it is for the user.
bool StepUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Does what a window manager does when the user picks a window: gives the
// X input focus to `window`'s top-level window and waits until it is active
// (with `wait`, e.g. StepUntil). Which control inside then gets the keys is
// the program's business.
void ActivateWindow(wxWindow* window, decltype(&PumpUntil) wait = &PumpUntil);
// Waits for a dialog to be on screen and raises it, as a window manager
// keeps a dialog above its parent; here none does.
void BringToFront(wxWindow* dialog);
// For windows a test builds itself: activates the top-level window and puts
// the keyboard focus on `window`.
void FocusForTyping(wxWindow* window);
// Asks the window to close as a window manager does when the user clicks
// its close box (there is no window manager under Xvfb).
void ClickCloseBox(wxWindow* window);

// Types through the display's real keyboard, each key waited for until some
// window of the program has seen it released.
class Keyboard
{
public:
    // Counts key releases; whoever has the focus gets the keys.
    Keyboard();
    // The same after FocusForTyping(window), for a window the test built.
    explicit Keyboard(wxWindow* window);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void Key(int keycode, int modifiers = 0);
    void Type(const char* text);

private:
    std::unique_ptr<class KeyUpCounter> m_counter;
};

// A key press for keys whose release no window of the program sees: one a
// native menu takes, or one that closes the window holding the focus.
// Waits a moment instead of for the release.
void PressKey(int keycode, int modifiers = 0);

// Presses the left button at `from` (screen coordinates), moves to `to` in
// steps as a hand would, and lets go there.
void DragMouse(const wxPoint& from, const wxPoint& to);
// Moves the mouse to `at` (screen coordinates) and clicks the left button.
void ClickMouse(const wxPoint& at);

// Clicks `control` near its left edge, as a user picks a field, and waits for
// it to have the keys.
void ClickOn(wxWindow* control);

// Runs `dialog` modally: `pick` puts the keys where a user would, then Return
// is pressed. The dialog's answer, or -2 when Return left it open (it is
// closed then, so that nothing waits for ever).
int PressReturnIn(wxDialog& dialog, const std::function<void()>& pick);

// While alive, dialogs with this title run their modal loop for real instead
// of being refused, so a test can work them the way a user does.
class AllowModalDialog
{
public:
    explicit AllowModalDialog(const char* title);
    ~AllowModalDialog();
    AllowModalDialog(const AllowModalDialog&) = delete;
    AllowModalDialog& operator=(const AllowModalDialog&) = delete;

private:
    const char* m_title;
};

// The message box shown when a document cannot be read.
inline constexpr const char* kLoadError = "File couldn't be loaded.";

// Answers a message box and checks its text and caption.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    ExpectMessageBox(const wxString& message, const wxString& caption, int answer = wxID_OK)
        : m_message(message), m_caption(caption), m_answer(answer)
    {
    }

protected:
    wxString GetDefaultDescription() const override
    {
        return "message box \"" + m_message + "\"";
    }

    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(m_message.utf8_string(), dlg->GetMessage().utf8_string());
        EXPECT_EQ(m_caption.utf8_string(), dlg->GetTitle().utf8_string());
        return m_answer;
    }

private:
    wxString m_message;
    wxString m_caption;
    int m_answer;
};

// A message box answered like ExpectMessageBox and counted, so a test can
// wait for one that comes up later (from a worker's answer or a click).
class CountedMessageBox : public ExpectMessageBox
{
public:
    CountedMessageBox(const wxString& message, const wxString& caption, int answer, int* seen)
        : ExpectMessageBox(message, caption, answer), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        ++*m_seen;
        return ExpectMessageBox::OnInvoked(dlg);
    }

private:
    int* m_seen;
};

// Answers a script's text prompt with `answer`, or cancels it.
class AnswerPrompt : public wxExpectModalBase<wxTextEntryDialog, AnswerPrompt>
{
public:
    explicit AnswerPrompt(const char* answer, int button = wxID_OK)
        : m_answer(answer), m_button(button)
    {
    }

protected:
    int OnInvoked(wxTextEntryDialog* dlg) const override
    {
        EXPECT_EQ("Script Prompt:", dlg->GetTitle().utf8_string());
        dlg->SetValue(wxString::FromUTF8(m_answer));
        return m_button;
    }

private:
    const char* m_answer;
    int m_button;
};

// Installs a fresh, empty settings store and a fresh HOME and XDG folders.
class GuiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fresh home folder of this test.
    std::string Home() const { return m_home; }

private:
    std::string m_home;
};

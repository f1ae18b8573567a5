// The Options dialog and how its settings reach the open tabs.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "mainwindow/options_dialog.h"
#include "platform/text_view.h"

namespace
{

// Drives the Options dialog through a real main window and checks three things: which boxes it
// ticks, what reaches the configuration, and what the open tabs then show. A test installs
// settings first if it needs them, makes the window, then sends ID_OPTIONS inside wxTEST_DIALOG,
// which hands the modal dialog to an ExpectOptions object instead of a user. That object runs a
// callback on the dialog, and the callback's result becomes the dialog's answer. Afterwards Stored
// reads the configuration, while ColumnsShown and Wrapped ask each tab for its actual state.
const char* const kConflict =
    "Word wrap cannot be used while line numbering is enabled.\n\nLine numbering has been disabled.";
const char* const kRestart = "This option will take effect when Scribbix is restarted.";

// Answers the Options dialog with whatever the test does to it.
class ExpectOptions : public wxExpectModalBase<COptionsDialog, ExpectOptions>
{
public:
    explicit ExpectOptions(std::function<int(COptionsDialog*)> answer) : m_answer(std::move(answer)) {}

protected:
    wxString GetDefaultDescription() const override { return "Options dialog"; }
    // The returned number is what ShowModal gives its caller, so the callback decides whether the
    // main window sees OK or Cancel.
    int OnInvoked(COptionsDialog* dlg) const override { return m_answer(dlg); }

private:
    std::function<int(COptionsDialog*)> m_answer;
};

// Sends a control's command event to the dialog as a click would.
void Click(COptionsDialog* dlg, wxEventType type, int id)
{
    wxWindow* control = dlg->FindWindow(id);
    ASSERT_NE(nullptr, control);
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    // A real click changes the box before its event goes out, so the value is flipped first;
    // otherwise a handler would still read the old state. Controls that are not check boxes skip
    // this.
    if (auto* check = dynamic_cast<wxCheckBox*>(control))
    {
        check->SetValue(!check->GetValue());
        event.SetInt(check->GetValue());
    }
    dlg->ProcessWindowEvent(event);
}

// Goes through the dialog's own OK handling, so whatever that does happens before the return code
// is read.
int PressOk(COptionsDialog* dlg)
{
    Click(dlg, wxEVT_BUTTON, wxID_OK);
    return dlg->GetReturnCode();
}

// Ticks the boxes as given (-1 leaves one alone), then OK or Cancel.
ExpectOptions Answer(int wordWrap, int autoIndent, int lineNumbering, int autoUpdate, int textLabels,
                     bool ok)
{
    // Captures by value, since the callback runs after Answer has returned and its parameters are
    // gone.
    return ExpectOptions([=](COptionsDialog* dlg) {
        const std::pair<wxCheckBox*, int> boxes[] = {{dlg->m_wordWrapCheck, wordWrap},
                                                     {dlg->m_autoIndentCheck, autoIndent},
                                                     {dlg->m_lineNumberingCheck, lineNumbering},
                                                     {dlg->m_autoUpdateCheck, autoUpdate},
                                                     {dlg->m_textLabelsCheck, textLabels}};
        // SetValue sends no check box event, unlike Click, so ticking the labels box here brings
        // up no restart notice that a test would have to expect.
        for (const auto& [box, value] : boxes)
            if (value >= 0)
                box->SetValue(value != 0);
        // Cancel is answered directly, without an event to the dialog. The cast keeps both return
        // statements of the lambda at type int, which return type deduction requires.
        if (!ok)
            return int(wxID_CANCEL);
        const int rc = PressOk(dlg);
        EXPECT_EQ(0, rc);
        return rc;
    });
}

// A result of -1 means the key is absent, which lets a test tell "never written" from a stored 0.
long Stored(const char* key)
{
    return wxConfigBase::Get()->ReadLong(key, -1);
}

class OptionsTest : public MainWindowFixture
{
protected:
    // Item 0 of each page's sizer, the column, as the user sees it.
    std::vector<bool> ColumnsShown()
    {
        std::vector<bool> shown;
        for (size_t i = 0; i < PageCount(); ++i)
        {
            // The cast picks the index overload of IsShown; a bare 0 could also be a null window
            // or sizer pointer.
            const bool inSizer = Notebook()->GetPage(i)->GetSizer()->IsShown(size_t(0));
            EXPECT_EQ(inSizer, Doc(i).m_lineNumbers->IsShown()) << "page " << i;
            shown.push_back(inSizer);
        }
        return shown;
    }

    // Asks each editor itself rather than the configuration, so a setting that was stored but not
    // applied shows up.
    std::vector<bool> Wrapped()
    {
        std::vector<bool> wrapped;
        for (size_t i = 0; i < PageCount(); ++i)
            wrapped.push_back(TextView::GetWordWrap(Doc(i).m_editor));
        return wrapped;
    }
};

} // namespace

TEST_F(OptionsTest, DialogTextsAndTooltips)
{
    MakeWindow();
    COptionsDialog dlg(m_window);
    EXPECT_EQ("Options", dlg.GetTitle());
    EXPECT_EQ("dialogBox", dlg.GetName());
    EXPECT_EQ(m_window, dlg.GetParent());

    struct Box
    {
        wxCheckBox* check;
        int id;
        const char* label;
        const char* tooltip;
    };
    // The ids are written as plain numbers rather than the dialog's constants, so renumbering
    // those constants fails here.
    const Box boxes[] = {
        {dlg.m_wordWrapCheck, 50, "Word wrap",
         "Lines that extend beyond the viewable area of the\nscreen will continue on the next line."},
        {dlg.m_autoIndentCheck, 51, "Auto-indent",
         "Pressing the return key will automatically indent\n the next line to match the previous line."},
        {dlg.m_lineNumberingCheck, 52, "Line numbering",
         "Each line has its corresponding line number beside it.\n\nThis CANNOT be used with Word wrap."},
        {dlg.m_autoUpdateCheck, 53, "Check for updates at startup",
         "Scribbix will check for updates every time it starts."},
        {dlg.m_textLabelsCheck, 54, "Show labels under toolbar",
         "The toolbar will display text labels under the icons"},
    };
    for (const Box& box : boxes)
    {
        SCOPED_TRACE(box.label);
        ASSERT_NE(nullptr, box.check);
        EXPECT_EQ(box.id, box.check->GetId());
        EXPECT_EQ(box.label, box.check->GetLabel());
        ASSERT_NE(nullptr, box.check->GetToolTip());
        EXPECT_EQ(box.tooltip, box.check->GetToolTip()->GetTip());
    }

    bool introFound = false;
    for (wxWindow* child : dlg.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            introFound |= text->GetLabel() == "These options allow you to customize the behavior of Scribbix";
    EXPECT_TRUE(introFound);
    EXPECT_NE(nullptr, dynamic_cast<wxButton*>(dlg.FindWindow(wxID_OK)));
    EXPECT_NE(nullptr, dynamic_cast<wxButton*>(dlg.FindWindow(wxID_CANCEL)));
}

TEST_F(OptionsTest, ReturnOnATickedBoxPressesOk)
{
    MakeWindow();
    COptionsDialog dialog(m_window);
    // The state expected after one click. If the box starts clear, ticked is true and 1 must be
    // stored; a second toggle caused by Return would store 0 instead.
    const bool ticked = !dialog.m_autoIndentCheck->GetValue();
    const int answer = PressReturnIn(dialog, [&] {
        // Clicking a box puts the keys on it; Return there must not click it again.
        ClickOn(dialog.m_autoIndentCheck);
        EXPECT_TRUE(PumpUntil([&] { return dialog.m_autoIndentCheck->GetValue() == ticked; }));
    });
    EXPECT_EQ(0, answer);
    EXPECT_EQ(ticked ? 1 : 0, Stored("AutoIndent"));
}

TEST_F(OptionsTest, BoxesShowTheStoredSettings)
{
    struct Case
    {
        const char* name;
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because it is brace-initialised in place; a Case copied out to outlive it would dangle.
        std::initializer_list<std::pair<const char*, long>> stored;
        // In the order of the boxes array below: word wrap, auto-indent, line numbering, update
        // check, text labels.
        bool expected[5];
    };
    const Case cases[] = {
        {"nothing stored: only the update check is ticked", {}, {false, false, false, true, false}},
        {"every key stored opposite to its default",
         {{"WordWrap", 1}, {"AutoIndent", 1}, {"LineNumbering", 1}, {"AutoUpdate", 0}, {"TextLabels", 1}},
         {true, true, true, false, true}},
        // Hand-edited values: no warning box, at start-up or in the dialog.
        {"any non-zero integer is on",
         {{"WordWrap", 2}, {"AutoIndent", -1}, {"LineNumbering", 0}, {"AutoUpdate", 0}, {"TextLabels", -7}},
         {true, true, false, false, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Settings go in before the window is made, so the checks below see what start-up made of
        // them. DestroyWindow at the end gives the next case a fresh start.
        InstallSettings(c.stored);
        MakeWindow();
        PumpEvents();
        EXPECT_EQ(c.expected[0], TextView::GetWordWrap(Doc(0).m_editor));
        // Auto-indent is read through a static call, not from one editor, so a value left over
        // from the previous case would show here.
        EXPECT_EQ(c.expected[1], CCustomTextCtrl::GetAutoIndent());
        {
            // Gone before its parent, which would otherwise delete it.
            COptionsDialog dlg(m_window);
            const wxCheckBox* boxes[] = {dlg.m_wordWrapCheck, dlg.m_autoIndentCheck, dlg.m_lineNumberingCheck,
                                        dlg.m_autoUpdateCheck, dlg.m_textLabelsCheck};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(c.expected[i], boxes[i]->GetValue()) << boxes[i]->GetLabel();
        }
        DestroyWindow();
    }
}

TEST_F(OptionsTest, OkStoresEveryBoxAndAppliesAtOnce)
{
    MakeWindow();
    Command(ID_NEW);
    // Word wrap is off while line numbering is on, so no conflict message is expected. The two
    // tabs checked below are the window's first one and the one from ID_NEW.
    wxTEST_DIALOG(Command(ID_OPTIONS), Answer(0, 1, 1, 0, 1, true));
    EXPECT_EQ(0, Stored("WordWrap"));
    EXPECT_EQ(1, Stored("AutoIndent"));
    EXPECT_EQ(1, Stored("LineNumbering"));
    EXPECT_EQ(0, Stored("AutoUpdate"));
    EXPECT_EQ(1, Stored("TextLabels"));
    EXPECT_TRUE(CCustomTextCtrl::GetAutoIndent());
    EXPECT_TRUE(m_window->IsLineNumbering());
    EXPECT_EQ((std::vector<bool>{true, true}), ColumnsShown());
}

TEST_F(OptionsTest, WordWrapWinsOverLineNumbering)
{
    InstallSettings({{"LineNumbering", 1}});
    MakeWindow();
    Command(ID_NEW);
    Command(ID_NEW);
    ASSERT_EQ((std::vector<bool>{true, true, true}), ColumnsShown());

    // Only the first and third boxes are set, both to 1, which forces the conflict. Expectations
    // are met in the order listed: the dialog, then the message.
    wxTEST_DIALOG(Command(ID_OPTIONS), Answer(1, -1, 1, -1, -1, true), ExpectMessageBox(kConflict, "Message"));
    EXPECT_EQ(1, Stored("WordWrap"));
    EXPECT_EQ(0, Stored("LineNumbering"));
    // This box was left alone and its key was not installed, so the 1 is its default being
    // written: OK stores unchanged boxes too.
    EXPECT_EQ(1, Stored("AutoUpdate"));
    EXPECT_FALSE(m_window->IsLineNumbering());
    EXPECT_EQ((std::vector<bool>{false, false, false}), ColumnsShown());
    EXPECT_EQ((std::vector<bool>{true, true, true}), Wrapped());
}

TEST_F(OptionsTest, CancelStoresNothing)
{
    InstallSettings({{"LineNumbering", 1}});
    MakeWindow();
    Command(ID_NEW);
    // Each of the five values differs from the stored setting or the default, so any one that
    // leaked through Cancel would fail a check below.
    wxTEST_DIALOG(Command(ID_OPTIONS), Answer(1, 1, 0, 0, 1, false));
    EXPECT_EQ(-1, Stored("WordWrap"));
    EXPECT_EQ(-1, Stored("AutoIndent"));
    EXPECT_EQ(1, Stored("LineNumbering"));
    EXPECT_EQ(-1, Stored("AutoUpdate"));
    EXPECT_EQ(-1, Stored("TextLabels"));
    EXPECT_FALSE(CCustomTextCtrl::GetAutoIndent());
    EXPECT_EQ((std::vector<bool>{true, true}), ColumnsShown());
    EXPECT_EQ((std::vector<bool>{false, false}), Wrapped());
}

TEST_F(OptionsTest, RestartNoticeOnEveryClickOfTextLabels)
{
    MakeWindow();
    auto clickTwiceThenCancel = ExpectOptions([](COptionsDialog* dlg) {
        // Other boxes give no notice.
        Click(dlg, wxEVT_CHECKBOX, COptionsDialog::ID_AUTO_UPDATE);
        Click(dlg, wxEVT_CHECKBOX, COptionsDialog::ID_TEXT_LABELS);
        EXPECT_TRUE(dlg->m_textLabelsCheck->GetValue());
        // The second click returns the box to its starting state, yet the notice is expected
        // again: it follows the click, not a difference from the stored value.
        Click(dlg, wxEVT_CHECKBOX, COptionsDialog::ID_TEXT_LABELS);
        EXPECT_FALSE(dlg->m_textLabelsCheck->GetValue());
        return int(wxID_CANCEL);
    });
    // Both messages appear while the dialog's callback is still running, so they are listed after
    // the dialog.
    wxTEST_DIALOG(Command(ID_OPTIONS), clickTwiceThenCancel, ExpectMessageBox(kRestart, "Message"),
                  ExpectMessageBox(kRestart, "Message"));
    EXPECT_EQ(-1, Stored("TextLabels"));
}

TEST_F(OptionsTest, LineNumberingReachesEveryTabAndLaterOnes)
{
    MakeWindow();
    Command(ID_NEW);
    Command(ID_NEW);
    ASSERT_EQ((std::vector<bool>{false, false, false}), ColumnsShown());

    wxTEST_DIALOG(Command(ID_OPTIONS), Answer(-1, -1, 1, -1, -1, true));
    EXPECT_EQ((std::vector<bool>{true, true, true}), ColumnsShown());
    for (size_t i = 0; i < 3; ++i)
    {
        // The column takes its place beside the editor.
        EXPECT_GE(Doc(i).m_lineNumbers->GetSize().GetWidth(), 50) << "page " << i;
        EXPECT_LT(Doc(i).m_lineNumbers->GetPosition().x, Doc(i).m_editor->GetPosition().x);
    }
    // Opened after the dialog has closed, so this tab can only get its column from the setting now
    // in force.
    Command(ID_NEW);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), ColumnsShown());

    // Turning the setting off must reach all four tabs, including the one that was created with
    // the column already on.
    wxTEST_DIALOG(Command(ID_OPTIONS), Answer(-1, -1, 0, -1, -1, true));
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ColumnsShown());
}

// The find and replace dialogs and the Script Manager drawn whole: every
// label, check box, choice and button gets at least the width its text needs,
// inside its window, and a field keeps room to type in. Runs a second time
// with fonts half as large again (GDK_DPI_SCALE=1.5, a CTest entry of its own).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fdrepdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "scripting/script_dialog.h"

namespace
{

class DialogLabelsTest : public MainWindowFixture
{
protected:
    wxFindReplaceDialog* ShownDialog(const char* title) const
    {
        for (wxWindow* child : m_window->GetChildren())
            if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(child))
                if (dialog->GetTitle() == title && dialog->IsShownOnScreen())
                    return dialog;
        return nullptr;
    }
};

bool HasText(wxWindow* control)
{
    return dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxCheckBox*>(control) ||
           dynamic_cast<wxRadioBox*>(control) || dynamic_cast<wxButton*>(control) ||
           dynamic_cast<wxChoice*>(control);
}

// Every control of `parent` with a text of its own at least as large as its
// text needs and inside `parent`; the labels' texts in order.
std::vector<wxString> ExpectDrawnWhole(wxWindow* parent)
{
    std::vector<wxString> labels;
    const wxRect inside(parent->GetClientSize());
    for (wxWindow* child : parent->GetChildren())
    {
        if (!child->IsShown() || !HasText(child))
            continue;
        if (dynamic_cast<wxStaticText*>(child))
            labels.push_back(child->GetLabel());
        SCOPED_TRACE(child->GetLabel().utf8_string());
        EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << "narrower than its text";
        EXPECT_GE(child->GetSize().y, child->GetBestSize().y) << "lower than its text";
        EXPECT_TRUE(inside.Contains(child->GetRect())) << "reaches out of its window";
    }
    return labels;
}

} // namespace

TEST_F(DialogLabelsTest, FindAndReplaceDialogsDrawEveryLabelWhole)
{
    MakeWindow();
    StartTyping();
    const struct
    {
        int key;
        const char* title;
        std::vector<wxString> labels; // the field labels, top to bottom
    } cases[] = {
        {'f', "Find text:", {"Search for:"}},
        {'r', "Replace text:", {"Search for:", "Replace with:"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        m_keyboard->Key(c.key, wxMOD_CONTROL);
        wxFindReplaceDialog* dialog = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (dialog = ShownDialog(c.title)) != nullptr; }));
        PumpEvents();

        EXPECT_EQ(c.labels, ExpectDrawnWhole(dialog));
        ClickCloseBox(dialog);
        ASSERT_TRUE(PumpUntil([&] { return ShownDialog(c.title) == nullptr; }));
    }
}

TEST_F(DialogLabelsTest, ScriptManagerPagesDrawTheirLabelsWholeAndKeepRoomToSearch)
{
    InstallSettings({{"AutoUpdate", 0}});
    MakeWindow();
    AllowModalDialog allow("Script Manager:");
    bool ran = false;
    wxTheApp->CallAfter([&] {
        CScriptDialog* dialog = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CScriptDialog*>(w))
                dialog = d;
        ASSERT_NE(nullptr, dialog);
        PumpEvents();
        wxNotebook* pages = dialog->GetNotebook();
        EXPECT_EQ(std::vector<wxString>{"The following scripts are currently installed:"},
                  ExpectDrawnWhole(pages->GetPage(0)));
        EXPECT_EQ((std::vector<wxString>{"Category:", "Search:"}), ExpectDrawnWhole(pages->GetPage(1)));
        for (wxWindow* child : pages->GetPage(1)->GetChildren())
        {
            if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            {
                EXPECT_GE(field->GetSize().x, field->GetTextExtent("script names").x) << "no room to type";
            }
        }
        ran = true;
        dialog->EndModal(wxID_CANCEL);
    });
    Command(ID_SCRIPT_MANAGER);
    EXPECT_TRUE(ran);
}

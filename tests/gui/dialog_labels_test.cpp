// The find and replace dialogs drawn whole: every label, check box, choice and
// button gets at least the width its text needs, inside the dialog. Runs a
// second time with fonts half as large again (GDK_DPI_SCALE=1.5, a CTest
// entry of its own).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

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
           dynamic_cast<wxRadioBox*>(control) || dynamic_cast<wxButton*>(control);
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

        std::vector<wxString> labels;
        const wxRect inside(dialog->GetClientSize());
        for (wxWindow* child : dialog->GetChildren())
        {
            if (!child->IsShown() || !HasText(child))
                continue;
            if (dynamic_cast<wxStaticText*>(child))
                labels.push_back(child->GetLabel());
            SCOPED_TRACE(child->GetLabel().utf8_string());
            EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << "narrower than its text";
            EXPECT_GE(child->GetSize().y, child->GetBestSize().y) << "lower than its text";
            EXPECT_TRUE(inside.Contains(child->GetRect())) << "reaches out of the dialog";
        }
        EXPECT_EQ(c.labels, labels);
        ClickCloseBox(dialog);
        ASSERT_TRUE(PumpUntil([&] { return ShownDialog(c.title) == nullptr; }));
    }
}

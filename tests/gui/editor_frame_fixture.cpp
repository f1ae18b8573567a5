// The editor-frame fixture of the GUI tests.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor_frame_fixture.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "editor/custom_text_ctrl.h"

// Gives each test a frame filled by one multi-line editor, with automatic indenting and word wrap
// off at the start and again at the end.
void EditorFrameFixture::SetUp()
{
    GuiTest::SetUp();
    CCustomTextCtrl::SetAutoIndent(false);
    CCustomTextCtrl::SetWordWrap(false);
    m_frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxSize(500, 300));
    m_editor = new CCustomTextCtrl(m_frame, wxID_ANY,
                                   wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_NOHIDESEL | wxTE_RICH2 |
                                       wxALWAYS_SHOW_SB | wxHSCROLL | wxVSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_editor, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Show();
    m_frame->Raise();
}

void EditorFrameFixture::TearDown()
{
    // Both settings are static, shared by all editors, so a test that turned one on would
    // otherwise affect the next.
    CCustomTextCtrl::SetAutoIndent(false);
    CCustomTextCtrl::SetWordWrap(false);
    GuiTest::TearDown();
}

void EditorFrameFixture::TypeText(const wxString& text)
{
    // ChangeValue replaces the whole text without a text event; MarkDirty then makes it count as
    // modified.
    m_editor->ChangeValue(text);
    m_editor->MarkDirty();
}

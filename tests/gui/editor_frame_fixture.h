// The fixture of the tests that need an editor control but no main window: a
// frame holding one editor, made as a document tab makes it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/gui_test.h"

class wxFrame;
class CCustomTextCtrl;

class EditorFrameFixture : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives the editor a text the user has changed.
    void TypeText(const wxString& text);

    wxFrame* m_frame = nullptr;
    CCustomTextCtrl* m_editor = nullptr;
};

// A fixture holding one main window on an empty settings store, with helpers
// to send it commands.
#pragma once

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include "editor/custom_text_ctrl.h"
#include "gui/gui_test.h"
#include "mainwindow/main_window.h"

// The main window as the program starts it with no argument, over an empty
// settings store, shown.
inline CMainWindow* ShowMainWindow()
{
    wxMemoryInputStream empty("", 0);
    wxConfigBase::Set(new wxFileConfig(empty));
    static wchar_t arg0[] = L"scribbix";
    static wchar_t* argv[] = {arg0, nullptr};
    auto* window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), 1, argv);
    window->Show();
    return window;
}

class MainWindowFixture : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        m_window = ShowMainWindow();
        m_editor = m_window->GetCurrentEditor();
        ASSERT_NE(nullptr, m_editor);
    }

    // Puts text into the current editor as a freshly loaded document.
    void SetDocument(const wxString& text, long from, long to)
    {
        m_editor->ChangeValue(text);
        m_editor->SetSelection(from, to);
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_window->ProcessWindowEvent(event);
    }

    std::pair<long, long> Selection() const
    {
        long from = 0, to = 0;
        m_editor->GetSelection(&from, &to);
        return {from, to};
    }

    CMainWindow* m_window = nullptr;
    CCustomTextCtrl* m_editor = nullptr;
};

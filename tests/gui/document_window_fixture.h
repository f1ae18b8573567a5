// A real main window for the document, line-number and Options tests: a
// settings store of the test's choosing, commands sent as from the menu, and
// a stream whose answers the test sets.
#pragma once

#include "gui/gui_test.h"
#include "support/temp_dir.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/main_window.h"
#include "storage/stream.h"

// A stream that opens or fails as told and says when it is deleted.
class FakeStream : public CStream
{
public:
    FakeStream(bool opens, const wxString& location, bool* deleted = nullptr)
        : m_opens(opens), m_location(location), m_deleted(deleted)
    {
    }
    ~FakeStream() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    bool Open(wxWindow*, wxTextCtrl* control) override
    {
        if (m_opens)
            control->ChangeValue("fake text");
        return m_opens;
    }
    bool Save(wxWindow*, wxTextCtrl*) override { return m_opens; }
    bool SaveAs(wxWindow*, wxTextCtrl*) override { return m_opens; }
    wxString GetLocation() const override { return m_location; }
    wxString GetDisplayName() const override { return m_location.AfterLast('/'); }
    bool OpenLocation(const wxString&, wxTextCtrl*) override { return m_opens; }

private:
    bool m_opens;
    wxString m_location;
    bool* m_deleted;
};

class DocumentWindowFixture : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InstallSettings({});
    }

    void TearDown() override
    {
        m_keyboard.reset();
        CCustomTextCtrl::SetAutoIndent(false);
        CCustomTextCtrl::SetWordWrap(false);
        GuiTest::TearDown();
    }

    // A fresh store holding just these keys.
    static void InstallSettings(std::initializer_list<std::pair<const char*, long>> values)
    {
        wxMemoryInputStream empty("", 0);
        auto* config = new wxFileConfig(empty);
        for (const auto& [key, value] : values)
            config->Write(key, value);
        delete wxConfigBase::Set(config);
    }

    CMainWindow* MakeWindow(const wxString& argument = wxString())
    {
        static wchar_t arg0[] = L"scribbix";
        static std::wstring arg1;
        static wchar_t* argv[] = {arg0, nullptr, nullptr};
        arg1 = argument.ToStdWstring();
        argv[1] = arg1.data();
        m_window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400),
                                   argument.empty() ? 1 : 2, argv);
        m_window->Show();
        PumpUntil([&] { return m_window->IsShownOnScreen(); });
        return m_window;
    }

    // Destroys the window as the toolkit does after a close, running its destructor.
    void DestroyWindow()
    {
        wxWeakRef<CMainWindow> ref(m_window);
        m_window->Destroy();
        EXPECT_TRUE(PumpUntil([&] { return !ref; }));
        m_window = nullptr;
    }

    // Sends a menu command as the menu bar would.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_window);
        m_window->ProcessWindowEvent(event);
    }

    wxAuiNotebook* Notebook() const { return m_window->GetNotebook(); }
    size_t PageCount() const { return Notebook()->GetPageCount(); }
    const CDocumentTab& Doc(size_t i) const { return *m_window->GetDocuments().at(i); }
    wxString Label(size_t i) const { return Notebook()->GetPageText(i); }

    // Each record belongs to the page at its own index, and there are as many
    // records as pages.
    ::testing::AssertionResult InStep() const
    {
        const auto& docs = m_window->GetDocuments();
        if (docs.size() != PageCount())
            return ::testing::AssertionFailure()
                   << docs.size() << " records for " << PageCount() << " pages";
        for (size_t i = 0; i < docs.size(); ++i)
            if (docs[i]->m_editor->GetParent() != Notebook()->GetPage(i) ||
                docs[i]->m_lineNumbers->GetParent() != Notebook()->GetPage(i))
                return ::testing::AssertionFailure() << "record " << i << " is not on page " << i;
        return ::testing::AssertionSuccess();
    }

    // Puts text into the current editor as if typed: the tab is then modified.
    void TypeInto(size_t index, const wxString& text)
    {
        Doc(index).m_editor->ChangeValue(text);
        Doc(index).m_editor->MarkDirty();
    }

    wxString File(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir.File(name);
        WriteFileBytes(path, bytes);
        return wxString::FromUTF8(path);
    }

    // Opens a local file through the Open command and its dialog.
    void OpenFile(const wxString& path)
    {
        wxTEST_DIALOG(Command(ID_OPEN), wxExpectModal<wxFileDialog>(path));
    }

    // The notebook's row of tabs (one while no tab has been split off).
    wxAuiTabCtrl* TabRow() const
    {
        for (wxWindow* child : Notebook()->GetChildren())
            if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child))
                return tabs;
        return nullptr;
    }

    // Where the user points at the label of the tab drawn at `position`.
    wxPoint TabOnScreen(size_t position) const
    {
        const wxRect rect = TabRow()->GetPage(position).rect;
        return TabRow()->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
    }

    // Where the close button of the tab drawn at `position` is on screen.
    wxPoint CloseButtonOnScreen(size_t position) const
    {
        // The buttons are placed when the row is drawn.
        wxAuiTabCtrl* row = TabRow();
        wxPoint found;
        PumpUntil([&] {
            const wxRect rect = row->GetPage(position).rect;
            const int y = rect.y + rect.height / 2;
            for (int x = rect.GetRight(); x > rect.x; --x)
            {
                wxAuiTabContainerButton* button = nullptr;
                if (row->ButtonHitTest(x, y, &button) && button->id == wxAUI_BUTTON_CLOSE)
                {
                    found = row->ClientToScreen(wxPoint(x - 3, y));
                    return true;
                }
            }
            return false;
        });
        EXPECT_NE(wxPoint(), found) << "no close button on tab " << position;
        return found;
    }

    // The page drawn at `position` of the row of tabs.
    wxWindow* PageAt(size_t position) const { return TabRow()->GetPage(position).window; }

    // The user picks the window (the window manager activates it) and
    // starts typing on m_keyboard.
    void StartTyping()
    {
        ActivateWindow(m_window);
        m_keyboard = std::make_unique<Keyboard>();
    }

    // The unsaved-changes question, answered.
    static ExpectMessageBox UnsavedChangesPrompt(int answer)
    {
        return ExpectMessageBox("This document has unsaved changes.\n\nWould you like to save these changes?",
                                "Warning:", answer);
    }

    CMainWindow* m_window = nullptr;
    TempDir m_dir;
    std::unique_ptr<Keyboard> m_keyboard;
};

// The main-window fixture of the GUI tests.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <filesystem>

#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/weakref.h>

#include "app/startup.h"
#include "scripting/installed_scripts.h"
#include "scripting/script_engine.h"

namespace
{

// The command line of a window: the program's name, and the argument when
// there is one. The window may keep the pointers, so they outlive the call.
struct CommandLine
{
    explicit CommandLine(const wxString& argument)
    {
        // All CommandLine objects share this static storage, so building another one changes what
        // the pointers held by an earlier window show.
        static wchar_t arg0[] = L"scribbix";
        static std::wstring arg1;
        static wchar_t* argv[] = {arg0, nullptr, nullptr};
        // The copy comes before data() is taken, since assigning to the string may move its
        // buffer. For "a.txt", argc is 2 and argv[1] is that text; for an empty argument, argc is
        // 1 and argv[1] is the closing null.
        arg1 = argument.ToStdWstring();
        argv[1] = argument.empty() ? nullptr : arg1.data();
        this->argc = argument.empty() ? 1 : 2;
        this->argv = argv;
    }

    int argc;
    wchar_t** argv;
};

} // namespace

void MainWindowFixture::SetUp()
{
    GuiTest::SetUp();
    // Every test starts from an empty store, so keys set by an earlier test do not carry over.
    InstallSettings({});
}

void MainWindowFixture::TearDown()
{
    m_keyboard.reset();
    // These two settings are static, shared by all editors, and would otherwise last into the next
    // test.
    CCustomTextCtrl::SetAutoIndent(false);
    CCustomTextCtrl::SetWordWrap(false);
    GuiTest::TearDown();
}

void MainWindowFixture::InstallSettings(std::initializer_list<std::pair<const char*, long>> values)
{
    wxMemoryInputStream empty("", 0);
    auto* config = new wxFileConfig(empty);
    for (const auto& [key, value] : values)
        config->Write(key, value);
    // Set() hands back the store it replaces, which the caller must delete. The new one stays
    // installed until the next Set().
    delete wxConfigBase::Set(config);
}

CMainWindow* MainWindowFixture::MakeWindow(const wxString& argument, Wait wait)
{
    const CommandLine line(argument);
    m_window = new CMainWindow("Scribbix", wxPoint(50, 50), wxSize(550, 400), line.argc, line.argv);
    m_window->Show();
    if (wait == Wait::UntilOnScreen)
        PumpUntil([&] { return m_window->IsShownOnScreen(); });
    // m_editor is taken once, here; switching tabs later does not update it.
    m_editor = m_window->GetCurrentEditor();
    return m_window;
}

CMainWindow* MainWindowFixture::StartProgram(const wxString& argument)
{
    const CommandLine line(argument);
    // The store from SetUp is removed first, so that start-up installs its own.
    delete wxConfigBase::Set(nullptr);
    m_window = StartUp(line.argc, line.argv);
    m_editor = m_window->GetCurrentEditor();
    return m_window;
}

void MainWindowFixture::DestroyWindow()
{
    m_window->Destroy();
    WaitUntilGone();
}

void MainWindowFixture::CloseWindow()
{
    // Close() lets the window refuse. If it stays, the wait below runs out and the test fails.
    m_window->Close();
    WaitUntilGone();
}

void MainWindowFixture::WaitUntilGone()
{
    // A top-level window goes at the next idle time, not at once.
    wxWeakRef<CMainWindow> ref(m_window);
    // The weak reference turns null when the window is destroyed, which m_window itself would not
    // show.
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
    m_window = nullptr;
    m_editor = nullptr;
}

void MainWindowFixture::Command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_window);
    // The handler runs inside this call, so its effects are there when Command returns.
    m_window->ProcessWindowEvent(event);
}

void MainWindowFixture::Press(int keycode, int modifiers)
{
    // A find dialog, for one, keeps the keys until the user goes back.
    if (!m_keyboard || !m_window->IsActive())
        StartTyping();
    m_keyboard->Key(keycode, modifiers);
}

::testing::AssertionResult MainWindowFixture::InStep() const
{
    const auto& docs = m_window->GetDocuments();
    // The counts are compared first, so that each index below is valid for both the records and
    // the pages.
    if (docs.size() != PageCount())
        return ::testing::AssertionFailure() << docs.size() << " records for " << PageCount() << " pages";
    for (size_t i = 0; i < docs.size(); ++i)
        if (docs[i]->m_editor->GetParent() != Notebook()->GetPage(i) ||
            docs[i]->m_lineNumbers->GetParent() != Notebook()->GetPage(i))
            return ::testing::AssertionFailure() << "record " << i << " is not on page " << i;
    return ::testing::AssertionSuccess();
}

void MainWindowFixture::SetDocument(const wxString& text, long from, long to)
{
    m_editor->ChangeValue(text);
    m_editor->SetSelection(from, to);
}

std::pair<long, long> MainWindowFixture::Selection() const
{
    long from = 0, to = 0;
    m_editor->GetSelection(&from, &to);
    return {from, to};
}

void MainWindowFixture::TypeInto(size_t index, const wxString& text)
{
    Doc(index).m_editor->ChangeValue(text);
    // ChangeValue leaves the control unmodified, so the mark has to come after it.
    Doc(index).m_editor->MarkDirty();
}

wxString MainWindowFixture::File(const std::string& name, const std::string& bytes)
{
    const std::string path = m_dir.File(name);
    WriteFileBytes(path, bytes);
    return wxString::FromUTF8(path);
}

void MainWindowFixture::OpenFile(const wxString& path)
{
    // The expectation holds only while Press runs, so the dialog must open and be answered before
    // Press returns.
    wxTEST_DIALOG(Press('o', wxMOD_CONTROL), wxExpectModal<wxFileDialog>(path));
}

CScriptEngine* MainWindowFixture::ScriptEngine() const
{
    return dynamic_cast<CScriptEngine*>(m_window->GetScriptEngine());
}

const std::vector<std::unique_ptr<CScriptInfo>>& MainWindowFixture::LoadedScripts() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<std::unique_ptr<CScriptInfo>> none;
    const CScriptEngine* engine = ScriptEngine();
    return engine ? engine->m_scripts : none;
}

std::string MainWindowFixture::ScriptFolder(const std::string& script)
{
    return GetScriptsFolder().utf8_string() + "/" + script;
}

void MainWindowFixture::WriteScriptFile(const std::string& script, const std::string& file,
                                        const std::string& text)
{
    // A folder that already exists is no error, so several files can be written for one script.
    std::filesystem::create_directories(ScriptFolder(script));
    WriteFileBytes(ScriptFolder(script) + "/" + file, text);
}

wxAuiTabCtrl* MainWindowFixture::TabRow() const
{
    for (wxWindow* child : Notebook()->GetChildren())
        if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child))
            return tabs;
    return nullptr;
}

wxPoint MainWindowFixture::TabOnScreen(size_t position) const
{
    const wxRect rect = TabRow()->GetPage(position).rect;
    // A third of the way across keeps clear of the close button at the right end: a tab at x 10,
    // 90 wide, is pointed at x 40.
    return TabRow()->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
}

wxPoint MainWindowFixture::CloseButtonOnScreen(size_t position) const
{
    // The buttons are placed when the row is drawn.
    wxAuiTabCtrl* row = TabRow();
    wxPoint found;
    PumpUntil([&] {
        // Read again on each try, as the layout may change while events are pumped.
        const wxRect rect = row->GetPage(position).rect;
        const int y = rect.y + rect.height / 2;
        // Scanning leftwards meets the button's right edge first. If it covers x 80 to 95, the
        // first hit is 95 and the point returned is at 92, inside the button.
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
    // A point still at (0, 0) means that no try found the button.
    EXPECT_NE(wxPoint(), found) << "no close button on tab " << position;
    return found;
}

wxPoint MainWindowFixture::ToolOnScreen(int id) const
{
    wxAuiToolBar* bar = m_window->GetAuiToolBar();
    const wxRect rect = bar->GetToolRect(id);
    EXPECT_FALSE(rect.IsEmpty()) << "tool " << id;
    // The middle of the tool: at (30, 2) and 24 by 24 in size, it gives (42, 14) before the change
    // to screen coordinates.
    return bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
}

void MainWindowFixture::StartTyping()
{
    ActivateWindow(m_window);
    // When a keyboard is replaced, the new one is built before the old one is destroyed.
    m_keyboard = std::make_unique<Keyboard>();
}

ExpectMessageBox MainWindowFixture::UnsavedChangesPrompt(int answer)
{
    return ExpectMessageBox("This document has unsaved changes.\n\nWould you like to save these changes?",
                            "Warning:", answer);
}

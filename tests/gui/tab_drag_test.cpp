// A tab dragged to another place with the mouse: the notebook moves its page,
// and every command must still act on the document the user sees.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/main_window_fixture.h"

#include <memory>
#include <stdexcept>

#include <wx/aui/auibook.h>

#include "mainwindow/options_dialog.h"

namespace
{

class TabDragTest : public MainWindowFixture
{
protected:
    // Opens the files in turn, then drags the last tab before the first one.
    void OpenAndDragLastToFront(std::initializer_list<wxString> files)
    {
        MakeWindow();
        for (const wxString& file : files)
            OpenFile(file);
        StartTyping();
        const size_t last = PageCount() - 1;
        wxWindow* dragged = PageAt(last);
        const wxRect first = TabRow()->GetPage(0).rect;
        DragMouse(TabOnScreen(last), TabRow()->ClientToScreen(wxPoint(first.x + 4, first.y + first.height / 2)));
        ASSERT_EQ(dragged, PageAt(0)) << "the drag did not move the tab";
        ASSERT_EQ(dragged, Notebook()->GetPage(Notebook()->GetSelection()));
    }

    // The record whose editor is on the page drawn at `position`.
    const CDocumentTab& DocAt(size_t position) const
    {
        for (const auto& doc : m_window->GetDocuments())
            if (doc->m_editor->GetParent() == PageAt(position))
                return *doc;
        throw std::runtime_error("no record for the page");
    }
};

} // namespace

TEST_F(TabDragTest, SaveCloseAndLineNumbersFollowTheDraggedTab)
{
    const wxString a = File("a.txt", "alpha"), b = File("b.txt", "beta");
    InstallSettings({{"LineNumbering", 1}});
    OpenAndDragLastToFront({a, b});
    EXPECT_EQ("b.txt", Label(0));
    EXPECT_TRUE(InStep()) << "the records follow the pages";

    // Typed into the dragged tab, saved with Ctrl+S.
    m_keyboard->Key(WXK_END, wxMOD_CONTROL);
    m_keyboard->Key(WXK_RETURN);
    m_keyboard->Type("two");
    EXPECT_EQ("beta\ntwo", DocAt(0).m_editor->GetValue());
    EXPECT_EQ(2, DocAt(0).m_lineNumbers->GetShownLines());
    EXPECT_EQ(1, DocAt(1).m_lineNumbers->GetShownLines());
    m_keyboard->Key('s', wxMOD_CONTROL);
    EXPECT_EQ("beta\r\ntwo", ReadFileBytes(b.utf8_string()));
    EXPECT_EQ("alpha", ReadFileBytes(a.utf8_string()));
    EXPECT_FALSE(DocAt(0).m_editor->IsModified());

    // Ctrl+F4 asks about the shown document and closes that one.
    m_keyboard->Type("3");
    wxTEST_DIALOG(m_keyboard->Key(WXK_F4, wxMOD_CONTROL), UnsavedChangesPrompt(wxID_CANCEL));
    ASSERT_EQ(2u, PageCount());
    wxTEST_DIALOG(m_keyboard->Key(WXK_F4, wxMOD_CONTROL), UnsavedChangesPrompt(wxID_YES));
    ASSERT_EQ(1u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("beta\r\ntwo3", ReadFileBytes(b.utf8_string()));
    EXPECT_EQ("a.txt", Label(0));
    EXPECT_EQ("alpha", m_window->GetCurrentEditor()->GetValue());
}

TEST_F(TabDragTest, SaveAsSaveAllOptionsAndCloseButtonAfterADrag)
{
    const wxString a = File("a.txt", "alpha"), b = File("b.txt", "beta"), c = File("c.txt", "gamma");
    OpenAndDragLastToFront({a, b, c});
    ASSERT_EQ("c.txt", Label(0));

    // Save As names the shown document.
    m_keyboard->Type("c");
    const std::string renamed = m_dir.File("renamed.txt");
    wxTEST_DIALOG(Command(ID_SAVE_AS), wxExpectModal<wxFileDialog>(wxString::FromUTF8(renamed)));
    EXPECT_EQ("cgamma", ReadFileBytes(renamed));
    EXPECT_EQ("renamed.txt", Label(0));
    EXPECT_EQ(wxString::FromUTF8(renamed), DocAt(0).m_stream->GetLocation());
    EXPECT_EQ("a.txt", Label(1));
    EXPECT_EQ(wxString::FromUTF8(renamed), m_window->GetFileHistory().GetHistoryFile(0));

    // Save All writes each document to its own file.
    TypeInto(1, "A");
    TypeInto(2, "B");
    Command(ID_SAVE_ALL);
    EXPECT_EQ("A", ReadFileBytes(a.utf8_string()));
    EXPECT_EQ("B", ReadFileBytes(b.utf8_string()));

    // Line numbering switched on reaches the column of every page.
    wxConfigBase::Get()->Write("LineNumbering", 1L);
    wxTEST_DIALOG(Command(ID_OPTIONS), wxExpectDismissableModal<COptionsDialog>(wxID_CANCEL));
    for (size_t position = 0; position < PageCount(); ++position)
        EXPECT_TRUE(DocAt(position).m_lineNumbers->IsShown()) << position;

    // The close button of a tab asks about that tab's document and saves it.
    TypeInto(1, "changed");
    wxTEST_DIALOG(ClickMouse(CloseButtonOnScreen(1)), UnsavedChangesPrompt(wxID_YES));
    ASSERT_EQ(2u, PageCount());
    EXPECT_TRUE(InStep());
    EXPECT_EQ("changed", ReadFileBytes(a.utf8_string()));
    EXPECT_EQ("renamed.txt", Label(0));
    EXPECT_EQ("b.txt", Label(1));

    // Exit asks about the modified document only, and the window goes.
    TypeInto(0, "changed too");
    wxWeakRef<CMainWindow> ref(m_window);
    wxTEST_DIALOG(m_keyboard->Key(WXK_F4, wxMOD_ALT), UnsavedChangesPrompt(wxID_NO));
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
    m_window = nullptr;
}

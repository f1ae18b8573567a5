// The menu bar and the toolbar.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/menu.h>

#include "mainwindow/command_ids.h"
#include "mainwindow/tool_bar.h"
#include "resources/pictures.h"
#include "settings/settings_keys.h"

namespace
{

// A normal item with its help string and, when it has one, its picture.
wxMenuItem* MakeItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                     const Picture* picture = nullptr)
{
    // The menu is only recorded in the item here. The caller must still append the item, to the
    // same menu, which then owns and deletes it.
    auto* item = new wxMenuItem(menu, id, label, help, wxITEM_NORMAL);
    // The picture goes in before the caller appends the item, because some ports of wxWidgets
    // build the native entry at that moment and would miss a later one. A null pointer leaves a
    // plain text item.
    if (picture)
        item->SetBitmap(GetPicture(*picture));
    return item;
}

// Lets callers name a picture directly instead of passing an address. The address taken of the
// parameter lasts for the whole inner call, which reads it and does not keep it. Being a pointer,
// it selects the overload above, so this function does not call itself.
wxMenuItem* MakeItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                     Picture picture)
{
    return MakeItem(menu, id, label, help, &picture);
}

} // namespace

// Builds the menus from the inside out: items first, then the bar, then the bar's place in the
// frame. The command ids are the link to the handlers, and the toolbar reuses many of them:
// wxWidgets sends the same event type for a menu item and a tool, so one handler can serve both.
void CMainWindow::BuildMenuBar()
{
    // None of these six menus needs deleting here. Five pass to the menu bar, and the recent list
    // passes to the File menu as its submenu.
    auto* fileMenu = new wxMenu;
    auto* recentMenu = new wxMenu;
    auto* editMenu = new wxMenu;
    auto* toolsMenu = new wxMenu;
    auto* scriptsMenu = new wxMenu;
    auto* helpMenu = new wxMenu;

    // This item must come before the recent files: the history puts a separator after what the
    // menu already holds, then its entries, and takes that separator away when the last entry
    // goes.
    recentMenu->Append(MakeItem(recentMenu, ID_CLEAR_RECENT, "&Clear List", "Clear recent file list"));
    // UseMenu only registers the menu, so that later additions and removals show up in it; the
    // entries already in the history need the call that follows. The history does not own the
    // menu. Entries get consecutive ids from ID_RECENT_FIRST, which OnRecentFile turns back into a
    // position: the third has ID_RECENT_FIRST + 2, giving position 2.
    m_fileHistory.UseMenu(recentMenu);
    m_fileHistory.AddFilesToMenu();

    // The text after the tab is the keyboard shortcut, which wxWidgets registers from the label
    // itself. Each shortcut occurs once in these menus; a new one has to keep it so, or two
    // commands would compete for the same keys.
    fileMenu->Append(MakeItem(fileMenu, ID_NEW, "&New\tCtrl+N", "Create a new file", Picture::New));
    fileMenu->Append(MakeItem(fileMenu, ID_OPEN, "&Open...\tCtrl+O", "Open an existing file", Picture::Open));
    fileMenu->Append(MakeItem(fileMenu, ID_OPEN_REMOTE, "Open &Remote File...",
                              "Open a file stored on a remote server", Picture::OpenRemote));
    // The entry only opens its submenu and sends no command of its own, so it needs no fixed id.
    fileMenu->Append(wxID_ANY, "Open Recent", recentMenu, "");
    fileMenu->Append(MakeItem(fileMenu, ID_SAVE, "&Save\tCtrl+S",
                              "Save the changes made to the current file", Picture::Save));
    fileMenu->Append(MakeItem(fileMenu, ID_SAVE_AS, "Save &As...", "Save the file under a new name"));
    fileMenu->Append(MakeItem(fileMenu, ID_SAVE_ALL, "Save A&ll...", "Save all open files"));
    fileMenu->AppendSeparator();
    fileMenu->Append(MakeItem(fileMenu, ID_CLOSE, "C&lose\tCtrl+F4", "Close the current document"));
    fileMenu->Append(MakeItem(fileMenu, ID_CLOSE_ALL, "Clos&e All", "Close all opened documents"));
    fileMenu->AppendSeparator();
    fileMenu->Append(MakeItem(fileMenu, ID_PRINT, "&Print...\tCtrl+P", "Print the current file", Picture::Print));
    fileMenu->AppendSeparator();
    fileMenu->Append(MakeItem(fileMenu, ID_EXIT, "Exit\tAlt+F4", "Quit Scribbix"));

    editMenu->Append(MakeItem(editMenu, ID_UNDO, "&Undo\tCtrl+Z", "Undo the last action", Picture::Undo));
    editMenu->Append(MakeItem(editMenu, ID_REDO, "&Redo\tCtrl+Y", "Redo the last action that was undone",
                              Picture::Redo));
    editMenu->AppendSeparator();
    editMenu->Append(MakeItem(editMenu, ID_CUT, "&Cut\tCtrl+X", "Move the selected text to the clipboard",
                              Picture::Cut));
    editMenu->Append(MakeItem(editMenu, ID_COPY, "C&opy\tCtrl+C", "Copy the selected text to the clipboard",
                              Picture::Copy));
    editMenu->Append(MakeItem(editMenu, ID_PASTE, "&Paste\tCtrl+V", "Paste the text in the clipboard",
                              Picture::Paste));
    editMenu->Append(MakeItem(editMenu, ID_SELECT_ALL, "&Select All\tCtrl+A", "Select the contents of the file"));
    editMenu->AppendSeparator();
    editMenu->Append(MakeItem(editMenu, ID_FIND, "&Find...\tCtrl+F", "Find text in the document", Picture::Find));
    editMenu->Append(MakeItem(editMenu, ID_REPLACE, "R&eplace...\tCtrl+R", "Replace text in the document"));

    toolsMenu->Append(MakeItem(toolsMenu, ID_OPTIONS, "&Options...", "Change application settings"));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(MakeItem(toolsMenu, ID_SPEAK, "&Speak Text",
                               "Speak the contents of the current file out loud", Picture::Speak));
    toolsMenu->Append(MakeItem(toolsMenu, ID_STOP_SPEAKING, "S&top Speaking Text",
                               "Stop speaking the contents of the current file", Picture::StopSpeaking));
    toolsMenu->AppendSeparator();
    toolsMenu->Append(MakeItem(toolsMenu, ID_INDENT, "&Indent", "Indent the currently selected text",
                               Picture::Indent));
    toolsMenu->Append(MakeItem(toolsMenu, ID_UNINDENT, "&Unindent", "Unindent the currently selected text",
                               Picture::Unindent));

    scriptsMenu->Append(MakeItem(scriptsMenu, ID_SCRIPT_MANAGER, "S&cript Manager...",
                                 "Manage the scripts you have installed"));

    helpMenu->Append(MakeItem(helpMenu, ID_HELP_CONTENTS, "&Contents...\tF1", "Find help with using Scribbix"));
    helpMenu->Append(MakeItem(helpMenu, ID_HELP_INDEX, "&Index...",
                              "Find help on a specific feature of Scribbix"));
    helpMenu->AppendSeparator();
    helpMenu->Append(MakeItem(helpMenu, ID_CHECK_UPDATES, "&Check for Updates",
                              "Check if there is a newer version of Scribbix available"));
    helpMenu->AppendSeparator();
    helpMenu->Append(MakeItem(helpMenu, ID_ABOUT, "&About...", "About Scribbix"));

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(editMenu, "&Edit");
    menuBar->Append(toolsMenu, "&Tools");
    menuBar->Append(scriptsMenu, "&Scripts");
    menuBar->Append(helpMenu, "&Help");
    // From here the frame owns the bar, and with it the menus and their items.
    SetMenuBar(menuBar);
}

void CMainWindow::BuildToolBar()
{
    long style = wxAUI_TB_GRIPPER;
    // The switch is read from the application-wide configuration, which has to be in place by now.
    // The style is settled before the bar is constructed, and without the text flag the tools show
    // pictures only.
    if (ReadSwitch(*wxConfigBase::Get(), kTextLabelsKey))
        style |= wxAUI_TB_TEXT;
    // The window is the bar's parent and destroys it, so the member is a plain pointer that must
    // not be deleted separately.
    m_toolBar = new CToolBar(this, style);

    struct CTool
    {
        // Zero marks a separator, so no real command in this table may have that id.
        int m_id;
        const char* m_label;
        const char* m_tooltip;
        // A separator row has to name some picture too, but the loop does not look at it.
        Picture m_picture;
    };
    // The order of the rows is the order on the bar. The row with id 0 after Print, for example,
    // becomes the line between the file tools and the clipboard tools.
    static const CTool tools[] = {
        {ID_NEW, "New", "New\n Create a new file", Picture::New},
        {ID_OPEN, "Open", "Open\n Open an existing file", Picture::Open},
        {ID_OPEN_REMOTE, "Open Remote", "Open Remote File\n Open a file stored on a remote server",
         Picture::OpenRemote},
        {ID_SAVE, "Save", "Save\n Save the current file", Picture::Save},
        {ID_SAVE_ALL, "Save All", "Save All\n Save all opened files", Picture::SaveAll},
        {ID_PRINT, "Print", "Print\n Print the current file", Picture::Print},
        {0, nullptr, nullptr, Picture::New},
        {ID_CUT, "Cut", "Cut\n Remove the current selection and place it on the clipboard", Picture::Cut},
        {ID_COPY, "Copy", "Copy\n Copy the current selection to the clipboard", Picture::Copy},
        {ID_PASTE, "Paste", "Paste\n Paste the contents of the clipboard", Picture::Paste},
        {0, nullptr, nullptr, Picture::New},
        {ID_UNDO, "Undo", "Undo\n Undo the last action", Picture::Undo},
        {ID_REDO, "Redo", "Redo\n Redo the last action that was undone", Picture::Redo},
        {0, nullptr, nullptr, Picture::New},
        {ID_FIND, "Find", "Find\n Find text in the document", Picture::Find},
        {0, nullptr, nullptr, Picture::New},
        {ID_INDENT, "Indent", "Indent\n Indent the selected text", Picture::Indent},
        {ID_UNINDENT, "Unindent", "Unindent\n Unindent the selected text", Picture::Unindent},
        {0, nullptr, nullptr, Picture::New},
        {ID_SPEAK, "Speak", "Speak\n Speak the contents of the current file", Picture::Speak},
        {ID_STOP_SPEAKING, "Stop Speaking", "Stop Speaking\n Stop speaking the contents of the current file",
         Picture::StopSpeaking},
    };
    for (const CTool& tool : tools)
    {
        // The test comes first because a separator row has null texts, which must not reach
        // AddTool.
        if (tool.m_id == 0)
            m_toolBar->AddSeparator();
        else
            m_toolBar->AddTool(tool.m_id, tool.m_label, GetPictureBundle(tool.m_picture),
                               tool.m_tooltip);
    }
    // Realize works out the layout and size from the tools present, so it has to follow the last
    // one added. A tool added afterwards needs another call.
    m_toolBar->Realize();
}

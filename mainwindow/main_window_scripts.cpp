// The main window as the scripts' host: the current document, the Scripts
// menu and its Script Manager command, and script menu commands handed back
// to the engine, which is loaded from its library when first needed.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <memory>

#include <wx/accel.h>
#include <wx/menu.h>

#include "editor/custom_text_ctrl.h"
#include "mainwindow/command_ids.h"
#include "mainwindow/program_library.h"
#include "platform/accessibility.h"
#include "platform/text_view.h"
#include "scripting/installed_scripts.h"
#include "scripting/script_runner.h"

std::string CMainWindow::GetDocumentText()
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return std::string();
    // The whole text, not the part of a large file in so far.
    editor->CompleteFill();
    return TextView::GetRangeUtf8(editor, 0, editor->GetLastPosition());
}

void CMainWindow::SetDocumentText(const std::string& text)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    // No change notification, and the caret goes to the start; one undo step.
    bool changed = false;
    if (!editor->ReplaceAllUtf8(text, &changed))
    {
        changed = true;
        editor->ChangeValue(wxString::FromUTF8(text.data(), text.size()));
    }
    // The script's text is not on disk yet: closing the tab must still ask.
    if (changed)
    {
        editor->MarkDirty();
        UpdateAccessibleState(*GetCurrentDocument());
    }
    UpdateLineNumbers();
}

wxString CMainWindow::GetSelectionText()
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    return editor ? editor->GetStringSelection() : wxString();
}

void CMainWindow::SetSelectionText(const wxString& text)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    long start = 0, end = 0;
    editor->GetSelection(&start, &end);
    // The same text again is no edit, and no empty undo step.
    if (editor->GetStringSelection() != text)
    {
        CUndoGroup group(editor);
        editor->Replace(start, end, text);
        // The control does not count a replacement as an edit; closing the
        // tab must still ask.
        editor->MarkDirty();
    }
    // The same two positions as before, whatever the new text's length.
    editor->SetSelection(start, end);
}

void CMainWindow::GetSelection(long* start, long* end)
{
    *start = *end = 0;
    if (CCustomTextCtrl* editor = GetCurrentEditor())
        editor->GetSelection(start, end);
}

void CMainWindow::SetSelection(long start, long end)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    editor->SetSelection(start, end);
    if (start == -1 && end == -1)
        return; // everything selected: the view stays, as for Select All
    // The control does not scroll by itself: the caret (the range's end) a
    // script moves to a far line is brought into view, as Find does.
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    editor->ShowPosition(to);
}

void CMainWindow::BeginScriptEdit()
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (editor)
        editor->BeginUndoGroup();
    m_scriptEdits.emplace_back(editor);
}

void CMainWindow::EndScriptEdit()
{
    if (m_scriptEdits.empty())
        return;
    // The editor the command began on, unless its tab went meanwhile.
    CCustomTextCtrl* editor = m_scriptEdits.back();
    m_scriptEdits.pop_back();
    for (const auto& document : GetDocuments())
        if (editor && document->m_editor == editor)
            editor->EndUndoGroup();
}

wxMenu* CMainWindow::GetScriptsMenu()
{
    wxMenuBar* menuBar = GetMenuBar();
    const int index = menuBar ? menuBar->FindMenu("Scripts") : wxNOT_FOUND;
    return index == wxNOT_FOUND ? nullptr : menuBar->GetMenu(size_t(index));
}

void CMainWindow::AddScriptMenuItem(wxMenu* menu, int id, const wxString& label)
{
    menu->Append(id, label, "Perform script action");
    Accessibility::DescribeMenuItems(menu);
    Connect(id, wxEVT_MENU, wxCommandEventHandler(CMainWindow::OnScriptMenu));
}

wxString CMainWindow::CommandWithKey(const wxAcceleratorEntry& key)
{
    wxMenuBar* bar = GetMenuBar();
    for (size_t m = 0; bar && m < bar->GetMenuCount(); ++m)
    {
        wxMenuItemList pending = bar->GetMenu(m)->GetMenuItems();
        while (!pending.empty())
        {
            wxMenuItem* item = pending.front();
            pending.pop_front();
            if (wxMenu* sub = item->GetSubMenu())
            {
                for (wxMenuItem* inner : sub->GetMenuItems())
                    pending.push_back(inner);
                continue;
            }
            // The scripts' own items are not the window's commands.
            if (item->GetId() >= ID_SCRIPT_MENU_FIRST && item->GetId() <= ID_SCRIPT_MENU_LAST)
                continue;
            std::unique_ptr<wxAcceleratorEntry> own(item->GetAccel());
            if (own && own->GetFlags() == key.GetFlags() && own->GetKeyCode() == key.GetKeyCode())
                return item->GetItemLabelText();
        }
    }
    return wxString();
}

void CMainWindow::OnScriptMenu(wxCommandEvent& event)
{
    // Only the engine adds script items, so it is there.
    if (m_engine)
        m_engine->RunMenuCallback(event.GetId());
}

void CMainWindow::StartScripts()
{
    // Without scripts the interpreter is not worth its memory.
    if (FindInstalledScripts().empty())
        return;
    if (CScriptRunner* engine = LoadScriptEngine())
        engine->LoadScripts();
}

CScriptRunner* CMainWindow::LoadScriptEngine()
{
    if (m_engine)
        return m_engine.get();
    // The interpreter's own extension modules (lib-dynload) find its
    // functions among the global symbols.
    auto start = reinterpret_cast<decltype(&ScribbixNewScriptEngine)>(
        ProgramLibraryEntry("scribbix_scripting", "ScribbixNewScriptEngine", true));
    if (!start)
        return nullptr;
    m_engine.reset(start(this));
    return m_engine.get();
}

void CMainWindow::OnScriptManager(wxCommandEvent&)
{
    if (CScriptRunner* engine = LoadScriptEngine())
        engine->ShowManager();
}

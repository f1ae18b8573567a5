// Find and replace: the modeless dialogs and the search of the current document.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <algorithm>

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/custom_text_ctrl.h"
#include "editor/text_search.h"
#include "platform/accessibility.h"
#include "platform/text_view.h"

namespace
{

// The editor's text read straight from the native widget, a range at a time:
// reading the whole rest of a large document on every search would stall.
class CEditorTextSource : public CTextSource
{
public:
    explicit CEditorTextSource(CCustomTextCtrl* editor)
        : m_editor(editor), m_length(editor->GetLastPosition())
    {
    }
    long Length() const override { return m_length; }
    wxString Read(long from, long to) const override
    {
        return TextView::GetRange(m_editor, from, to);
    }
    std::string ReadRangeUtf8(long from, long to) const override
    {
        return TextView::GetRangeUtf8(m_editor, from, to);
    }
    void ReadUtf8(long from, long chunk, const Utf8Piece& piece) const override
    {
        // Larger pieces than the wide reads: each costs a walk of the
        // widget's tree and an allocation, and needs no conversion.
        TextView::ReadUtf8(m_editor, from, std::max(chunk, 64L * 1024), piece);
    }

private:
    CCustomTextCtrl* m_editor;
    long m_length;
};

wxString NotFoundText(const wxString& prefix, const wxFindDialogEvent& event)
{
    return prefix + "\"" + event.GetFindString() + "\"" + " were found in the document.";
}

// The selection, or the caret as an empty one.
void GetSearchStart(CCustomTextCtrl* editor, long* from, long* to)
{
    editor->GetSelection(from, to);
    if (*from == *to)
        *from = *to = editor->GetInsertionPoint();
}

CSearchOptions OptionsOf(const wxFindDialogEvent& event)
{
    CSearchOptions options;
    options.m_matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    return options;
}

// The toolkit's dialog gives its field labels one fixed width, too narrow for
// "Replace with:" and, with a larger font, for "Search for:": each takes the
// width its text needs, and the dialog grows to hold them.
void FitLabels(wxFindReplaceDialog* dialog)
{
    for (wxWindow* child : dialog->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            label->SetMinSize(wxDefaultSize);
    if (wxSizer* sizer = dialog->GetSizer())
        sizer->SetSizeHints(dialog);
}

// The toolkit's own dialog only hides itself when closed; it goes for good,
// so that dialogs opened one after another do not pile up, and the keys go
// back to the document.
void ShowFindDialog(CMainWindow* window, wxFindReplaceDialog* dialog)
{
    FitLabels(dialog);
    dialog->Bind(wxEVT_FIND_CLOSE, [window, dialog](wxFindDialogEvent&) {
        dialog->Destroy();
        window->FocusCurrentEditor();
    });
    dialog->Show();
}

// Shows a message about the find dialog's request: once it is closed, the
// keys go back to that dialog, not to the main window the message belongs to.
template <typename Show>
void ShowFindMessage(wxFindDialogEvent& event, Show show)
{
    show();
    // The message's parent, the main window, was brought up with it.
    auto* dialog = wxDynamicCast(event.GetEventObject(), wxFindReplaceDialog);
    if (dialog && dialog->IsShown())
        Accessibility::GiveKeysTo(dialog);
}

} // namespace

void CMainWindow::OnFind(wxCommandEvent&)
{
    m_findData.SetFlags(wxFR_DOWN);
    ShowFindDialog(this, new wxFindReplaceDialog(this, &m_findData, "Find text:", wxFR_NOWHOLEWORD));
}

void CMainWindow::OnReplace(wxCommandEvent&)
{
    m_findData.SetFlags(wxFR_DOWN);
    ShowFindDialog(this, new wxFindReplaceDialog(this, &m_findData, "Replace text:",
                                           wxFR_REPLACEDIALOG | wxFR_NOWHOLEWORD));
}

void CMainWindow::OnFindDialogFind(wxFindDialogEvent& event)
{
    FindInDocument(event, NotFoundText("No occurences of ", event));
}

void CMainWindow::OnFindDialogNext(wxFindDialogEvent& event)
{
    FindInDocument(event, NotFoundText("No further occurences of ", event));
}

void CMainWindow::OnFindDialogReplace(wxFindDialogEvent& event)
{
    if (!FindInDocument(event, NotFoundText("No occurences of ", event)))
        return;
    if (CCustomTextCtrl* editor = GetCurrentEditor())
    {
        long from = 0, to = 0;
        editor->GetSelection(&from, &to);
        {
            CUndoGroup group(editor);
            editor->Replace(from, to, event.GetReplaceString());
        }
        editor->MarkDirty();
    }
}

void CMainWindow::OnFindDialogReplaceAll(wxFindDialogEvent& event)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return;
    editor->CompleteFill();

    // The matches are those a loop of find and replace would reach; they are
    // replaced a run at a time, all one step for undo.
    long from = 0, to = 0;
    GetSearchStart(editor, &from, &to);
    const wxString find = event.GetFindString();
    const wxString replacement = event.GetReplaceString();
    const bool down = (event.GetFlags() & wxFR_DOWN) != 0;
    const CEditorTextSource source(editor);
    const std::vector<long> matches =
        FindAllForReplace(source, from, to, find, down, OptionsOf(event));
    if (matches.empty())
    {
        ShowFindMessage(event, [&] {
            wxMessageBox(NotFoundText("No occurences of ", event), "Message", wxOK | wxCENTRE);
        });
        return;
    }

    {
        CUndoGroup group(editor);
        ReplaceInRuns(source, matches, long(find.length()), replacement,
                      [editor](const CReplaceRun& run) {
                          TextView::ReplaceUtf8(editor, run.m_from, run.m_to, run.m_text);
                      });
    }
    const long caret =
        CaretAfterReplaceAll(matches, long(find.length()), long(replacement.length()), down);
    editor->SetSelection(caret, caret);
    editor->ShowPosition(caret);
    editor->MarkDirty();
    ShowFindMessage(event, [&] {
        wxMessageBox(wxString::Format("%zu", matches.size()) + " instances of " + find + " were replaced.",
                     "Message", wxOK | wxCENTRE);
    });
}

bool CMainWindow::FindInDocument(wxFindDialogEvent& event, const wxString& notFoundMessage)
{
    CCustomTextCtrl* editor = GetCurrentEditor();
    if (!editor)
        return false;
    editor->CompleteFill();

    long from = 0, to = 0;
    GetSearchStart(editor, &from, &to);
    const wxString needle = event.GetFindString();
    const CEditorTextSource source(editor);
    const long found = (event.GetFlags() & wxFR_DOWN)
                           ? FindForward(source, to, needle, OptionsOf(event))
                           : FindBackward(source, from, needle, OptionsOf(event));
    if (found >= 0)
    {
        editor->SetSelection(found, found + long(needle.length()));
        editor->ShowPosition(found);
        return true;
    }
    if (!notFoundMessage.empty())
    {
        ShowFindMessage(event, [&] {
            wxMessageDialog(this, notFoundMessage, "Error:", wxOK | wxICON_EXCLAMATION).ShowModal();
        });
    }
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/stream_steps.h"

#include "editor/custom_text_ctrl.h"
#include "mainwindow/main_window.h"
#include "storage/document_choosers.h"
#include "storage/text_format.h"

namespace
{

// Moves text between a stream and the editor for tests, reducing each attempt to a bool. Opening
// goes through Fill and saving through Saved, so the editor changes only after the stream reports
// its outcome. An outcome that is neither Loaded nor Failed returns true and leaves the editor's
// text alone.
bool Fill(OpenOutcome outcome, CLoadedText& text, CCustomTextCtrl* editor)
{
    if (outcome == OpenOutcome::Loaded)
        LoadTextInto(editor, std::move(text.m_utf8), &KeepEveryByte);
    return outcome != OpenOutcome::Failed;
}

bool Saved(bool saved, CCustomTextCtrl* editor)
{
    // A failed save keeps the modified flag, so the edits still count as unsaved.
    if (saved)
        editor->DiscardEdits();
    return saved;
}

} // namespace

bool OpenChosen(std::unique_ptr<CStream> chosen, CCustomTextCtrl* editor,
                std::unique_ptr<CStream>* kept)
{
    // With no stream chosen, *kept stays as it was.
    if (!chosen)
        return false;
    CLoadedText text;
    const bool opened = Fill(chosen->Open(DialogStreamUser(), text), text, editor);
    // Handed over even when opening failed, and only after Open has run, since the move empties
    // chosen. Without kept, the stream is destroyed on return.
    if (kept)
        *kept = std::move(chosen);
    return opened;
}

bool OpenRemote(wxWindow* parent, CCustomTextCtrl* editor, std::unique_ptr<CStream>* kept)
{
    return OpenChosen(ChooseRemoteDocument(parent, DialogStreamUser()), editor, kept);
}

bool OpenAt(CStream& stream, const wxString& location, CCustomTextCtrl* editor)
{
    CLoadedText text;
    return Fill(stream.OpenLocation(location, DialogStreamUser(), text), text, editor);
}

bool SaveFrom(CStream& stream, CCustomTextCtrl* editor)
{
    return Saved(stream.Save(DialogStreamUser(), CMainWindow::TextToSave(editor)), editor);
}

bool SaveAsAt(CStream& stream, const wxString& location, CCustomTextCtrl* editor)
{
    return Saved(stream.SaveAs(location, DialogStreamUser(), CMainWindow::TextToSave(editor)),
                 editor);
}

bool SaveAsChosen(CStream& stream, wxWindow* parent, CCustomTextCtrl* editor)
{
    const wxString path = ChooseFileToSave(parent);
    // An empty path returns false before the stream is touched.
    return !path.empty() && SaveAsAt(stream, path, editor);
}

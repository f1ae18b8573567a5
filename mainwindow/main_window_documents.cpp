// Moving a document's text between its stream and its editor: the fill
// after a load, the read for a save and the modified flag after it, and the
// one way every save goes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <wx/aui/auibook.h>

#include "editor/custom_text_ctrl.h"
#include <wx/filename.h>

#include "platform/recent_files.h"
#include "platform/text_view.h"
#include "storage/document_choosers.h"
#include "storage/remote_address.h"
#include "storage/stream.h"
#include "storage/text_format.h"

namespace
{

// Pieces of 64K characters read fastest: larger ones cost the widget more
// in growing its copy than they save in calls.
constexpr long kSavePieceChars = 64 * 1024;

// The rest of a load still reading, as the editor takes it in.
FillSource FillFrom(TextRest rest)
{
    if (!rest)
        return nullptr;
    return [rest = std::move(rest)](std::string& text, bool wait) {
        switch (rest(text, wait))
        {
        case MoreText::Some:
            return FillMore::Some;
        case MoreText::Done:
            return FillMore::Done;
        case MoreText::Anew:
            return FillMore::Anew;
        case MoreText::Failed:
            break;
        }
        return FillMore::Failed;
    };
}

// A local file read or written goes on the desktop's list of recent files
// too, which the file chooser and the desktop show. Remote addresses, which
// may name a user, stay on the program's own list only.
void AddToDesktopList(const CStream& stream)
{
    const wxString location = stream.GetLocation();
    if (GetAddressScheme(location) == SCHEME_OTHER && wxFileName(location).IsAbsolute())
        AddToDesktopRecentFiles(location);
}

} // namespace

CTextToSave CMainWindow::TextToSave(CCustomTextCtrl* editor)
{
    editor->CompleteFill();
    CTextToSave text;
    // A line break takes one character and, stored, two bytes.
    text.m_sizeHint = size_t(editor->GetLastPosition()) + size_t(editor->GetNumberOfLines());
    text.m_read = [editor](const CTextToSave::Piece& piece) {
        bool taken = true;
        TextView::ReadUtf8(editor, 0, kSavePieceChars, [&](long, const char* utf8, size_t size) {
            taken = piece(utf8, size);
            return taken;
        });
        return taken;
    };
    return text;
}

bool CMainWindow::LoadDocument(CDocumentTab& doc, CStream& stream, const wxString* location)
{
    CLoadedText text;
    const OpenOutcome outcome = location
        ? stream.OpenLocation(*location, DialogStreamUser(), text)
        : stream.Open(DialogStreamUser(), text);
    // Should the widget refuse the text, every byte still shows as its
    // stand-in: a document that arrived is never shown empty. The fill
    // clears the modified flag.
    if (outcome == OpenOutcome::Loaded)
    {
        LoadTextInto(doc.m_editor, std::move(text.m_utf8), &KeepEveryByte,
                     FillFrom(std::move(text.m_rest)));
        AddToDesktopList(stream);
    }
    return outcome != OpenOutcome::Failed;
}

bool CMainWindow::StoreDocument(CDocumentTab& doc, std::unique_ptr<CStream> renamed,
                                const wxString& location)
{
    const CTextToSave text = TextToSave(doc.m_editor);
    const bool saved = renamed ? renamed->SaveAs(location, DialogStreamUser(), text)
                               : doc.m_stream->Save(DialogStreamUser(), text);
    if (saved)
    {
        if (renamed)
        {
            doc.m_stream = std::move(renamed);
            m_notebook->SetPageText(m_notebook->GetSelection(), doc.m_stream->GetDisplayName());
            UpdateAccessibleTabs();
            m_fileHistory.AddFileToHistory(doc.m_stream->GetLocation());
        }
        doc.m_editor->DiscardEdits();
        UpdateAccessibleState(doc);
        ForgetRecovery(doc);
        AddToDesktopList(*doc.m_stream);
    }
    FocusCurrentEditor();
    return saved;
}

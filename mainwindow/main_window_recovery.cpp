// Keeping unsaved documents in recovery files, and bringing them back at
// the start after an editor did not end normally. The editor's text is
// read on the window thread a few pieces at a time, only once typing has
// paused, and handed whole to the recovery set's own thread, which encodes
// and writes it: no key waits for a write.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/main_window.h"

#include <chrono>

#include <wx/aui/auibook.h>
#include <wx/msgdlg.h>

#include "editor/custom_text_ctrl.h"
#include "platform/text_view.h"
#include "storage/file_stream.h"
#include "storage/recovery_files.h"
#include "storage/remote_address.h"
#include "storage/stream.h"
#include "storage/text_format.h"

namespace
{

// A change is kept about a second after it was made, once the keys have
// rested this long: a large document is never read between two keys.
constexpr int kRecoveryDelayMs = 1000;
constexpr auto kTypingPause = std::chrono::milliseconds(400);
// A read step takes no longer than this before the window gets back to keys.
constexpr auto kReadStepTime = std::chrono::milliseconds(3);
constexpr int kReadTickMs = 5;
constexpr long kReadPieceChars = 64 * 1024;

size_t CharactersIn(const char* utf8, size_t size)
{
    size_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return count;
}

bool IsRemote(const CStream* stream)
{
    return stream && GetAddressScheme(stream->GetLocation()) != SCHEME_OTHER;
}

} // namespace

void CMainWindow::StartRecovery()
{
    m_recovery = std::make_unique<CRecoverySet>();
    if (!m_recovery->Open(RecoveryFolder()))
        return;
    const wxWindowID id = NewControlId();
    m_recoveryTimer.SetOwner(this, id);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnRecoveryTimer(); }, id);
}

int CMainWindow::RestoreRecoveredDocuments()
{
    if (!m_recovery)
        return 0;
    const std::vector<CRecoveredDocument> found = m_recovery->TakeAbandoned();
    for (const CRecoveredDocument& each : found)
    {
        const int index = NewTab();
        CDocumentTab& doc = *DocumentOfPage(size_t(index));
        m_recovery->Adopt(doc.m_recoveryId, each.m_file);
        // A local file's tab keeps its file; a remote one, whose login was
        // never kept, comes back as an untitled document.
        if (!each.m_location.empty() && GetAddressScheme(each.m_location) == SCHEME_OTHER)
        {
            doc.m_stream = std::make_unique<CFileStream>(each.m_location);
            m_notebook->SetPageText(size_t(index), doc.m_stream->GetDisplayName());
        }
        LoadTextInto(doc.m_editor, DecodeTextToUtf8(each.m_bytes), &KeepEveryByte);
        doc.m_editor->CompleteFill();
        doc.m_editor->MarkDirty();
        UpdateAccessibleState(doc);
        UpdateLineNumbers();
    }
    if (!found.empty())
        UpdateAccessibleTabs();
    return int(found.size());
}

void CMainWindow::TellRestored(int count)
{
    CallAfter([count] {
        wxMessageBox(count == 1 ? wxString("1 document with unsaved changes was restored.")
                                : wxString::Format("%d documents with unsaved changes were restored.",
                                                   count),
                     "Documents Restored", wxOK | wxICON_INFORMATION);
    });
}

void CMainWindow::NoteChange(CDocumentTab& doc)
{
    if (!m_recovery || !m_recovery->IsOpen())
        return;
    ++doc.m_changes;
    doc.m_lastChange = std::chrono::steady_clock::now();
    doc.m_recoveryWanted = true;
    if (!m_recoveryTimer.IsRunning())
        m_recoveryTimer.StartOnce(kRecoveryDelayMs);
}

void CMainWindow::ForgetRecovery(CDocumentTab& doc)
{
    doc.m_recoveryWanted = false;
    if (m_read && m_read->doc == &doc)
        m_read.reset();
    if (m_recovery)
        m_recovery->Drop(doc.m_recoveryId);
}

void CMainWindow::EndRecovery()
{
    m_recoveryTimer.Stop();
    m_read.reset();
    if (m_recovery)
        m_recovery->Close();
}

void CMainWindow::OnRecoveryTimer()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_read)
    {
        for (const auto& each : m_documents)
        {
            CDocumentTab& doc = *each;
            if (!doc.m_recoveryWanted)
                continue;
            if (!doc.m_editor->IsModified())
            {
                ForgetRecovery(doc);
                continue;
            }
            // A text still being filled in is read once it is all there.
            if (now - doc.m_lastChange < kTypingPause || doc.m_editor->IsFilling())
                continue;
            m_read = std::make_unique<CRecoveryRead>();
            m_read->doc = &doc;
            m_read->changes = doc.m_changes;
            doc.m_recoveryWanted = false;
            break;
        }
    }
    if (m_read)
        ReadForRecovery();
    bool waiting = m_read != nullptr;
    for (const auto& each : m_documents)
        waiting = waiting || each->m_recoveryWanted;
    if (waiting && !m_recoveryTimer.IsRunning())
        m_recoveryTimer.StartOnce(m_read ? kReadTickMs : int(kTypingPause.count()));
}

void CMainWindow::ReadForRecovery()
{
    CDocumentTab& doc = *m_read->doc;
    if (doc.m_changes != m_read->changes)
    {
        // Changed under the read: start again once the keys rest.
        m_read.reset();
        doc.m_recoveryWanted = true;
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    bool more = false;
    TextView::ReadUtf8(doc.m_editor, m_read->at, kReadPieceChars,
                       [&](long from, const char* utf8, size_t size) {
                           m_read->utf8.append(utf8, size);
                           m_read->at = from + long(CharactersIn(utf8, size));
                           more = std::chrono::steady_clock::now() - start < kReadStepTime;
                           return more;
                       });
    if (m_read->at < doc.m_editor->GetLastPosition())
        return;
    const wxString location = doc.m_stream ? doc.m_stream->GetLocation() : wxString();
    m_recovery->Keep(doc.m_recoveryId, location,
                     m_notebook->GetPageText(size_t(m_notebook->GetPageIndex(doc.m_editor->GetParent()))),
                     IsRemote(doc.m_stream.get()) ? LineBreaks::Lf : LineBreaks::CrLf,
                     std::move(m_read->utf8));
    m_read.reset();
}

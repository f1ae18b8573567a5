// Recovery files: every document with unsaved changes kept on disk, so that
// a crash, a kill or a power cut loses nothing. Each running editor keeps
// its own set, a folder locked for as long as the editor lives; a set whose
// lock nobody holds belongs to an editor that did not end normally, and the
// next start takes it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "storage/text_format.h"

// $XDG_STATE_HOME/Scribbix, else ~/.local/state/Scribbix.
wxString RecoveryFolder();

// One kept document: exactly the bytes its save would write, where it was
// stored and what its tab said.
struct CRecoveredDocument
{
    wxString m_location; // empty for a document never stored
    wxString m_label;
    LineBreaks m_breaks = LineBreaks::CrLf;
    std::string m_bytes;
    std::string m_file; // the recovery file it was read from
};

// The recovery file's bytes for a document, and back; false for a file that
// is not one whole recovery file.
std::string FormatRecoveryFile(const CRecoveredDocument& document);
bool ParseRecoveryFile(const std::string& bytes, CRecoveredDocument& document);

// This editor's set. Writes and removals run in order on a thread of their
// own; the window thread only hands them over.
class CRecoverySet
{
public:
    // Takes nothing and writes nothing until Open.
    CRecoverySet() = default;
    ~CRecoverySet();
    CRecoverySet(const CRecoverySet&) = delete;
    CRecoverySet& operator=(const CRecoverySet&) = delete;

    // Makes and locks this editor's set under `folder` (made private, 0700).
    // False when the folder cannot be made: nothing is kept then.
    bool Open(const wxString& folder);

    // The documents of every set whose editor has gone, oldest first; their
    // files move into this set under the names given back in m_file, and
    // the old sets go.
    std::vector<CRecoveredDocument> TakeAbandoned();

    // Keeps document `id` (file 0600, written whole or not at all). The
    // text is UTF-8 as the editor holds it, encoded on the writer's thread.
    void Keep(int id, const wxString& location, const wxString& label, LineBreaks breaks,
              std::string utf8);
    // Adopts a taken file for document `id`.
    void Adopt(int id, const std::string& file);
    void Drop(int id);
    // The program ends normally: the set goes, with its folder and lock.
    void Close();

    // Waits until every write and removal handed over so far is done.
    void Flush();

    bool IsOpen() const { return m_lock >= 0; }
    const wxString& SetFolder() const { return m_set; }

private:
    struct CJob
    {
        int id = 0;
        bool remove = false;
        CRecoveredDocument document;
        std::string utf8;
    };

    std::string FileOf(int id) const;
    void Post(CJob job);
    void Run();

    wxString m_root;
    wxString m_set;
    int m_lock = -1;
    std::map<int, std::string> m_files; // adopted names, by document
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<CJob> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

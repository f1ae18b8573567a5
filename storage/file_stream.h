// CFileStream: a document kept in a local file, stored in the local text
// format. Its path comes from a chooser or a location; it shows nothing.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/filename.h>

#include "storage/stream.h"

class CFileStream : public CStream
{
public:
    CFileStream() = default;
    // Bound to the file a chooser picked.
    explicit CFileStream(const wxString& path);

    OpenOutcome Open(CStreamUser& user, CLoadedText& text) override;
    bool Save(CStreamUser& user, const CTextToSave& text) override;
    bool SaveAs(const wxString& location, CStreamUser& user, const CTextToSave& text) override;
    wxString GetLocation() const override;
    wxString GetDisplayName() const override;
    OpenOutcome OpenLocation(const wxString& location, CStreamUser& user,
                             CLoadedText& text) override;

    // The file as it was when last read or written here: another program's
    // rewrite or replacement of it shows as a change of one of these.
    struct CFileState
    {
        bool known = false; // nothing read or written yet: no question
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long changed = 0; // status change time, in nanoseconds
        bool operator==(const CFileState& other) const;
    };
    static CFileState StateOf(const wxString& path);

private:
    bool IsBound() const;

    wxFileName m_path;
    CFileState m_state;
};

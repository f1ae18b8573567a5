// CFileStream: a local file's bytes in and out, in the local text format.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_stream.h"

#include <string>

#include <sys/stat.h>

#include "storage/atomic_file.h"
#include "storage/load_limit.h"
#include "storage/text_format.h"
#include "storage/text_prefetch.h"

CFileStream::CFileStream(const wxString& path) : m_path(path)
{
}

OpenOutcome CFileStream::Open(CStreamUser& user, CLoadedText& text)
{
    if (!IsBound())
        return OpenOutcome::Failed;
    const wxString path = m_path.GetFullPath();
    m_state = StateOf(path);
    if (TakePrefetchedStart(path, text))
        return OpenOutcome::Loaded;
    // A file more than the memory left can hold is refused before it is
    // read, where its size tells, or else once its text shows its cost.
    std::string bytes;
    if (!ReadWholeFile(path, bytes, nullptr, LoadByteLimit()) ||
        !DecodeDocument(std::move(bytes), text))
    {
        user.Tell("File couldn't be loaded.", CStreamUser::Message::Error);
        return OpenOutcome::Unread;
    }
    return OpenOutcome::Loaded;
}

bool CFileStream::Save(CStreamUser& user, const CTextToSave& text)
{
    const wxString path = m_path.GetFullPath();
    // Another program's version is overwritten only when the user says so;
    // a file that has gone since has no version to lose.
    const CFileState now = StateOf(path);
    if (m_state.known && now.exists && !(now == m_state) &&
        !user.Confirm("The file " + path +
                      " was changed by another program since it was opened or last saved."
                      "\n\nDo you want to overwrite the other program's version?"))
        return false;
    std::string bytes;
    ReserveWholeFileBuffer(bytes, text.m_sizeHint);
    text.m_read([&bytes](const char* piece, size_t size) {
        AppendEncodedUtf8(bytes, piece, size);
        return true;
    });
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
    {
        user.Tell("The text couldn't be saved.", CStreamUser::Message::Error);
        return false;
    }
    m_state = StateOf(path);
    return true;
}

bool CFileStream::SaveAs(const wxString& location, CStreamUser& user, const CTextToSave& text)
{
    m_path.Assign(location);
    // The save dialog has asked about a file that is there already.
    m_state = CFileState();
    return Save(user, text);
}

wxString CFileStream::GetLocation() const
{
    return IsBound() ? m_path.GetFullPath() : wxString("[Untitled]");
}

wxString CFileStream::GetDisplayName() const
{
    return IsBound() ? m_path.GetFullName() : wxString("[Untitled]");
}

OpenOutcome CFileStream::OpenLocation(const wxString& location, CStreamUser& user,
                                      CLoadedText& text)
{
    m_path.Assign(location);
    return Open(user, text);
}

bool CFileStream::IsBound() const
{
    return m_path.IsOk() || m_path.IsAbsolute();
}

bool CFileStream::CFileState::operator==(const CFileState& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && changed == other.changed;
}

CFileStream::CFileState CFileStream::StateOf(const wxString& path)
{
    CFileState state;
    state.known = true;
    struct stat st;
    if (stat(path.fn_str(), &st) != 0)
        return state;
    state.exists = true;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = (unsigned long long)st.st_size;
    state.changed = (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return state;
}

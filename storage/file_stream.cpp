// CFileStream: a local file's bytes in and out, in the local text format.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/file_stream.h"

#include <string>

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
    if (TakePrefetchedStart(path, text.m_utf8, text.m_rest))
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
    std::string bytes;
    ReserveWholeFileBuffer(bytes, text.m_sizeHint);
    text.m_read([&bytes](const char* piece, size_t size) {
        AppendEncodedUtf8(bytes, piece, size);
        return true;
    });
    if (!WriteFileAtomically(m_path.GetFullPath(), bytes.data(), bytes.size()))
    {
        user.Tell("The text couldn't be saved.", CStreamUser::Message::Error);
        return false;
    }
    return true;
}

bool CFileStream::SaveAs(const wxString& location, CStreamUser& user, const CTextToSave& text)
{
    m_path.Assign(location);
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

// The storage interface of every document: where its text comes from and
// goes to. A stream moves bytes and text only; whoever shows the document
// fills and reads the editor, and answers the stream's questions through
// CStreamUser. Streams are owned by the document tab that holds them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <wx/string.h>

#include "storage/text_format.h"

class CTransferNotice;

// How a load still reading hands over the rest of its text, after its first
// piece: appends what was decoded since the last call to `text` (with
// `wait`, once there is some or the load has ended) and says what follows.
enum class MoreText
{
    Some,   // more is still to come
    Done,   // that was the rest
    Anew,   // the file changed meanwhile: `text` got all of it as it is now,
            // to stand instead of the text so far
    Failed, // the file cannot be read now: the text so far is no document
};
using TextRest = std::function<MoreText(std::string& text, bool wait)>;

// A document's text as a load found it.
struct CLoadedText
{
    // UTF-8 with "\n" line breaks; each byte that was not text (and each
    // NUL) as its stand-in, so that a save gives it back.
    std::string m_utf8;
    TextEncoding m_encoding = TextEncoding::Utf8; // named by the byte-order mark
    size_t m_keptBytes = 0;                       // bytes that came in as stand-ins
    // When set, m_utf8 is only the first piece and this gives the rest: the
    // first screen need not wait for the whole file.
    TextRest m_rest;
};

// Decodes a document's bytes (see DecodeTextToUtf8): how every document,
// local or remote, becomes text. False, with nothing kept, when the text is
// more than the editor could hold in the memory left.
bool DecodeDocument(std::string bytes, CLoadedText& text);

// The document's UTF-8 text for a save, read from wherever it is shown a
// piece at a time: no whole copy of a large text.
struct CTextToSave
{
    using Piece = std::function<bool(const char* utf8, size_t size)>;
    // Hands every piece to `piece` in order until it returns false; true
    // when all were taken.
    std::function<bool(const Piece& piece)> m_read;
    size_t m_sizeHint = 0; // about the bytes the text will take, for the buffer
};

// What a stream needs of the user: its messages, the credential prompts and
// the busy notice of transfers.
class CStreamUser
{
public:
    enum class Message
    {
        Error,  // a local file's failure
        Notice, // what a remote operation reports
    };

    virtual ~CStreamUser() = default;
    virtual void Tell(const wxString& text, Message kind) = 0;
    // The answer, "" when the prompt was cancelled.
    virtual wxString Ask(const wxString& prompt, const wxString& caption, bool secret) = 0;
    // A question answered Yes or No; true for Yes.
    virtual bool Confirm(const wxString& question) = 0;
    virtual std::unique_ptr<CTransferNotice> Busy(const wxString& doing) = 0;
};

enum class OpenOutcome
{
    Loaded, // the text arrived
    Unread, // bound to the location, nothing read (the user was told); kept
    Failed, // nothing was opened; the caller discards the stream
};

class CStream
{
public:
    virtual ~CStream() = default;

    // Loads the document its chooser bound the stream to.
    virtual OpenOutcome Open(CStreamUser& user, CLoadedText& text) = 0;
    // Writes the text to the current location. True means it is stored.
    virtual bool Save(CStreamUser& user, const CTextToSave& text) = 0;
    // Remembers the new location and writes the text there.
    virtual bool SaveAs(const wxString& location, CStreamUser& user, const CTextToSave& text) = 0;
    // A full path, or an address beginning "ftp://" or "http://"; accepted
    // back by OpenLocation of the same kind.
    virtual wxString GetLocation() const = 0;
    // The file name without directories, for the tab label.
    virtual wxString GetDisplayName() const = 0;
    // Opens the document at the location without asking where.
    virtual OpenOutcome OpenLocation(const wxString& location, CStreamUser& user,
                                     CLoadedText& text) = 0;
};

// The text format of local documents: read by byte-order mark (UTF-8 without
// one), written as UTF-8 without a mark and with CR LF line ends. Bytes that
// are not valid text survive a load and save unchanged.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/strconv.h>
#include <wx/string.h>

#include "storage/load_limit.h"

enum class TextEncoding
{
    Utf8,         // no byte-order mark
    Utf8Mark,     // EF BB BF
    Utf16Be,      // FE FF
    Utf16Le,      // FF FE
    Utf32Be,      // 00 00 FE FF
    Utf32Le,      // FF FE 00 00
};

// UTF-8 that keeps every byte. Each byte of a sequence that is not
// well-formed UTF-8 (overlong forms, encoded surrogates, anything above
// U+10FFFF, stray or missing continuation bytes) becomes U+100000 + byte, and
// so does a NUL (the GTK text widget cannot hold U+0000); encoding maps those
// characters back to the bytes they stand for.
class CLosslessUtf8Conv : public wxMBConvUTF8
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                   size_t srcLen = wxNO_LEN) const override;
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src,
                     size_t srcLen = wxNO_LEN) const override;
    wxMBConv* Clone() const override { return new CLosslessUtf8Conv; }
};

// The encoding a leading byte-order mark names, and the mark's length.
TextEncoding DetectEncoding(const std::string& bytes, size_t* markLength = nullptr);

// Decodes the bytes by their mark, keeping undecodable bytes as
// U+100000 + byte; line ends are left as they are.
wxString DecodeBytes(const std::string& bytes, TextEncoding* encoding = nullptr);
// UTF-8 without a mark, characters U+100000..U+1000FF written as raw bytes;
// line ends are left as they are.
std::string EncodeBytes(const wxString& text);

// A document's text from the file's bytes: as DecodeBytes, with each CR LF
// pair read as one "\n" (a lone CR or LF stays as it is).
wxString DecodeText(const std::string& bytes, TextEncoding* encoding = nullptr);

// The same text as DecodeText, as UTF-8: how every document is decoded.
// Plain UTF-8 (the common case) is used in place, without a detour through a
// wide string: on large files that detour costs more than the rest of the
// load. `encoding` gets what the mark named, `keptBytes` how many bytes went
// in as stand-ins.
std::string DecodeTextToUtf8(std::string bytes, TextEncoding* encoding = nullptr,
                             size_t* keptBytes = nullptr);

// A UTF-8 document read in pieces: where a piece may be cut, before a
// character whose bytes are not all in yet and before a last CR, whose LF may
// follow (the rest goes with the next piece); and a piece after the first
// decoded as DecodeTextToUtf8 decodes the whole, without looking for a mark.
// Pieces cut there and decoded one by one give the text the whole gives.
size_t Utf8PieceEnd(const char* bytes, size_t size);
std::string DecodeUtf8Piece(std::string bytes, size_t* keptBytes = nullptr);

// The shape of the text DecodeTextToUtf8 makes of `bytes`, worked out
// without making it: whether the machine can hold that text is known before
// any memory goes to it.
CTextShape MeasureDecodedText(const std::string& bytes);

// Whether the machine can hold the text DecodeTextToUtf8 makes of `bytes`
// (see CanShowText): decided from a quick bound where that settles it, and
// from MeasureDecodedText otherwise.
bool CanShowDecodedText(const std::string& bytes);

// `text` with every byte outside ASCII, and every NUL, as its stand-in:
// something the widget always takes, should it refuse a decoded text.
std::string KeepEveryByte(const std::string& text);

// How stored text ends its lines: local files with CR LF, documents on
// servers with the widget's own LF.
enum class LineBreaks
{
    CrLf,
    Lf
};

// Appends the stored bytes for the widget's UTF-8 text: stand-ins become the
// bytes they stand for and each "\n" is written as `breaks` says. A piece may
// end anywhere between characters.
void AppendEncodedUtf8(std::string& out, const char* utf8, size_t size,
                       LineBreaks breaks = LineBreaks::CrLf);

// Reads a whole document file as UTF-8 text (see DecodeTextToUtf8); false
// (and `error`) when it cannot be read, or when it is more than the memory
// left can hold (see load_limit.h): then before it is read, where its size
// tells, or else once its text shows how much its lines would cost.
bool LoadTextFileUtf8(const wxString& path, std::string& text, wxString* error = nullptr);

// The local document text format: decoding by byte-order mark, encoding as
// UTF-8 with CR LF, and whole-file load and save.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/text_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "storage/atomic_file.h"
#include "storage/load_limit.h"

namespace
{

// Where undecodable bytes go: U+100000 + byte.
constexpr uint32_t kByteBase = 0x100000;
constexpr uint32_t kByteLast = 0x1000FF;

bool IsSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsByteStandIn(uint32_t u) { return u >= kByteBase && u <= kByteLast; }

// Receives decoded characters. A character the text cannot hold as itself
// (U+0000, which the text widget refuses, and the stand-in range, which
// encoding would turn into single bytes) goes in as its UTF-8 bytes' stand-ins.
template <typename Out>
class CCharSink
{
public:
    explicit CCharSink(Out& out, bool foldCrLf) : m_out(out), m_fold(foldCrLf) {}

    void Byte(unsigned char byte)
    {
        ++m_kept;
        Put(kByteBase + byte);
    }

    size_t Kept() const { return m_kept; }

    void CodePoint(uint32_t cp)
    {
        if (cp == 0)
            Byte(0);
        else if (IsByteStandIn(cp))
        {
            Byte(static_cast<unsigned char>(0xF0 | (cp >> 18)));
            Byte(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
            Byte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
        }
        else
            Put(cp);
    }

    // A CR held back to see whether an LF follows goes out now.
    void Finish()
    {
        if (m_pendingCr)
            m_out.Put('\r');
        m_pendingCr = false;
    }

private:
    void Put(uint32_t cp)
    {
        if (m_fold)
        {
            if (m_pendingCr)
            {
                m_pendingCr = false;
                if (cp == '\n')
                {
                    m_out.Put('\n');
                    return;
                }
                m_out.Put('\r');
            }
            if (cp == '\r')
            {
                m_pendingCr = true;
                return;
            }
        }
        m_out.Put(cp);
    }

    Out& m_out;
    bool m_fold;
    bool m_pendingCr = false;
    size_t m_kept = 0;
};

// Appends characters to a wide string through a small buffer, so that a
// large text is written once, straight into its final place.
class CWideOut
{
public:
    explicit CWideOut(wxString& out) : m_out(out) {}
    ~CWideOut() { Flush(); }
    CWideOut(const CWideOut&) = delete;
    CWideOut& operator=(const CWideOut&) = delete;

    void Put(uint32_t c)
    {
        if (m_count == kSize)
            Flush();
        m_buffer[m_count++] = static_cast<wchar_t>(c);
    }
    void Flush()
    {
        m_out.append(m_buffer, m_count);
        m_count = 0;
    }

private:
    static constexpr size_t kSize = 8192;
    wxString& m_out;
    wchar_t m_buffer[kSize];
    size_t m_count = 0;
};

// A character's UTF-8 form, the stand-ins included.
void AppendCodePointUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c <= 0x10FFFF)
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
        out += "\xEF\xBF\xBD";  // no such character: the replacement character
}

class CUtf8Out
{
public:
    explicit CUtf8Out(std::string& out) : m_out(out) {}
    void Put(uint32_t c) { AppendCodePointUtf8(m_out, c); }

private:
    std::string& m_out;
};

// The length of the well-formed UTF-8 sequence at p (Unicode's table of
// well-formed byte sequences), or 0 when the bytes there are not one; `cp`
// gets its character.
size_t ValidSequence(const unsigned char* p, size_t avail, uint32_t* cp)
{
    const unsigned c = p[0];
    if (c < 0x80)
    {
        *cp = c;
        return 1;
    }
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c == 0xE0)
        len = 3, lo = 0xA0;
    else if (c == 0xED)
        len = 3, hi = 0x9F;  // no surrogates
    else if (c >= 0xE1 && c <= 0xEF)
        len = 3;
    else if (c == 0xF0)
        len = 4, lo = 0x90;
    else if (c == 0xF4)
        len = 4, hi = 0x8F;  // nothing above U+10FFFF
    else if (c >= 0xF1 && c <= 0xF3)
        len = 4;
    else
        return 0;  // 80..C1 and F5..FF never start a character
    if (avail < len || p[1] < lo || p[1] > hi)
        return 0;
    uint32_t value = c & (0x7Fu >> len);
    value = (value << 6) | (p[1] & 0x3F);
    for (size_t k = 2; k < len; ++k)
    {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    *cp = value;
    return len;
}

// Every byte of a sequence that is not well-formed becomes its stand-in,
// and decoding goes on at the next byte, so that every byte comes back.
template <typename Out>
void DecodeUtf8(const unsigned char* p, size_t size, CCharSink<Out>& sink)
{
    size_t i = 0;
    while (i < size)
    {
        uint32_t cp = 0;
        const size_t len = ValidSequence(p + i, size - i, &cp);
        if (len == 0)
        {
            sink.Byte(p[i]);
            ++i;
        }
        else
        {
            sink.CodePoint(cp);
            i += len;
        }
    }
}

template <typename Out>
void DecodeUtf16(const unsigned char* p, size_t size, bool bigEndian, CCharSink<Out>& sink)
{
    auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
    };
    size_t i = 0;
    while (i + 1 < size)
    {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < size)
        {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                sink.CodePoint(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 4;
                continue;
            }
        }
        if (IsSurrogate(u))
        {
            sink.Byte(p[i]);
            sink.Byte(p[i + 1]);
        }
        else
            sink.CodePoint(u);
        i += 2;
    }
    for (; i < size; ++i)
        sink.Byte(p[i]);
}

template <typename Out>
void DecodeUtf32(const unsigned char* p, size_t size, bool bigEndian, CCharSink<Out>& sink)
{
    size_t i = 0;
    for (; i + 3 < size; i += 4)
    {
        const uint32_t u = bigEndian
            ? (uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3])
            : (uint32_t(p[i + 3]) << 24 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 1]) << 8 | p[i]);
        if (u > 0x10FFFF || IsSurrogate(u))
        {
            for (size_t k = 0; k < 4; ++k)
                sink.Byte(p[i + k]);
        }
        else
            sink.CodePoint(u);
    }
    for (; i < size; ++i)
        sink.Byte(p[i]);
}

// Decodes `size` bytes after the mark by `encoding` into `out`; returns how
// many bytes went in as stand-ins.
template <typename Out>
size_t Decode(const unsigned char* p, size_t size, TextEncoding encoding, bool foldCrLf, Out& out)
{
    CCharSink<Out> sink(out, foldCrLf);
    switch (encoding)
    {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Mark:
        DecodeUtf8(p, size, sink);
        break;
    case TextEncoding::Utf16Be:
    case TextEncoding::Utf16Le:
        DecodeUtf16(p, size, encoding == TextEncoding::Utf16Be, sink);
        break;
    case TextEncoding::Utf32Be:
    case TextEncoding::Utf32Le:
        DecodeUtf32(p, size, encoding == TextEncoding::Utf32Be, sink);
        break;
    }
    sink.Finish();
    return sink.Kept();
}

std::string Encode(const wxString& text)
{
    std::string out;
    out.reserve(text.length() + text.length() / 8);
    const wchar_t* chars = text.wc_str();
    for (size_t i = 0, n = text.length(); i < n; ++i)
    {
        const uint32_t c = static_cast<uint32_t>(chars[i]);
        if (IsByteStandIn(c))
            out += static_cast<char>(c - kByteBase);
        else
            AppendCodePointUtf8(out, c);
    }
    return out;
}

// Strictly valid UTF-8 with nothing the lossless decoding would change: no
// NUL and no character of the range that stands for bytes.
bool IsPlainUtf8(const unsigned char* p, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
#ifdef __SSE2__
        // Runs of ASCII first, sixteen bytes at a time: most text is mostly
        // ASCII. A block with a byte that has its top bit set ends the run
        // right at that byte; a zero byte before it means the text is not plain.
        while (size - i >= 16)
        {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const unsigned high = unsigned(_mm_movemask_epi8(block));
            const unsigned zero =
                unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
            if ((high | zero) == 0)
            {
                i += 16;
                continue;
            }
            if (zero != 0 && (high == 0 || __builtin_ctz(zero) < __builtin_ctz(high)))
                return false;
            i += size_t(__builtin_ctz(high));
            break;
        }
#endif
        // Then (or without SSE2) eight bytes at a time: a word passes when no
        // byte has its top bit set or is zero.
        constexpr uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
        for (uint64_t word; size - i >= 8; i += 8)
        {
            std::memcpy(&word, p + i, 8);
            if ((word & kHigh) != 0 || ((word - kLow) & ~word & kHigh) != 0)
                break;
        }
        while (i < size && p[i] < 0x80)
        {
            if (p[i] == 0)
                return false;
            ++i;
        }
        if (i == size)
            break;
        uint32_t cp = 0;
        const size_t len = ValidSequence(p + i, size - i, &cp);
        if (len == 0 || IsByteStandIn(cp))
            return false;
        i += len;
    }
    return true;
}

} // namespace

size_t CLosslessUtf8Conv::ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                                  size_t srcLen) const
{
    // Input that ends in a NUL is NUL-terminated by the toolkit's convention
    // (with or without a length); that NUL stays a NUL.
    if (srcLen == wxNO_LEN)
        srcLen = std::strlen(src) + 1;
    const bool terminated = srcLen > 0 && src[srcLen - 1] == '\0';
    const size_t body = terminated ? srcLen - 1 : srcLen;
    wxString text;
    {
        CWideOut out(text);
        Decode(reinterpret_cast<const unsigned char*>(src), body, TextEncoding::Utf8, false, out);
        if (terminated)
            out.Put(0);
    }
    const size_t len = text.length();
    if (dst)
    {
        if (dstLen < len)
            return wxCONV_FAILED;
        std::copy(text.wc_str(), text.wc_str() + len, dst);
    }
    return len;
}

size_t CLosslessUtf8Conv::FromWChar(char* dst, size_t dstLen, const wchar_t* src,
                                    size_t srcLen) const
{
    if (srcLen == wxNO_LEN)
        srcLen = std::wcslen(src) + 1;
    const std::string out = Encode(wxString(src, srcLen));
    if (dst)
    {
        if (dstLen < out.size())
            return wxCONV_FAILED;
        std::copy(out.begin(), out.end(), dst);
    }
    return out.size();
}

TextEncoding DetectEncoding(const std::string& bytes, size_t* markLength)
{
    auto starts = [&](const char* mark, size_t len) {
        return bytes.size() >= len && bytes.compare(0, len, mark, len) == 0;
    };
    struct CMark
    {
        const char* m_bytes;
        size_t m_length;
        TextEncoding m_encoding;
    };
    static const CMark marks[] = {
        {"\x00\x00\xFE\xFF", 4, TextEncoding::Utf32Be},
        {"\xFF\xFE\x00\x00", 4, TextEncoding::Utf32Le},
        {"\xFE\xFF", 2, TextEncoding::Utf16Be},
        {"\xFF\xFE", 2, TextEncoding::Utf16Le},
        {"\xEF\xBB\xBF", 3, TextEncoding::Utf8Mark},
    };
    for (const CMark& mark : marks)
    {
        if (starts(mark.m_bytes, mark.m_length))
        {
            if (markLength)
                *markLength = mark.m_length;
            return mark.m_encoding;
        }
    }
    if (markLength)
        *markLength = 0;
    return TextEncoding::Utf8;
}

namespace
{

wxString DecodeWide(const std::string& bytes, TextEncoding* encoding, bool foldCrLf)
{
    size_t mark = 0;
    const TextEncoding found = DetectEncoding(bytes, &mark);
    if (encoding)
        *encoding = found;
    wxString text;
    text.reserve(bytes.size() - mark);
    CWideOut out(text);
    Decode(reinterpret_cast<const unsigned char*>(bytes.data()) + mark, bytes.size() - mark,
           found, foldCrLf, out);
    out.Flush();
    return text;
}

} // namespace

wxString DecodeBytes(const std::string& bytes, TextEncoding* encoding)
{
    return DecodeWide(bytes, encoding, false);
}

std::string EncodeBytes(const wxString& text)
{
    return Encode(text);
}

wxString DecodeText(const std::string& bytes, TextEncoding* encoding)
{
    return DecodeWide(bytes, encoding, true);
}

namespace
{

// The bytes from `mark` on, decoded in `found`.
std::string DecodeFrom(std::string bytes, size_t mark, TextEncoding found, size_t* keptBytes)
{
    if (keptBytes)
        *keptBytes = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if ((found == TextEncoding::Utf8 || found == TextEncoding::Utf8Mark) &&
        IsPlainUtf8(p + mark, bytes.size() - mark))
    {
        // The common case: drop the mark and fold each CR LF into LF, in
        // place, moving the runs between the CRs found by the library's scan.
        char* const data = &bytes[0];
        const char* const end = data + bytes.size();
        char* out = data;
        for (const char* from = data + mark; from < end;)
        {
            const char* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(end - from)));
            const char* runEnd = cr ? cr : end;
            std::memmove(out, from, size_t(runEnd - from));
            out += runEnd - from;
            if (!cr)
                break;
            if (cr + 1 == end || cr[1] != '\n')
                *out++ = '\r';
            from = cr + 1;
        }
        bytes.resize(size_t(out - data));
        return bytes;
    }
    std::string text;
    text.reserve(bytes.size() - mark + (bytes.size() - mark) / 4);
    CUtf8Out out(text);
    const size_t kept = Decode(p + mark, bytes.size() - mark, found, true, out);
    if (keptBytes)
        *keptBytes = kept;
    return text;
}

} // namespace

std::string DecodeTextToUtf8(std::string bytes, TextEncoding* encoding, size_t* keptBytes)
{
    size_t mark = 0;
    const TextEncoding found = DetectEncoding(bytes, &mark);
    if (encoding)
        *encoding = found;
    return DecodeFrom(std::move(bytes), mark, found, keptBytes);
}

std::string DecodeUtf8Piece(std::string bytes, size_t* keptBytes)
{
    return DecodeFrom(std::move(bytes), 0, TextEncoding::Utf8, keptBytes);
}

size_t Utf8PieceEnd(const char* bytes, size_t size)
{
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    size_t end = size;
    // The last lead byte among the last three, when its character is not
    // all there.
    for (size_t back = 1; back <= 3 && back <= size; ++back)
    {
        const unsigned char c = u[size - back];
        if ((c & 0xC0) == 0x80)
            continue;
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back)
            end = size - back;
        break;
    }
    if (end > 0 && u[end - 1] == '\r')
        --end;
    return end;
}

namespace
{

// Counts what CUtf8Out would write, and its lines.
class CShapeOut
{
public:
    explicit CShapeOut(CTextShape& shape) : m_shape(shape) {}
    void Put(uint32_t c)
    {
        const uint64_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        m_shape.bytes += size;
        if (c == '\n')
        {
            ++m_shape.lines;
            m_line = 0;
        }
        else
        {
            m_line += size;
            m_shape.longestLine = std::max(m_shape.longestLine, m_line);
        }
    }

private:
    CTextShape& m_shape;
    uint64_t m_line = 0;
};

} // namespace

CTextShape MeasureDecodedText(const std::string& bytes)
{
    CTextShape shape;
    size_t mark = 0;
    const TextEncoding found = DetectEncoding(bytes, &mark);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if ((found == TextEncoding::Utf8 || found == TextEncoding::Utf8Mark) &&
        IsPlainUtf8(p + mark, bytes.size() - mark))
    {
        // Made in place, and no longer than the bytes (CR LF folds to LF).
        const char* const end = bytes.data() + bytes.size();
        for (const char* line = bytes.data() + mark;;)
        {
            const char* lf =
                static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
            shape.longestLine = std::max<uint64_t>(shape.longestLine, (lf ? lf : end) - line);
            if (!lf)
                break;
            ++shape.lines;
            line = lf + 1;
        }
        shape.bytes = bytes.size() - mark;
        return shape;
    }
    CShapeOut out(shape);
    Decode(p + mark, bytes.size() - mark, found, true, out);
    return shape;
}

bool CanShowDecodedText(const std::string& bytes)
{
    const TextEncoding found = DetectEncoding(bytes);
    if (found == TextEncoding::Utf8 || found == TextEncoding::Utf8Mark)
    {
        // Each byte makes at most four (a stand-in) and the lines are where
        // the LF bytes are: a bound found at the speed of memchr, which
        // settles a text that fits or a huge one such as a file of NULs.
        CTextShape bound;
        const char* const end = bytes.data() + bytes.size();
        for (const char* line = bytes.data();;)
        {
            const char* lf =
                static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
            bound.longestLine = std::max<uint64_t>(bound.longestLine, 4 * uint64_t((lf ? lf : end) - line));
            if (!lf)
                break;
            ++bound.lines;
            line = lf + 1;
        }
        bound.bytes = 4 * uint64_t(bytes.size());
        if (CanShowText(bound))
            return true;
        CTextShape least = bound;
        least.bytes = bytes.size() / 4;
        least.longestLine = bound.longestLine / 16;
        if (!CanShowText(least))
            return false;
    }
    return CanShowText(MeasureDecodedText(bytes));
}

std::string KeepEveryByte(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte >= 0x80)
            AppendCodePointUtf8(out, kByteBase + byte);
        else
            out += c;
    }
    return out;
}

bool LoadTextFileUtf8(const wxString& path, std::string& text, wxString* error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error, LoadByteLimit()))
        return false;
    if (!CanShowDecodedText(bytes))
    {
        if (error)
            *error = "The text is too large for the memory left";
        return false;
    }
    text = DecodeTextToUtf8(std::move(bytes));
    return true;
}

void AppendEncodedUtf8(std::string& out, const char* utf8, size_t size, LineBreaks breaks)
{
    const char* end = utf8 + size;
    const bool widen = breaks == LineBreaks::CrLf;
    for (const char* p = utf8; p < end;)
    {
        // A line at a time: everything but its break and the stand-ins' lead
        // byte is copied as it is, found with the library's fast scans.
        const char* lineEnd =
            widen ? static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))) : nullptr;
        if (!lineEnd)
            lineEnd = end;
        while (p < lineEnd)
        {
            const char* lead = static_cast<const char*>(std::memchr(p, 0xF4, size_t(lineEnd - p)));
            if (!lead)
                lead = lineEnd;
            out.append(p, size_t(lead - p));
            p = lead;
            if (p == lineEnd)
                break;
            // F4 80 80..83 xx is U+100000..U+1000FF: the byte it stands for.
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            if (end - p >= 4 && u[1] == 0x80 && (u[2] & 0xFC) == 0x80)
            {
                out += static_cast<char>(((u[2] & 0x03) << 6) | (u[3] & 0x3F));
                p += 4;
            }
            else
            {
                out += *p;
                ++p;
            }
        }
        if (p < end)
        {
            out += "\r\n";
            ++p;
        }
    }
}

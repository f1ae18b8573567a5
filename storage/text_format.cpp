// The local document text format: decoding by byte-order mark, encoding as
// UTF-8 with CR LF, and whole-file load and save.
#include "storage/text_format.h"

#include <cstdint>
#include <vector>

#include "storage/atomic_file.h"

namespace
{

// Where undecodable bytes go: U+100000 + byte, as wxMBConvUTF8 does.
constexpr wchar_t kByteBase = 0x100000;
constexpr wchar_t kByteLast = 0x1000FF;

void AppendByte(std::wstring& out, unsigned char byte)
{
    out += static_cast<wchar_t>(kByteBase + byte);
}

// A decoded code point that the text cannot hold as itself: U+0000, which
// the text widget refuses, and the byte stand-ins, which encoding would turn
// into single bytes. Both are kept as the bytes of their UTF-8 form.
void AppendCodePoint(std::wstring& out, uint32_t cp)
{
    if (cp == 0)
        AppendByte(out, 0);
    else if (cp >= static_cast<uint32_t>(kByteBase) && cp <= static_cast<uint32_t>(kByteLast))
    {
        AppendByte(out, static_cast<unsigned char>(0xF0 | (cp >> 18)));
        AppendByte(out, static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
        AppendByte(out, static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        AppendByte(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
    else
        out += static_cast<wchar_t>(cp);
}

bool IsSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

std::wstring DecodeUTF16(const unsigned char* p, size_t size, bool bigEndian)
{
    auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
    };
    std::wstring out;
    out.reserve(size / 2 + 1);
    size_t i = 0;
    while (i + 1 < size)
    {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < size)
        {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 4;
                continue;
            }
        }
        if (IsSurrogate(u))
        {
            AppendByte(out, p[i]);
            AppendByte(out, p[i + 1]);
        }
        else
            AppendCodePoint(out, u);
        i += 2;
    }
    for (; i < size; ++i)
        AppendByte(out, p[i]);
    return out;
}

std::wstring DecodeUTF32(const unsigned char* p, size_t size, bool bigEndian)
{
    std::wstring out;
    out.reserve(size / 4 + 1);
    size_t i = 0;
    for (; i + 3 < size; i += 4)
    {
        const uint32_t u = bigEndian
            ? (uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3])
            : (uint32_t(p[i + 3]) << 24 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 1]) << 8 | p[i]);
        if (u > 0x10FFFF || IsSurrogate(u))
        {
            for (size_t k = 0; k < 4; ++k)
                AppendByte(out, p[i + k]);
        }
        else
            AppendCodePoint(out, u);
    }
    for (; i < size; ++i)
        AppendByte(out, p[i]);
    return out;
}

// Appends characters to a string through a small buffer, so that a large
// text is written once, straight into its final place.
class WideAppender
{
public:
    explicit WideAppender(wxString& out) : m_out(out) {}
    ~WideAppender() { Flush(); }
    WideAppender(const WideAppender&) = delete;
    WideAppender& operator=(const WideAppender&) = delete;

    void Put(wchar_t c)
    {
        if (m_count == kSize)
            Flush();
        m_buffer[m_count++] = c;
    }

private:
    void Flush()
    {
        m_out.append(m_buffer, m_count);
        m_count = 0;
    }

    static constexpr size_t kSize = 8192;
    wxString& m_out;
    wchar_t m_buffer[kSize];
    size_t m_count = 0;
};

// ASCII is copied as it is (a NUL becoming its byte stand-in, and with
// `foldCrLf` each CR LF becoming LF); only the runs of other bytes go through
// the converter. No UTF-8 sequence holds an ASCII byte, so decoding the runs
// apart gives what decoding the whole would, in a fraction of the time and
// memory on large files.
wxString DecodeUTF8(const char* p, size_t size, bool foldCrLf)
{
    const CLosslessUTF8Conv conv;
    wxString text;
    text.reserve(size);
    WideAppender out(text);
    std::vector<wchar_t> run;
    size_t i = 0;
    while (i < size)
    {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (byte == 0)
        {
            out.Put(kByteBase);
            ++i;
            continue;
        }
        if (byte < 0x80)
        {
            if (!(foldCrLf && byte == '\r' && i + 1 < size && p[i + 1] == '\n'))
                out.Put(static_cast<wchar_t>(byte));
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < size && static_cast<unsigned char>(p[end]) >= 0x80)
            ++end;
        const size_t len = conv.ToWChar(nullptr, 0, p + i, end - i);
        if (len == wxCONV_FAILED)
        {
            // Cannot happen with invalid bytes mapped; keep the bytes regardless.
            for (size_t k = i; k < end; ++k)
                out.Put(static_cast<wchar_t>(kByteBase + static_cast<unsigned char>(p[k])));
        }
        else
        {
            run.resize(len);
            conv.ToWChar(run.data(), len, p + i, end - i);
            for (wchar_t c : run)
                out.Put(c);
        }
        i = end;
    }
    return text;
}

void AppendUTF8(std::string& out, uint32_t c)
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
    else if (c >= static_cast<uint32_t>(kByteBase) && c <= static_cast<uint32_t>(kByteLast))
        out += static_cast<char>(c - kByteBase);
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

std::string Encode(const wxString& text, bool crlf)
{
    std::string out;
    out.reserve(text.length() + text.length() / 8);
    const wchar_t* chars = text.wc_str();
    for (size_t i = 0, n = text.length(); i < n; ++i)
    {
        const uint32_t c = static_cast<uint32_t>(chars[i]);
        if (crlf && c == '\n')
            out += "\r\n";
        else
            AppendUTF8(out, c);
    }
    return out;
}

} // namespace

size_t CLosslessUTF8Conv::ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                                  size_t srcLen) const
{
    const size_t len = wxMBConvUTF8::ToWChar(nullptr, 0, src, srcLen);
    if (len == wxCONV_FAILED)
        return wxCONV_FAILED;
    std::vector<wchar_t> raw(len);
    wxMBConvUTF8::ToWChar(raw.data(), len, src, srcLen);

    // Input that ends in a NUL is NUL-terminated by the toolkit's convention
    // (with or without a length); that NUL stays a NUL.
    const bool terminated =
        srcLen == wxNO_LEN || (srcLen > 0 && src[srcLen - 1] == '\0');
    const size_t body = terminated && len > 0 ? len - 1 : len;
    std::wstring out;
    out.reserve(len);
    for (size_t i = 0; i < body; ++i)
    {
        const uint32_t c = static_cast<uint32_t>(raw[i]);
        if (c == 0)
            AppendByte(out, 0);
        else if (IsSurrogate(c))
        {
            // An encoded surrogate (ED A0 80...): no character, so keep its bytes.
            AppendByte(out, static_cast<unsigned char>(0xE0 | (c >> 12)));
            AppendByte(out, static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            AppendByte(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
        else
            out += raw[i];
    }
    if (body < len)
        out += L'\0';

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
    struct Mark
    {
        const char* bytes;
        size_t length;
        TextEncoding encoding;
    };
    static const Mark marks[] = {
        {"\x00\x00\xFE\xFF", 4, TextEncoding::UTF32BE},
        {"\xFF\xFE\x00\x00", 4, TextEncoding::UTF32LE},
        {"\xFE\xFF", 2, TextEncoding::UTF16BE},
        {"\xFF\xFE", 2, TextEncoding::UTF16LE},
        {"\xEF\xBB\xBF", 3, TextEncoding::UTF8Mark},
    };
    for (const Mark& mark : marks)
    {
        if (starts(mark.bytes, mark.length))
        {
            if (markLength)
                *markLength = mark.length;
            return mark.encoding;
        }
    }
    if (markLength)
        *markLength = 0;
    return TextEncoding::UTF8;
}

wxString DecodeBytes(const std::string& bytes, TextEncoding* encoding)
{
    size_t mark = 0;
    const TextEncoding found = DetectEncoding(bytes, &mark);
    if (encoding)
        *encoding = found;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + mark;
    const size_t size = bytes.size() - mark;
    if (found == TextEncoding::UTF8 || found == TextEncoding::UTF8Mark)
        return DecodeUTF8(reinterpret_cast<const char*>(p), size, false);
    std::wstring text;
    switch (found)
    {
    case TextEncoding::UTF32BE:
    case TextEncoding::UTF32LE:
        text = DecodeUTF32(p, size, found == TextEncoding::UTF32BE);
        break;
    case TextEncoding::UTF16BE:
    case TextEncoding::UTF16LE:
        text = DecodeUTF16(p, size, found == TextEncoding::UTF16BE);
        break;
    case TextEncoding::UTF8:
    case TextEncoding::UTF8Mark:
        break;
    }
    return wxString(text.data(), text.size());
}

std::string EncodeBytes(const wxString& text)
{
    return Encode(text, false);
}

wxString DecodeText(const std::string& bytes, TextEncoding* encoding)
{
    size_t mark = 0;
    const TextEncoding found = DetectEncoding(bytes, &mark);
    if (found == TextEncoding::UTF8 || found == TextEncoding::UTF8Mark)
    {
        if (encoding)
            *encoding = found;
        // The common case in one pass.
        return DecodeUTF8(bytes.data() + mark, bytes.size() - mark, true);
    }
    wxString text = DecodeBytes(bytes, encoding);
    text.Replace("\r\n", "\n");
    return text;
}

namespace
{

// Strictly valid UTF-8 with nothing the lossless decoding would change: no
// NUL, no encoded surrogate and no character of the range that stands for bytes.
bool IsPlainUTF8(const unsigned char* p, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        const unsigned c = p[i];
        if (c < 0x80)
        {
            if (c == 0)
                return false;
            ++i;
            continue;
        }
        size_t len;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4;
        else
            return false;
        if (size - i < len)
            return false;
        uint32_t cp = c & (0x7Fu >> len);
        for (size_t k = 1; k < len; ++k)
        {
            const unsigned b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (len == 3 && (cp < 0x800 || IsSurrogate(cp)))
            return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF || (cp >= kByteBase && cp <= kByteBase + 0xFF)))
            return false;
        i += len;
    }
    return true;
}

} // namespace

std::string DecodeTextToUtf8(std::string bytes)
{
    size_t mark = 0;
    const TextEncoding found = DetectEncoding(bytes, &mark);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if ((found != TextEncoding::UTF8 && found != TextEncoding::UTF8Mark) ||
        !IsPlainUTF8(p + mark, bytes.size() - mark))
        return DecodeText(bytes).utf8_string();

    // Drop the mark and fold each CR LF into LF, in place.
    size_t out = 0;
    const size_t size = bytes.size();
    for (size_t i = mark; i < size; ++i)
    {
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            continue;
        bytes[out++] = bytes[i];
    }
    bytes.resize(out);
    return bytes;
}

bool LoadTextFileUtf8(const wxString& path, std::string& text, wxString* error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error))
        return false;
    text = DecodeTextToUtf8(std::move(bytes));
    return true;
}

std::string EncodeText(const wxString& text)
{
    return Encode(text, true);
}

bool SaveTextFile(const wxString& path, const wxString& text, wxString* error)
{
    const std::string bytes = EncodeText(text);
    return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

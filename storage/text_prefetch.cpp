// The command-line document's prefetch: one worker thread and its result.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/text_prefetch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "storage/atomic_file.h"
#include "storage/load_limit.h"
#include "storage/text_format.h"

namespace
{

// What identifies the file as it was read: a file replaced, rewritten or
// touched since does not match.
struct CFileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};

    bool operator==(const CFileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

bool Identify(const std::string& path, CFileIdentity& identity)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.changed = st.st_mtim;
    return true;
}

// The first piece is about a screenful's worth many times over; the rest
// comes in pieces large enough that reading them costs little more than one
// read of the whole.
constexpr size_t kFirstPieceBytes = 64 * 1024;
constexpr size_t kPieceBytes = 4 * 1024 * 1024;

// A later piece takes no more room than the file had left when it was
// measured, and a byte to see its end by: a small file's last piece is not a
// whole piece of zeros, which would also leave the allocator keeping that
// much of the heap for good. A file that grows meanwhile is read on in
// first-piece steps (its prefetch will not match it anyway).
size_t NextPieceBytes(size_t fileSize, size_t readSoFar)
{
    const size_t left = fileSize > readSoFar ? fileSize - readSoFar : 0;
    return std::min(kPieceBytes, std::max(left + 1, kFirstPieceBytes));
}

// Reads up to `size` more bytes onto `bytes`; false on a read error.
bool ReadMore(int fd, std::string& bytes, size_t size, bool* end)
{
    const size_t start = bytes.size();
    bytes.resize(start + size);
    size_t got = 0;
    while (got < size)
    {
        const ssize_t n = read(fd, &bytes[start + got], size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            bytes.resize(start);
            return false;
        }
        if (n == 0)
        {
            *end = true;
            break;
        }
        got += size_t(n);
    }
    bytes.resize(start + got);
    return true;
}

struct CPrefetch
{
    wxString path;
    std::string nativePath;
    std::thread worker;
    // The file as it was when the prefetch began.
    CFileIdentity identity;

    // Shared with the worker, under `lock`.
    std::mutex lock;
    std::condition_variable changed;
    std::string decoded; // decoded and not yet taken
    bool first = false;  // the first piece is in (or the end came first)
    bool ended = false;  // the worker is done: `read` says how
    bool read = false;   // the whole file was read and decoded, unchanged
    bool taken = false;  // a load shows the text as it comes: keep it all
    std::atomic<bool> cancelled{false};

    ~CPrefetch()
    {
        cancelled = true;
        if (worker.joinable())
            worker.join();
    }

    // What the text costs the editor so far: a load that can never be shown
    // ends as a load that reads the file itself would.
    CTextCost cost;

    // The file's size and what of it was published: room for the rest is
    // made at once, as growing a large string step by step holds two copies.
    size_t fileSize = 0;
    size_t published = 0;

    // What the mark named, and the bytes kept as stand-ins so far.
    TextEncoding named = TextEncoding::Utf8;
    size_t kept = 0;

    // A last piece waits for the end to be told, so a take never sees a
    // whole file as a first piece with a rest still to come.
    bool Publish(std::string piece, bool isFirst, bool isLast, size_t keptBytes)
    {
        cost.Add(piece.data(), piece.size());
        if (!cost.Fits())
            return false;
        std::lock_guard<std::mutex> hold(lock);
        if (decoded.empty())
        {
            if (isFirst)
                decoded = std::move(piece);
            else
            {
                const size_t left = fileSize - std::min(fileSize, published);
                ReserveWholeFileBuffer(decoded, std::max(piece.size(), left));
                decoded += piece;
            }
        }
        else
            decoded += piece;
        published += piece.size();
        kept += keptBytes;
        if (isLast)
            return true;
        first = first || isFirst;
        changed.notify_all();
        return true;
    }
    void End(bool whole)
    {
        std::lock_guard<std::mutex> hold(lock);
        first = true;
        ended = true;
        read = whole;
        changed.notify_all();
    }
    void Run();
};

void CPrefetch::Run()
{
    const int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return End(false);
    struct stat st;
    // A file more than the memory left can hold is the load's to refuse.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !CanStartLoad(uint64_t(st.st_size)) ||
        uint64_t(st.st_size) > LoadByteLimit())
    {
        close(fd);
        return End(false);
    }
    fileSize = size_t(st.st_size);
    std::string bytes;
    bool end = false;
    bool ok = ReadMore(fd, bytes, kFirstPieceBytes, &end);
    size_t readSoFar = bytes.size();
    size_t mark = 0;
    const TextEncoding encoding = ok ? DetectEncoding(bytes, &mark) : TextEncoding::Utf8;
    if (ok && encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf8Mark)
    {
        // Other encodings are rare and decoded whole.
        while (ok && !end && !cancelled)
            ok = ReadMore(fd, bytes, NextPieceBytes(fileSize, bytes.size()), &end) &&
                 bytes.size() <= LoadByteLimit();
        ok = ok && CanShowDecodedText(bytes);
        size_t keptBytes = 0;
        if (ok && !cancelled)
        {
            std::string decodedAll = DecodeTextToUtf8(std::move(bytes), &named, &keptBytes);
            ok = Publish(std::move(decodedAll), true, true, keptBytes);
        }
    }
    else
    {
        // Each piece up to where it may be cut; the bytes after go with the
        // next.
        bool isFirst = true;
        while (ok && !cancelled)
        {
            const size_t cut = end ? bytes.size() : Utf8PieceEnd(bytes.data(), bytes.size());
            std::string rest = bytes.substr(cut);
            bytes.resize(cut);
            size_t keptBytes = 0;
            std::string piece = isFirst ? DecodeTextToUtf8(std::move(bytes), &named, &keptBytes)
                                        : DecodeUtf8Piece(std::move(bytes), &keptBytes);
            ok = Publish(std::move(piece), isFirst, end, keptBytes);
            isFirst = false;
            bytes = std::move(rest);
            if (end || !ok)
                break;
            const size_t before = bytes.size();
            ok = ReadMore(fd, bytes, NextPieceBytes(fileSize, readSoFar), &end);
            readSoFar += bytes.size() - before;
        }
    }
    close(fd);
    CFileIdentity after;
    End(ok && !cancelled && Identify(nativePath, after) && after == identity);
}

// The window's thread alone starts, takes and drops prefetches.
std::unique_ptr<CPrefetch> s_prefetch;

} // namespace

void PrefetchTextFile(const wxString& path)
{
    s_prefetch.reset();
    auto prefetch = std::make_unique<CPrefetch>();
    prefetch->path = path;
    prefetch->nativePath = std::string(path.fn_str());
    // Only a regular file, and only the file as it is now: one changed
    // from here on, even before the thread reads it, is read again by the
    // load. A FIFO or a device is left to the load, which refuses it.
    if (!Identify(prefetch->nativePath, prefetch->identity))
        return;
    CPrefetch* p = prefetch.get();
    p->worker = std::thread([p] { p->Run(); });
    s_prefetch = std::move(prefetch);
}

bool TakePrefetchedStart(const wxString& path, CLoadedText& text)
{
    std::string& first = text.m_utf8;
    TextRest& rest = text.m_rest;
    // Taken or not, the prefetch is done with: a load of another file is no
    // reason to keep a whole file's text in memory.
    std::shared_ptr<CPrefetch> prefetch(s_prefetch.release());
    if (!prefetch || prefetch->path != path)
        return false;
    {
        std::unique_lock<std::mutex> hold(prefetch->lock);
        prefetch->changed.wait(hold, [&] { return prefetch->first; });
        if (prefetch->ended && !prefetch->read)
            return false;
        first = std::move(prefetch->decoded);
        prefetch->decoded.clear();
        text.m_encoding = prefetch->named;
        text.m_keptBytes = prefetch->kept;
        // A small file is in whole with its first piece, if it is still the
        // file that was read.
        if (prefetch->ended)
        {
            CFileIdentity now;
            rest = nullptr;
            return Identify(prefetch->nativePath, now) && now == prefetch->identity;
        }
    }
    rest = [prefetch](std::string& text, bool wait) {
        std::unique_lock<std::mutex> hold(prefetch->lock);
        if (wait)
            prefetch->changed.wait(
                hold, [&] { return prefetch->ended || !prefetch->decoded.empty(); });
        if (prefetch->ended && !prefetch->read)
        {
            hold.unlock();
            // Changed or unreadable since the first piece: the whole file
            // again, from the start, as a load of its own would read it.
            std::string whole;
            if (!LoadTextFileUtf8(prefetch->path, whole))
                return MoreText::Failed;
            text = std::move(whole);
            return MoreText::Anew;
        }
        // Handed over, not copied: the reading runs far ahead of the fill.
        if (text.empty())
            text.swap(prefetch->decoded);
        else
            text += prefetch->decoded;
        prefetch->decoded.clear();
        return prefetch->ended ? MoreText::Done : MoreText::Some;
    };
    return true;
}

void DropPrefetchedText()
{
    s_prefetch.reset();
}

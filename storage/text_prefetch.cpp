// The command-line document's prefetch: one worker thread and its result.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/text_prefetch.h"

#include <sys/stat.h>

#include <memory>
#include <thread>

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

struct CPrefetch
{
    wxString path;
    std::string nativePath;
    std::thread worker;
    // The file as it was when the prefetch began.
    CFileIdentity identity;
    // Written by the worker, read after joining it.
    std::string text;
    bool read = false;

    ~CPrefetch()
    {
        if (worker.joinable())
            worker.join();
    }
};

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
    p->worker = std::thread([p] {
        std::string text;
        if (!LoadTextFileUtf8(wxString(p->nativePath.c_str(), *wxConvFileName), text))
            return;
        CFileIdentity after;
        if (!Identify(p->nativePath, after) || !(after == p->identity))
            return;
        p->text = std::move(text);
        p->read = true;
    });
    s_prefetch = std::move(prefetch);
}

bool TakePrefetchedText(const wxString& path, std::string& text)
{
    std::unique_ptr<CPrefetch> prefetch = std::move(s_prefetch);
    if (!prefetch || prefetch->path != path)
        return false;
    if (prefetch->worker.joinable())
        prefetch->worker.join();
    CFileIdentity now;
    if (!prefetch->read || !Identify(prefetch->nativePath, now) || !(now == prefetch->identity))
        return false;
    text = std::move(prefetch->text);
    return true;
}

void DropPrefetchedText()
{
    s_prefetch.reset();
}

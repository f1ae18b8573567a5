// Recovery sets on disk: a folder per running editor, locked with flock so
// that the lock goes with the process however it ends.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/recovery_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "storage/atomic_file.h"

namespace
{

const char* const kMagic = "Scribbix recovery 1\n";

std::string Native(const wxString& path)
{
    return std::string(path.fn_str());
}

void AppendField(std::string& out, const char* name, const std::string& value)
{
    out += name;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

bool ReadField(const std::string& in, size_t& at, const char* name, std::string& value)
{
    const std::string head = std::string(name) + ' ';
    if (in.compare(at, head.size(), head) != 0)
        return false;
    at += head.size();
    const size_t eol = in.find('\n', at);
    if (eol == std::string::npos || eol == at || eol - at > 19)
        return false;
    size_t size = 0;
    for (size_t i = at; i < eol; ++i)
    {
        if (in[i] < '0' || in[i] > '9')
            return false;
        size = size * 10 + size_t(in[i] - '0');
    }
    at = eol + 1;
    if (in.size() - at < size + 1 || in[at + size] != '\n')
        return false;
    value.assign(in, at, size);
    at += size + 1;
    return true;
}

// Writes the file whole under a temporary name and renames it into place:
// a kill or a power cut leaves the old file or the new one, never a mix.
bool WritePrivateFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();)
    {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            at += size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveSet(const std::string& folder)
{
    for (const std::string& name : Entries(folder))
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

bool MakePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && chmod(path.c_str(), 0700) == 0;
}

} // namespace

wxString RecoveryFolder()
{
    wxString state;
    if (!wxGetEnv("XDG_STATE_HOME", &state) || state.empty() || !wxIsAbsolutePath(state))
        state = wxGetHomeDir() + "/.local/state";
    return state + "/Scribbix";
}

std::string FormatRecoveryFile(const CRecoveredDocument& document)
{
    std::string out = kMagic;
    AppendField(out, "location", document.m_location.utf8_string());
    AppendField(out, "label", document.m_label.utf8_string());
    AppendField(out, "breaks", document.m_breaks == LineBreaks::Lf ? "lf" : "crlf");
    AppendField(out, "text", document.m_bytes);
    return out;
}

bool ParseRecoveryFile(const std::string& bytes, CRecoveredDocument& document)
{
    if (bytes.compare(0, std::strlen(kMagic), kMagic) != 0)
        return false;
    size_t at = std::strlen(kMagic);
    std::string location, label, breaks;
    if (!ReadField(bytes, at, "location", location) || !ReadField(bytes, at, "label", label) ||
        !ReadField(bytes, at, "breaks", breaks) || !ReadField(bytes, at, "text", document.m_bytes) ||
        at != bytes.size())
        return false;
    document.m_location = wxString::FromUTF8(location);
    document.m_label = wxString::FromUTF8(label);
    document.m_breaks = breaks == "lf" ? LineBreaks::Lf : LineBreaks::CrLf;
    return true;
}

CRecoverySet::~CRecoverySet()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Left as it is: an editor that did not close its set ended abnormally
    // as far as the next start can tell; the lock goes with the descriptor.
    if (m_lock >= 0)
        close(m_lock);
}

bool CRecoverySet::Open(const wxString& folder)
{
    m_root = folder;
    const std::string root = Native(folder);
    // The state folder's parents as the desktop makes them; ours private.
    wxFileName::Mkdir(wxFileName(folder).GetPath(), 0700, wxPATH_MKDIR_FULL);
    if (!MakePrivateFolder(root))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string set = root + "/set-" + std::to_string(getpid()) + "-" +
                                std::to_string(attempt);
        if (mkdir(set.c_str(), 0700) != 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const int fd = open((set + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (fd >= 0)
                close(fd);
            rmdir(set.c_str());
            return false;
        }
        m_lock = fd;
        m_set = wxString(set.c_str(), *wxConvFileName);
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    return false;
}

std::vector<CRecoveredDocument> CRecoverySet::TakeAbandoned()
{
    std::vector<CRecoveredDocument> found;
    if (m_lock < 0)
        return found;
    const std::string root = Native(m_root);
    const std::string own = Native(m_set);
    int taken = 0;
    for (const std::string& name : Entries(root))
    {
        const std::string set = root + "/" + name;
        if (name.compare(0, 4, "set-") != 0 || set == own)
            continue;
        // A lock that can be had is held by no running editor. A set
        // without one is being made by an editor starting right now.
        const int fd = open((set + "/lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            close(fd);
            continue;
        }
        for (const std::string& file : Entries(set))
        {
            if (file.size() < 4 || file.compare(file.size() - 4, 4, ".doc") != 0)
                continue;
            std::string bytes;
            CRecoveredDocument document;
            if (!ReadWholeFile(wxString((set + "/" + file).c_str(), *wxConvFileName), bytes) ||
                !ParseRecoveryFile(bytes, document))
                continue;
            document.m_file = "taken-" + std::to_string(++taken) + ".doc";
            if (rename((set + "/" + file).c_str(), (own + "/" + document.m_file).c_str()) == 0)
                found.push_back(std::move(document));
        }
        RemoveSet(set);
        close(fd);
    }
    return found;
}

std::string CRecoverySet::FileOf(int id) const
{
    const auto adopted = m_files.find(id);
    return Native(m_set) + "/" +
           (adopted != m_files.end() ? adopted->second : "doc-" + std::to_string(id) + ".doc");
}

void CRecoverySet::Keep(int id, const wxString& location, const wxString& label,
                        LineBreaks breaks, std::string utf8)
{
    CJob job;
    job.id = id;
    job.document.m_location = location;
    job.document.m_label = label;
    job.document.m_breaks = breaks;
    job.document.m_file = FileOf(id);
    job.utf8 = std::move(utf8);
    Post(std::move(job));
}

void CRecoverySet::Adopt(int id, const std::string& file)
{
    m_files[id] = file;
}

void CRecoverySet::Drop(int id)
{
    CJob job;
    job.id = id;
    job.remove = true;
    job.document.m_file = FileOf(id);
    m_files.erase(id);
    Post(std::move(job));
}

void CRecoverySet::Close()
{
    if (m_lock < 0)
        return;
    Flush();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    RemoveSet(Native(m_set));
    close(m_lock);
    m_lock = -1;
}

void CRecoverySet::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return (m_jobs.empty() && !m_busy) || !m_thread.joinable(); });
}

void CRecoverySet::Post(CJob job)
{
    if (m_lock < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A newer state of the same document makes a waiting one pointless.
        m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(),
                                    [&](const CJob& each) { return each.id == job.id; }),
                     m_jobs.end());
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void CRecoverySet::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            break;
        CJob job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        if (job.remove)
            unlink(job.document.m_file.c_str());
        else
        {
            AppendEncodedUtf8(job.document.m_bytes, job.utf8.data(), job.utf8.size(),
                              job.document.m_breaks);
            std::string().swap(job.utf8);
            WritePrivateFile(job.document.m_file, FormatRecoveryFile(job.document));
        }
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}

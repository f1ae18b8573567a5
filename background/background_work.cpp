// The threads of background work, owned here and joined, and the hand-over
// of their results to the window thread.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "background/background_work.h"

#include <map>
#include <thread>

#include <wx/app.h>
#include <wx/tracker.h>
#include <wx/window.h>

namespace
{

// One piece of work between its start and its hand-over. It watches the
// window: when the window is destroyed, `then` goes at once.
class CPendingWork : public wxTrackerNode
{
public:
    CPendingWork(wxWindow* window, std::function<void()> then)
        : m_window(window), m_then(std::move(then))
    {
        if (m_window)
            m_window->AddNode(this);
    }
    ~CPendingWork() override
    {
        if (m_window)
            m_window->RemoveNode(this);
        if (m_thread.joinable())
            m_thread.join();
    }
    CPendingWork(const CPendingWork&) = delete;
    CPendingWork& operator=(const CPendingWork&) = delete;

    void OnObjectDestroy() override
    {
        m_window = nullptr;
        m_then = nullptr;
    }

    // The window thread's part, once the work is done: runs `then` when the
    // window is still there and not on its way out.
    void HandOver()
    {
        m_thread.join();
        if (!m_window || !m_then || m_window->IsBeingDeleted() ||
            wxTheApp->IsScheduledForDestruction(m_window))
            return;
        m_then();
    }

    std::thread m_thread;

private:
    wxWindow* m_window;
    std::function<void()> m_then;
};

// Touched on the window thread only; a worker knows nothing but its number.
std::map<int, std::unique_ptr<CPendingWork>> s_pending;
int s_nextWork = 1;

void HandOver(int id)
{
    const auto found = s_pending.find(id);
    if (found == s_pending.end())
        return; // dropped at shut-down
    std::unique_ptr<CPendingWork> work = std::move(found->second);
    s_pending.erase(found);
    work->HandOver();
}

} // namespace

void RunInBackground(wxWindow* window, std::function<void()> work, std::function<void()> then)
{
    const int id = s_nextWork++;
    auto pending = std::make_unique<CPendingWork>(window, std::move(then));
    pending->m_thread = std::thread([id, work = std::move(work)] {
        work();
        // Queued for the window thread; the application outlives every
        // thread, which JoinBackgroundWork waits for.
        wxTheApp->CallAfter([id] { HandOver(id); });
    });
    s_pending.emplace(id, std::move(pending));
}

bool IsBackgroundWorkPending()
{
    return !s_pending.empty();
}

void JoinBackgroundWork()
{
    // Each entry joins its thread as it goes; the hand-overs the threads
    // queued find nothing.
    s_pending.clear();
}

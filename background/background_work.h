// Running work off the window thread and coming back to the window with its
// result, without a thread that outlives the program or a result that lands
// on a window that has closed.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <utility>

class wxWindow;

// Runs `work` on a thread of its own, then `then` on the window thread while
// `window` is still there. When the window goes first, `then` is destroyed
// unrun as the window goes (whatever it holds, a busy notice say, goes with
// it) and the work's result is dropped when the work ends.
void RunInBackground(wxWindow* window, std::function<void()> work, std::function<void()> then);

// The same with a result: `then` receives what `work` returned.
template <typename Work, typename Then>
void RunInBackground(wxWindow* window, Work work, Then then)
{
    using Result = decltype(work());
    auto result = std::make_shared<Result>();
    RunInBackground(
        window, std::function<void()>([work = std::move(work), result]() mutable { *result = work(); }),
        std::function<void()>([then = std::move(then), result]() mutable { then(std::move(*result)); }));
}

// Whether some work is still running, or its result still to be handed over.
bool IsBackgroundWorkPending();

// Waits for every thread still running and drops their results (at
// shut-down, before the toolkit goes).
void JoinBackgroundWork();

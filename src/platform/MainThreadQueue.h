#pragma once

#include "platform/Event.h"

#include <cstddef>
#include <mutex>
#include <vector>

// Work handed to the main thread by other threads (the analytics readiness check, ad network
// callbacks). Post() may be called from any thread; the frame loop calls RunPending() once a
// frame on the main thread.
class MainThreadQueue {
  public:
    // The queue the frame loop runs; it outlives every other static object, so a late
    // callback of a worker thread during shutdown still finds it.
    static MainThreadQueue& Get();

    void Post(Action action);
    // Runs, in posting order, what was posted before the call. Actions posted while it runs
    // (also by the actions themselves) wait for the next call.
    void RunPending();
    [[nodiscard]] std::size_t PendingCount() const;

  private:
    mutable std::mutex mutex;
    std::vector<Action> pending;
};

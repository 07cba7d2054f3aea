/*
 * Collects actions under a mutex and runs them in batches. RunPending swaps the list out and
 * unlocks before running it, so an action may itself call Post without deadlock.
 */
#include "platform/MainThreadQueue.h"

MainThreadQueue& MainThreadQueue::Get() {
    static auto* queue = new MainThreadQueue;
    return *queue;
}

void MainThreadQueue::Post(Action action) {
    if (!action) return;
    std::lock_guard lock(mutex);
    pending.push_back(std::move(action));
}

void MainThreadQueue::RunPending() {
    std::vector<Action> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(pending);
    }
    for (auto& action : batch)
        action();
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex);
    return pending.size();
}

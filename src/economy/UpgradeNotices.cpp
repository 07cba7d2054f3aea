/*
 * Shows the notice at once on the map, and otherwise wraps it in a step for later.
 */
#include "economy/UpgradeNotices.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"

void UpgradeNotices::Announce(const UpgradeNotice& notice) {
    const bool mapShowing = MapShowing ? MapShowing() : SceneManager::Get().ActiveScene() == 0;
    if (mapShowing) {
        if (Show) Show(notice, nullptr);
        return;
    }
    if (!QueueAtMapStart) {
        Log::Info("upgrade notice not queued: " + notice.captionKey);
        return;
    }
    // The step keeps its own copy of the notice, and without Show it still runs its continuation.
    QueueAtMapStart([notice](Action continuation) {
        if (Show)
            Show(notice, std::move(continuation));
        else if (continuation)
            continuation();
    });
}

#pragma once

#include "platform/Event.h"

#include <functional>
#include <string>
#include <vector>

// The popup of a finished upgrade: caption and description keys and the description's values.
struct UpgradeNotice {
    std::string captionKey;
    std::string descriptionKey;
    std::vector<std::string> args;
};

// How the economy tells the player that an upgrade finished: at once when the map is showing,
// else queued for when the map next starts. The interface wires the three hooks (the popup and
// the GUI manager's map-start queue live above the economy).
class UpgradeNotices {
  public:
    using Step = std::function<void(Action continuation)>;

    static void Announce(const UpgradeNotice& notice);

    // Whether the map scene is the one showing; absent: scene 0 is the active one.
    static inline std::function<bool()> MapShowing;
    // Opens the popup; `closed` runs when it goes.
    static inline std::function<void(const UpgradeNotice& notice, Action closed)> Show;
    // Adds a step to the map-start queue.
    static inline std::function<void(Step step)> QueueAtMapStart;
};

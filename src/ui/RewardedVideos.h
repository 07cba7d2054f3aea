#pragma once

#include "platform/Event.h"

#include <memory>
#include <string>

struct ActionReply;
class Booster;
class Location;
class Plant;
class Tool;

// The game's rewarded videos. Each asks the ad controller for a video by its tag, turns the music
// off while it plays, sends the video's analytics events, and grants the reward through the
// owner's operation once the player watched it. Without a video, the notice "Rewarded ad not
// loaded" shows for 2 s.
class RewardedVideos {
  public:
    static constexpr float FailureNoticeTime = 2;
    static constexpr int AdsContracts = 5;

    // The running storage upgrade is shortened.
    static void StorageUpgrade();
    // The running upgrade of the plant is shortened.
    static void PlantUpgrade(Plant& plant);
    // The running upgrade of the tool is shortened.
    static void ToolUpgrade(const std::shared_ptr<Tool>& tool);
    // The current tool (or, without one, the tool of the play) gains 5 force; `repaired` runs after.
    static void ToolRepair(Action repaired);
    // Up to AdsContracts new contracts for the location, as many as its free slots allow.
    static void ContractsUpdate(Location& location);
    // `count` lives; the confirmation names the item.
    static void Life(int count, const std::string& itemName);
    // `count` boosters of the kind join the stock; `granted` runs after.
    static void BoosterGift(Booster& booster, int count, Action granted);

    // The top message of an economy action, in the current language; nothing without one.
    static void ShowReply(const ActionReply& reply);
    // The reward of a granted repair video.
    static void RepairCurrentTool();
};

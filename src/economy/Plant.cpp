/*
 * Runs a plant's queue of blocks against the wall clock, stores it, and hands finished pieces to
 * the storage. On start the blocked flag, level and queue are read back, and blocks that finished
 * in the meantime are delivered at once. Each frame update advances one current block; its
 * completion event leads to SendToStorage, which delivers the piece and drops the block, and
 * PlanFinishTimes chains the start times of those behind it. Buying and upgrading go through
 * Wallet and the shared upgrade object. Level must be set before the queue is loaded, since speed
 * decides how long the queue may take.
 */
#include "economy/Plant.h"

#include "economy/EconomyStatistics.h"
#include "economy/Storage.h"
#include "economy/StoredRecord.h"
#include "economy/Wallet.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "player/MatchPlayer.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <chrono>

namespace {
using Seconds = std::chrono::duration<double>;

// The queue is saved this often while it processes.
constexpr float saveEverySeconds = 10;
} // namespace

Plant::Plant(PlantSettings s) : Node("Plant_" + std::to_string(s.id)), settings(std::move(s)) {
    // Matches the authored default before start, so SetBlocked writes to the store only when the
    // stored state differs.
    blocked = settings.initialBlocked;
}

Plant::~Plant() = default;

// Plant 7 gives "plant_7_level" for "level". An empty field gives the bare prefix "plant_7_",
// which the upgrade object receives for its own keys.
std::string Plant::SaveKey(std::string_view field) const {
    return "plant_" + std::to_string(settings.id) + "_" + std::string(field);
}

void Plant::start() {
    queue.clear();
    const std::string blockedKey = SaveKey("blocked");
    bool stored = settings.initialBlocked;
    if (Prefs().HasKey(blockedKey)) {
        // The fallback -1 is neither valid value, so anything unreadable keeps the authored
        // default and is logged.
        const int value = Prefs().GetInt(blockedKey, -1);
        if (value == 0 || value == 1)
            stored = value == 1;
        else
            Log::Error(blockedKey + ": " + std::to_string(value) + " is neither 0 nor 1, read as " +
                       (stored ? "1" : "0"));
    }
    SetBlocked(stored);
    Log::Info(PlantNameKey() + " ;isblocked : " + (blocked ? "True" : "False"));
    upgrade.Init(*this, SaveKey(""),
                 {[this](bool forced) { SetNextLevel(forced); },
                  [this] {
                      return UpgradeNotice{"plant_upgrade_done_title",
                                           "plant_upgrade_done_description",
                                           {PlantNameKey(), std::to_string(level + 1)}};
                  }});
    // Gives the first update a recent instant to measure its delta from.
    lastFrame = Clock().Now();
    // A blocked plant loads neither level nor queue, and SaveQueue skips it too, so its stored
    // queue is not overwritten.
    if (blocked) return;
    const std::string levelKey = SaveKey("level");
    const int storedLevel = Prefs().GetInt(levelKey, 0);
    if (storedLevel < 0 || storedLevel > MaxLevel())
        Log::Error(levelKey + ": " + std::to_string(storedLevel) + " is not in 0.." +
                   std::to_string(MaxLevel()) + ", held to that range");
    // SetLevel clamps the value, so an out-of-range record ends at the nearest valid level.
    SetLevel(storedLevel);
    LoadQueue();
    Prefs().DeleteKey(SaveKey("notifid"));
}

void Plant::onDestroy() {
    SaveQueue();
    // Only clears the selection if it is this plant; another plant's selection survives.
    if (CurrPlant.lock().get() == this) CurrPlant.reset();
}

const ProcessingBlockData* Plant::GetSupportedDataByInput(int inputID) const {
    // With several rules for one input, the first in authored order wins.
    for (const auto& rule : settings.processingSupport)
        if (rule.inputID == inputID) return &rule;
    return nullptr;
}

const ProcessingBlockData* Plant::GetSupportedDataByOutput(int outputID) const {
    for (const auto& rule : settings.processingSupport)
        if (rule.outputID == outputID) return &rule;
    return nullptr;
}

float Plant::Speed() const {
    const PlantLevel* row = GetLevelData(level);
    // Without a row for the level, speed is 0 here and the queue length below is 0, so AddToQueue
    // accepts nothing.
    return row ? row->speed : 0;
}

int Plant::MaxQueueLength() const {
    const PlantLevel* row = GetLevelData(level);
    return row ? row->maxQueueLength : 0;
}

int Plant::MaxLevel() const {
    return UpgradeCycle::MaxLevel(settings.levels);
}

int Plant::GetUnBlockDiffLevel() const {
    return settings.levels.empty() ? 0 : settings.levels.front().playerLevel;
}

bool Plant::BlockedByLevel() const {
    auto* player = MatchPlayer::Instance();
    // Without a player the level counts as 0, so a plant that needs more stays locked.
    return (player ? player->DiffLevel() : 0) < NeededPlayerLevel();
}

const PlantLevel* Plant::GetLevelData(int l) const {
    return LevelRow(settings.levels, l);
}

int Plant::GetUpdatePrice() const {
    return UpgradeCycle::UpdatePrice(settings.levels, level);
}

void Plant::SetBlocked(bool b) {
    // No write and no event when nothing changes.
    if (b == blocked) return;
    blocked = b;
    Prefs().SetInt(SaveKey("blocked"), blocked ? 1 : 0);
    ChangeBlockedStateEvent.Raise(blocked);
}

void Plant::SetLevel(int l) {
    Log::Info("set level " + std::to_string(l));
    l = std::clamp(l, 0, MaxLevel());
    if (l == level) return;
    level = l;
    // Stored before the events, so listeners see the new level both in memory and in the store.
    Prefs().SetInt(SaveKey("level"), level);
    ChangeSpeedEvent.Raise(Speed());
    ChangeQueueEvent.Raise(QueueLength(), MaxQueueLength());
    ChangeLevelEvent.Raise(level, MaxLevel());
}

void Plant::SetNextLevel(bool forced) {
    if (level < MaxLevel()) SetLevel(level + 1);
    if (auto* analytics = AnalyticsManager::Instance())
        analytics->EventPlantLevelUp(settings.id, level, forced);
}

void Plant::StartUpdateLevel() {
    // The row of the next level holds the duration of getting there; without one the upgrade gets
    // 0 seconds.
    const PlantLevel* next = GetLevelData(level + 1);
    upgrade.Start(next ? next->updateTimeToNextLevel : 0);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventPlantStartUpgrade(settings.id);
}

void Plant::Connect(const std::shared_ptr<ProcessedBlock>& block) {
    // The listener holds the plant weakly: the plant owns the block, so a strong pointer would
    // form a cycle and keep both alive.
    std::weak_ptr<Plant> self = SharedAs<Plant>();
    block->CompleteProcessEvent.AddListener([self](ProcessedBlock& done) {
        if (auto plant = LockAlive(self)) plant->SendToStorage(done);
    });
}

// Rebuilds the queue entry by entry. A bad entry is reported and the others still load; the
// original text is handed to KeepUnreadableRecord whenever a fault is found.
void Plant::LoadQueue() {
    const std::string key = SaveKey("progress");
    const std::string text = Prefs().GetString(key);
    Log::Info(text);
    if (text.empty()) {
        if (Prefs().HasKey(key)) Log::Error(key + ": an empty text, the queue starts empty");
        return;
    }
    const auto j = ParseJson(text);
    const Json* list = j && j->is_object() ? JsonArray(*j, "list") : nullptr;
    if (!list || !list->is_array()) {
        KeepUnreadableRecord(key, text, "not a readable queue; the queue starts empty");
        return;
    }
    bool changed = false;
    std::string faults;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const Json* b = entry.is_object() ? JsonObject(entry, "block") : nullptr;
        const auto kind = b ? JsonInt(*b, "id") : std::nullopt;
        std::string fault;
        // A missing id or a kind without a rule passes null; FromJson then reports through fault
        // and may return no block.
        auto block = ProcessedBlock::FromJson(entry, kind ? GetSupportedDataByInput(*kind) : nullptr, fault);
        if (!fault.empty())
            faults += (faults.empty() ? "" : "; ") + ("block " + std::to_string(i) + ": " + fault);
        if (!block) {
            changed = true;
            continue;
        }
        // When there is no storage the delivery fails, and the block stays in the queue instead of
        // being lost.
        if (block->complete || block->IsTimePassed()) {
            // Delivered now, and the queue is saved below, so a restart cannot deliver it again.
            if (Deliver(block->procBlockData.outputID)) {
                changed = true;
                continue;
            }
        }
        Connect(block);
        queue.push_back(std::move(block));
    }
    if (!faults.empty())
        KeepUnreadableRecord(key, text, faults + (queue.empty() ? "" : "; the rest is kept"));
    // Runs once the whole queue is known, because it compares the last planned end with the sum of
    // all processing times.
    ReplanIfClockWentBack();
    if (changed) SaveQueue();
}

// Detects a clock set back while the game was closed: a plan cannot reach further ahead than the
// queue takes in total, nor may its first unfinished block start in the future.
void Plant::ReplanIfClockWentBack() {
    const float s = Speed();
    if (queue.empty() || s <= 0) return;
    double length = 0;
    // Three blocks of 60 s at speed 2 need 90 s, so a last end 91 s ahead still passes and one 500
    // s ahead is planned again.
    for (const auto& b : queue)
        length += b->procBlockData.fullProcessingTime / s;
    const WallTime now = Clock().Now();
    const auto& last = queue.back();
    if (!last->HasPlan()) return;
    const double ahead = std::chrono::duration_cast<Seconds>(last->PlannedEnd() - now).count();
    const auto first = FirstNotComplete();
    const double startsIn = first && first->HasPlan()
                                ? std::chrono::duration_cast<Seconds>(first->PlannedStart() - now).count()
                                : 0;
    // A second of slack: planned instants are whole seconds.
    if (ahead <= length + 1 && startsIn <= 1) return;
    Log::Error(SaveKey("progress") + ": planned " + NumberText(ahead) + " s ahead for a queue of " +
               NumberText(length) + " s, starting in " + NumberText(startsIn) +
               " s (the clock went back); planned again from now");
    // Old plans are cleared first because PlanFinishTimes leaves blocks that have started as they
    // are.
    for (const auto& b : queue)
        b->ClearPlan();
    PlanFinishTimes(0);
    SaveQueue();
}

void Plant::SaveQueue() {
    if (blocked) return;
    Json items = Json::array();
    for (const auto& b : queue)
        items.push_back(b->ToJson());
    Json j = Json::object();
    j["list"] = std::move(items);
    Prefs().SetString(SaveKey("progress"), DumpJson(j));
}

bool Plant::Deliver(int outputID) {
    auto* storage = Storage::Instance();
    // Checked before anything is booked, so a failed delivery leaves no statistics entry and
    // raises no event.
    if (!storage) {
        Log::Error(ToString() + ": no storage to deliver " + std::to_string(outputID) +
                   " to; the block waits");
        return false;
    }
    storage->AddGarbageItem(outputID, true);
    if (auto* stats = EconomyStats()) stats->AddRecycledItems(ObjectsSetData(outputID, 1));
    DeliveredEvent.Raise(outputID);
    return true;
}

void Plant::AddToQueue(const ObjectsSetData& block) {
    const ProcessingBlockData* rule = GetSupportedDataByInput(block.id);
    Log::Info("AddToQueue : " + std::to_string(block.id));
    Log::Info("output: " + std::to_string(rule ? rule->outputID : 0) +
              " ;quelength: " + std::to_string(QueueLength()) + "/" + std::to_string(MaxQueueLength()));
    // A kind without a rule, a blocked plant or a full queue changes nothing; the caller gets no
    // result, so it must check beforehand.
    if (rule && !blocked && QueueLength() < MaxQueueLength()) {
        auto b = std::make_shared<ProcessedBlock>(block, *rule);
        Connect(b);
        queue.push_back(std::move(b));
        // Planned before it is saved: a kill before the next save must not lose the time it waits.
        PlanFinishTimes(0);
        ChangeQueueEvent.Raise(QueueLength(), MaxQueueLength());
        SaveQueue();
    }
    Log::Info(" New quelength: " + std::to_string(QueueLength()) + "/" + std::to_string(MaxQueueLength()));
}

// Delivers first and removes afterwards, so a failed delivery keeps the block queued. The caller
// must hold its own shared pointer, as update and ForceProcess do, since the erase may drop the
// last other one.
bool Plant::SendToStorage(ProcessedBlock& block) {
    // Forgets the running block, so the next planning or frame picks the first unfinished one.
    current.reset();
    Log::Info("send to storage");
    if (!Deliver(block.procBlockData.outputID)) return false;
    std::erase_if(queue, [&](const auto& b) { return b.get() == &block; });
    ChangeQueueEvent.Raise(QueueLength(), MaxQueueLength());
    SaveQueue();
    return true;
}

void Plant::RemoveFromQueue(const ProcessedBlock& block) {
    auto it = std::find_if(queue.begin(), queue.end(), [&](const auto& b) { return b.get() == &block; });
    if (it == queue.end()) return;
    current.reset();
    Log::Info("remove");
    // This copy keeps the block alive after the erase: its input pieces are still to go back to
    // the storage, and the reference passed in may point to it.
    const auto removed = *it;
    queue.erase(it);
    if (auto* storage = Storage::Instance()) storage->AddGarbageItems(removed->block, true);
    // Blocks that have not started move up into the gap.
    PlanFinishTimes(0);
    ChangeQueueEvent.Raise(QueueLength(), MaxQueueLength());
    SaveQueue();
}

void Plant::ForceProcess() {
    while (!queue.empty()) {
        auto first = queue.front();
        // Stops at a failed delivery; the block is still at the front, so going on would loop
        // forever.
        if (!SendToStorage(*first)) return;
    }
}

std::shared_ptr<ProcessedBlock> Plant::FirstNotComplete() const {
    for (const auto& b : queue)
        if (!b->complete) return b;
    return nullptr;
}

void Plant::KeepPlansAfterClockWentBack(WallTime::duration jump) {
    Log::Info(SaveKey("progress") + ": the clock went back " +
              NumberText(std::chrono::duration_cast<Seconds>(jump).count()) +
              " s; every block keeps the time it had left");
    // Every unfinished plan moves by the same amount, so the order and the gaps stay. With the
    // clock set from 12:00 to 11:00, an end at 12:10 becomes 11:10.
    for (const auto& b : queue)
        if (!b->complete) b->ShiftPlan(-jump);
    // Saved at once, so a restart does not read the old, later instants.
    SaveQueue();
}

void Plant::update() {
    const WallTime now = Clock().Now();
    // Compared before lastFrame is overwritten. Steps back of up to a second are left alone, and
    // the delta below is then clamped to 0.
    if (now + std::chrono::seconds(1) < lastFrame && !blocked) KeepPlansAfterClockWentBack(lastFrame - now);
    const double delta = std::max(0.0, std::chrono::duration_cast<Seconds>(now - lastFrame).count());
    lastFrame = now;
    if (blocked) return;
    if (!current || current->complete) {
        // The frame that picks a block does not advance it; processing begins with the next
        // frame's delta.
        current = FirstNotComplete();
        return;
    }
    // Held: its completion delivers it and takes it out of the queue.
    const auto block = current;
    block->Update(delta, Speed());
    saveStopwatch += Time::deltaTime();
    // Limits how often the progress is written; changes to the queue are saved on their own.
    if (saveStopwatch > saveEverySeconds) {
        saveStopwatch = 0;
        SaveQueue();
    }
    // Called after the block's update, which may have finished it, so the next block is planned in
    // the same frame.
    PlanFinishTimes(delta);
    TrackLastFinish();
}

// Gives start times to the first unfinished block and to those behind it that have not started.
// Repeated calls are harmless to blocks already running.
void Plant::PlanFinishTimes(double delta) {
    if (queue.empty()) return;
    current = FirstNotComplete();
    if (!current) return;
    const float s = Speed();
    const WallTime now = Clock().Now();
    // Starts the block delta seconds ago, at the previous frame, so a frame of 0.5 s that finished
    // its predecessor counts as half a second for it.
    if (!current->IsStarted())
        current->SetTimes(now - std::chrono::duration_cast<WallTime::duration>(Seconds(delta)), s);
    const ProcessedBlock* before = nullptr;
    for (const auto& b : queue) {
        // before stays null until the current block is reached. With the first of three blocks
        // complete, the second is current and the third starts at the second's planned end.
        if (before && !b->complete && !b->IsStarted()) b->SetTimes(before->PlannedEnd(), s);
        if (b == current || before) before = b.get();
    }
}

void Plant::TrackLastFinish() {
    if (queue.empty() || !queue.back()->HasPlan()) return;
    const WallTime end = queue.back()->PlannedEnd();
    // Writes to the store only when the planned end of the queue moves, not on each frame.
    if (lastPlannedFinish == end) return;
    // No system notification is scheduled: the id is always 0.
    if (notificationRemembered) Prefs().DeleteKey(SaveKey("notifid"));
    lastPlannedFinish = end;
    Prefs().SetInt(SaveKey("notifid"), 0);
    notificationRemembered = true;
}

ActionReply Plant::Buy() {
    if (!blocked) return ActionReply::Refused({});
    const PlantLevel* row = GetLevelData(level);
    const int coins = row ? row->coins : 0;
    const int parts = row ? row->parts : 0;
    const bool levelLacking = BlockedByLevel();
    // The level message appears only when the price could be paid; otherwise Wallet::Pay gets the
    // flag and forms the reply. Levels count from 0 but are shown from 1, so a needed level of 4
    // reads as 5.
    if (levelLacking && Wallet::CanPay(coins, parts))
        return ActionReply::Refused("plant_upgrade_player_level_requirement",
                                    {std::to_string(NeededPlayerLevel() + 1)});
    auto paid = Wallet::Pay(coins, parts, levelLacking);
    // Nothing is unlocked or reported to analytics until the payment is done.
    if (!paid.done) return paid;
    SetBlocked(false);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventPlantBuy(settings.id);
    return paid;
}

ActionReply Plant::PayAndStartUpgrade() {
    const PlantLevel* next = GetLevelData(level + 1);
    // Without a next row the plant is at its top level; this and a blocked plant are refused with
    // an empty message.
    if (blocked || !next) return ActionReply::Refused({});
    auto* player = MatchPlayer::Instance();
    const bool levelLacking = (player ? player->DiffLevel() : 0) < next->playerLevel;
    // The level the row asks for gates the upgrade as it gates the purchase.
    if (levelLacking && Wallet::CanPay(next->coins, next->parts))
        return ActionReply::Refused("plant_upgrade_player_level_requirement",
                                    {std::to_string(next->playerLevel + 1)});
    // Starting is passed as a callback, so payment and start stay together in the upgrade object.
    return upgrade.PayAndStart(
        next, [this] { StartUpdateLevel(); }, levelLacking);
}

ActionReply Plant::PayAndForceUpgrade() {
    return upgrade.PayAndForce(GetUpdatePrice());
}

ActionReply Plant::ApplyUpgradeVideoReward() {
    return upgrade.ApplyVideoReward(Wallet::AdsMinusTime());
}

ActionReply Plant::ForceProcessing() {
    // The front block must have started, so an idle queue is refused before any diamonds are asked
    // for.
    if (queue.empty() || !queue.front()->IsStarted()) return ActionReply::Refused({});
    // One fixed price covers the whole queue, however many blocks it holds.
    auto paid = Wallet::PayDiamonds(settings.forceProcessingPrice);
    if (paid.done) ForceProcess();
    return paid;
}

/*
 * Keeps the player's garbage and the storage level in one stored record, and limits what comes in
 * by volume. Collected pieces enter through AddPieces; they leave in whole blocks through
 * GetBlock, which selling, recycling into a plant's queue and utilizing share. Each change to the
 * contents or the level is announced and saved at once. awake loads the record and start gathers
 * the plants and sets up the upgrade timer; until the record is loaded, adding and removing do
 * nothing.
 */
#include "economy/Storage.h"

#include "economy/EconomyStatistics.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/StoredRecord.h"
#include "economy/Wallet.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "player/MatchPlayer.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <climits>

namespace {
const std::string storageKey(Storage::fileName);
} // namespace

// Empty text gives a default record without a fault, as for a new game. Otherwise whatever can be
// read is kept, and each part that cannot is added to `faults`, separated by semicolons.
StorageData StorageData::FromJsonText(std::string_view text, std::string& faults) {
    StorageData data;
    if (text.empty()) return data;
    const auto j = ParseJson(text);
    if (!j || !j->is_object()) {
        faults = "not a readable record; the storage starts empty at level 0";
        return data;
    }
    auto note = [&](const std::string& what) { faults += (faults.empty() ? "" : "; ") + what; };
    // A missing level is accepted silently; only one that is present but not a whole number is
    // noted.
    if (j->contains("level")) {
        if (auto level = JsonInt(*j, "level"))
            data.level = *level;
        else
            note("level is not a whole number, read as 0");
    }
    if (!j->contains("garbage")) {
        note("no garbage in it, the storage holds nothing");
        return data;
    }
    const Json* garbage = JsonObject(*j, "garbage");
    const Json* list = garbage ? JsonArray(*garbage, "list") : nullptr;
    if (!list || !list->is_array()) {
        note("garbage is not a list of pieces");
        return data;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        const auto id = item.is_object() ? JsonInt(item, "id") : std::nullopt;
        const Json* count = id && item.contains("count") ? &item["count"] : nullptr;
        // One bad entry is skipped and the others still load, so a single damaged kind does not
        // empty the storage.
        if (!count || !count->is_number() || !AsFloat(*count).has_value()) {
            note("garbage entry " + std::to_string(i) + " is unreadable and left out");
            continue;
        }
        // Reading through double lets fractions and huge values be brought into int range: 2.5
        // becomes 2, -3 becomes 0 and 3000000000 becomes 2147483647, each with a note.
        const double value = count->get<double>();
        const int held = static_cast<int>(std::clamp<double>(value, 0, INT_MAX));
        if (static_cast<double>(held) != value)
            note("garbage " + std::to_string(*id) + " count " + NumberText(value) + " read as " +
                 std::to_string(held));
        data.garbage.AddById(*id, held);
    }
    return data;
}

std::string StorageData::ToJsonText() const {
    Json j = Json::object();
    j["level"] = level;
    j["garbage"] = garbage.ToJson();
    return DumpJson(j);
}

Storage::Storage(std::vector<StorageLevel> l) : Node("Storage"), levels(std::move(l)) {}

Storage::~Storage() = default;

// An instance that cannot register destroys itself before Load. Its storageData stays empty, so
// its Save writes nothing and cannot overwrite the record of the registered storage.
void Storage::awake() {
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    Load();
}

// Plants are searched under the AllPlants branch, or under the storage itself when that branch is
// gone. The list is built once here, so a plant added to the scene later is not found by the
// lookups below.
void Storage::start() {
    Node* branch = AllPlants.lock().get();
    if (!branch) branch = this;
    plants.clear();
    for (auto* p : branch->FindAll<Plant>())
        plants.push_back(std::static_pointer_cast<Plant>(p->shared_from_this()));
    // The first callback raises the level and the second builds the finished notice. Levels count
    // from 0 while the notice shows Level() + 1, so level 0 reads as 1.
    upgrade.Init(*this, timerName,
                 {[this](bool forced) { SetNextLevel(forced); },
                  [this] {
                      return UpgradeNotice{"storage_volume_upgrade_done_title",
                                           "storage_volume_upgrade_done_description",
                                           {std::to_string(Level() + 1)}};
                  }});
}

void Storage::onDestroy() {
    UnregisterInstance();
}

void Storage::Load() {
    // The catalogue's kinds first, in catalogue order: the storage window pairs them by position.
    ObjectSetCollection fresh;
    if (auto* catalogue = GarbageSettings::Instance())
        for (const auto& item : catalogue->garbageItems)
            fresh.AddById(item.ID, 0);
    Log::Info("load storage data");
    const std::string text = Prefs().GetString(storageKey);
    std::string faults;
    StorageData data = StorageData::FromJsonText(text, faults);
    // A key that exists with empty text is a fault, unlike a key that was never written, which
    // simply means a new storage.
    if (text.empty() && Prefs().HasKey(storageKey))
        faults = "an empty text; the storage starts empty at level 0";
    // The level picks the row that gives the volume, so it is held within the table: with a
    // MaxLevel of 5, a stored 9 is read as 5.
    if (data.level < 0 || data.level > MaxLevel()) {
        const int held = std::clamp(data.level, 0, MaxLevel());
        faults += (faults.empty() ? "" : "; ") + std::string("level ") + std::to_string(data.level) +
                  " read as " + std::to_string(held);
        data.level = held;
    }
    // The original text is handed over here, before any later Save can replace it under the same
    // key.
    if (!faults.empty()) KeepUnreadableRecord(storageKey, text, faults);
    // Stored counts are added onto the zero entries made from the catalogue, which keeps the
    // catalogue order whatever order the record had.
    fresh.AddCollection(data.garbage);
    data.garbage = std::move(fresh);
    // Set before Changed(), so whatever reacts to the change reads the loaded contents.
    storageData = std::move(data);
    Changed();
}

void Storage::Save() {
    if (!storageData) return;
    Prefs().SetString(storageKey, storageData->ToJsonText());
    Log::Info("save storage data");
}

void Storage::AddGarbage(const ObjectSetCollection& collected, bool overflow) {
    if (debug) Log::Info("add garbage to storage : " + collected.ToString());
    // A copy: adding to the storage's own collection must not walk a list that grows.
    const ObjectSetCollection pieces = collected;
    for (const auto& entry : pieces.ObjectsList())
        AddGarbageItems(*entry, overflow);
}

void Storage::AddGarbageItems(const ObjectsSetData& oSD, bool overflow) {
    if (debug) Log::Info("try to add garbage to storage : " + oSD.ToString());
    AddPieces(oSD.id, oSD.count, overflow);
}

void Storage::AddGarbageItem(int id, bool overflow) {
    AddPieces(id, 1, overflow);
}

// The pieces go in one by one as long as there is room; once one is dropped the rest would be
// too, so they are dropped together, and with overflow they all go in at once. Either way one
// notice and one save: a stored count of millions must not mean millions of saves.
void Storage::AddPieces(int id, int count, bool overflow) {
    // Parts, residues, kinds not in the catalogue and counts of 0 or less are ignored without a
    // notice or a save.
    if (!storageData || count <= 0 || id == GarbageItem::PartsID || GarbageItem::IsResidue(id)) return;
    const GarbageItem* item = GarbageSettings::Find(id);
    if (!item) return;
    int fitted = 0;
    // The free volume is worked out anew for each piece, and a piece needs more room than its own
    // volume. With 2.0 free and pieces of 0.5, three go in; at 0.5 left the fourth does not.
    while (fitted < count && GetFreeVolume() > item->GetElementVolume()) {
        storageData->garbage.AddById(id, 1);
        ++fitted;
    }
    if (debug && fitted > 0)
        Log::Info("add garbage to storage : " + std::to_string(id) + " x" + std::to_string(fitted));
    // Only the remainder is added here: of 10 pieces with 3 fitted, the other 7 go in past the
    // limit, and the free volume can become negative.
    if (fitted < count && overflow) {
        storageData->garbage.AddById(id, count - fitted);
        if (debug)
            Log::Info("add garbage to storage (overflow) : " + std::to_string(id) + " x" +
                      std::to_string(count - fitted));
    } else if (fitted < count && debug) {
        Log::Info("freeVolume: " + NumberText(GetFreeVolume()) + " ;item utilize : " + std::to_string(id) +
                  " x" + std::to_string(count - fitted));
    }
    // When every piece was dropped the contents are the same, so only the volume is announced
    // again.
    if (fitted > 0 || overflow) Changed();
    RaiseVolume();
    Save();
    if (debug) Log::Info("GetOccupiedVolume(): " + NumberText(GetOccupiedVolume()));
}

// The contents change first, then the notices go out, then the save, so handlers read the new
// counts.
void Storage::Remove(int id, int count) {
    if (!storageData) return;
    storageData->garbage.RemoveById(id, count);
    Changed();
    RaiseVolume();
    Save();
}

// Takes the pieces out of the storage rather than just looking, so callers make their other checks
// first. With 10 pieces per block and 25 held, it returns 10 and leaves 15; with fewer than 10
// held it returns nothing and changes nothing.
std::optional<ObjectsSetData> Storage::GetBlock(int id) {
    const GarbageItem* item = GarbageSettings::Find(id);
    if (!storageData || !item || !storageData->GetById(id)) return std::nullopt;
    const int pieces = item->PiecesPerBlock();
    if (CountById(id) < pieces) return std::nullopt;
    Remove(id, pieces);
    return ObjectsSetData(id, pieces);
}

void Storage::RaiseVolume() {
    ChangeVolumeEvent.Raise(GetOccupiedVolume(), GetFullVolume());
}

// A kind missing from the catalogue has no known volume and counts as 0.
float Storage::VolumeById(int id) const {
    const GarbageItem* item = GarbageSettings::Find(id);
    return item ? item->GetVolumeForCount(CountById(id)) : 0;
}

// An id listed twice is counted twice.
float Storage::VolumeForIds(std::span<const int> ids) const {
    float sum = 0;
    for (int id : ids)
        sum += VolumeById(id);
    return sum;
}

float Storage::GetOccupiedVolume() const {
    auto* catalogue = GarbageSettings::Instance();
    return storageData && catalogue ? catalogue->VolumeOf(storageData->garbage) : 0;
}

// Negative after an overflow: 120 occupied of 100 gives -20, and further pieces then fit only by
// overflow. Without a loaded record it is 0.
float Storage::GetFreeVolume() const {
    return storageData ? GetFullVolume() - GetOccupiedVolume() : 0;
}

// Without a row for the current level the default volume applies, so an empty level table still
// gives a usable storage.
float Storage::GetFullVolume() const {
    const StorageLevel* row = GetLevelData(Level());
    return row ? row->volume : defaultVolume;
}

int Storage::CountById(int id) const {
    return storageData ? storageData->garbage.CountByID(id) : 0;
}

// The first plant in list order that takes the kind wins, even if it is blocked or its queue is
// full; Recycle checks both afterwards.
Plant* Storage::GetPlantForInputItem(int inputID) const {
    for (auto* p : Plants())
        if (p->SupportInput(inputID)) return p;
    return nullptr;
}

Plant* Storage::GetPlantForOutputItem(int outputID) const {
    for (auto* p : Plants())
        if (p->SupportOutput(outputID)) return p;
    return nullptr;
}

// Plants that are no longer alive are left out on each call. The result holds plain pointers that
// do not keep a plant alive, so it is meant for immediate use and not for storing.
std::vector<Plant*> Storage::Plants() const {
    std::vector<Plant*> alive;
    for (const auto& w : plants)
        if (auto p = LockAlive(w)) alive.push_back(p.get());
    return alive;
}

const StorageLevel* Storage::GetLevelData(int level) const {
    return LevelRow(levels, level);
}

// The duration stands in the row of the level being reached: at level 2 it is read from row 3.
// Without a next row it is 0.
void Storage::StartUpdateLevel() {
    const StorageLevel* next = GetLevelData(Level() + 1);
    upgrade.Start(next ? next->updateTimeToNextLevel : 0);
}

int Storage::GetUpdatePrice() const {
    return UpgradeCycle::UpdatePrice(levels, Level());
}

void Storage::SetNextLevel(bool forced) {
    if (storageData && !levels.empty() && Level() < MaxLevel()) {
        ++storageData->level;
        // The garbage is unchanged, but the new level's row changes the full volume, so volume
        // listeners need the notice too.
        RaiseVolume();
        ChangeLevelEvent.Raise(Level(), MaxLevel());
    }
    Save();
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventStorageLevelUp(Level(), forced);
}

// The price is paid once for the whole block, not per piece. Coins are added only after GetBlock
// has taken the pieces out, so a refused sale changes neither side.
ActionReply Storage::Sell(int id) {
    const GarbageItem* item = GarbageSettings::Find(id);
    if (!item || !item->CanSell()) return ActionReply::Refused({});
    auto block = GetBlock(id);
    if (!block)
        return ActionReply::Refused("storage_need_min_volume_for_sold", {NumberText(item->GetBlockVolume())});
    if (auto* player = MatchPlayer::Instance()) player->AddCoins(item->GetPrice());
    if (auto* stats = EconomyStats()) stats->AddSelledItems(*block, item->GetPrice());
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventSellTrash(id);
    return ActionReply::Done("storage_sold", {item->NameKey()});
}

ActionReply Storage::Recycle(int id) {
    const GarbageItem* item = GarbageSettings::Find(id);
    if (!item || !item->CanSell()) return ActionReply::Refused({});
    Plant* plant = GetPlantForInputItem(id);
    // No plant for the kind and too little garbage for one block get the same reply.
    if (!plant || item->GetBlocksCount(CountById(id)) <= 0)
        return ActionReply::Refused("storage_need_min_volume_for_recycling",
                                    {NumberText(item->GetBlockVolume())});
    // Blocked and full plants are turned away before GetBlock takes the pieces, because AddToQueue
    // changes nothing for such a plant and the block would be lost.
    if (plant->Blocked()) return ActionReply::Refused("plant_not_installed", {plant->PlantNameKey()});
    if (plant->QueueLength() >= plant->MaxQueueLength())
        return ActionReply::Refused("plant_queue_full_title", {plant->PlantNameKey()});
    // From here the block has left the storage and must reach the queue; a refusal at this point
    // means nothing was taken.
    auto block = GetBlock(id);
    if (!block)
        return ActionReply::Refused("storage_need_min_volume_for_recycling",
                                    {NumberText(item->GetBlockVolume())});
    plant->AddToQueue(*block);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventSendToRecycleTrash(id);
    return ActionReply::Done("storage_element_send_to", {item->NameKey(), plant->PlantNameKey()});
}

// Follows the steps of Sell, but for kinds that allow utilizing, and the block is counted as
// utilized instead of sold.
ActionReply Storage::Utilize(int id) {
    const GarbageItem* item = GarbageSettings::Find(id);
    if (!item || !item->CanUtilize()) return ActionReply::Refused({});
    auto block = GetBlock(id);
    if (!block)
        return ActionReply::Refused("storage_need_min_volume_for_utilize",
                                    {NumberText(item->GetBlockVolume())});
    // A payment: the coins stop at 0, whatever the player had.
    if (auto* player = MatchPlayer::Instance()) player->AddCoins(item->GetPrice());
    if (auto* stats = EconomyStats()) stats->AddUtilizedItems(*block, item->GetPrice());
    return ActionReply::Done("storage_element_utilized", {item->NameKey()});
}

// The row of the next level goes in for the payment and may be null when there is none. Starting
// the timer is passed as a callback, so the payment step decides whether it runs.
ActionReply Storage::PayAndStartUpgrade() {
    return upgrade.PayAndStart(GetLevelData(Level() + 1), [this] { StartUpdateLevel(); });
}

ActionReply Storage::PayAndForceUpgrade() {
    return upgrade.PayAndForce(GetUpdatePrice());
}

ActionReply Storage::ApplyUpgradeVideoReward() {
    return upgrade.ApplyVideoReward(Wallet::AdsMinusTime());
}

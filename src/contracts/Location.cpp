/*
 * Keeps one location's contracts, from drawing and storing them to launching play and settling the
 * finished ones. A stored list of ids names the records; a state or started event of a contract
 * saves that list and loads it again, which replaces the contract objects. Code that goes on after
 * such an event therefore has to find its contract again by id. The timer and three-star results
 * add contracts up to the row's maximum, and the Economy callbacks supply tool and storage, each
 * checked before use.
 */
#include "contracts/Location.h"

#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/UpdateTimer.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/StoredValue.h"
#include "platform/services/LocalizationService.h"
#include "player/GameStatistic.h"
#include "player/MatchPlayer.h"
#include "services/AdsControl.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {
int PlayerLevel() {
    auto* p = MatchPlayer::Instance();
    return p ? p->DiffLevel() : 0;
}

// The text "3;;5;" gives 3, an empty piece and 5.
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ';'))
        pieces.push_back(piece);
    // The empty piece after the last ";" reads an absent record and is skipped like one.
    return pieces;
}
} // namespace

Location::Location(LocationSettings settings)
    : Node("Location_" + std::to_string(settings.locNumber)), locNumber(settings.locNumber),
      plantsIDs(std::move(settings.plantsIDs)), difficulty(std::move(settings.difficulty)) {}

Location::~Location() = default;

void Location::start() {
    SetBlocked(PlayerLevel() < difficulty.GetUnlockedLevel());
    Log::Info("Location " + std::to_string(locNumber) + " started, blocked " + (blocked ? "True" : "False"));
    // The subscription comes before the early return below, so a location that starts blocked can
    // still open when the player's level rises.
    if (auto* p = MatchPlayer::Instance())
        levelConnection = p->ChangeDiffLevelEvent.Subscribe([this](int, int newLevel) {
            if (blocked && newLevel >= difficulty.GetUnlockedLevel()) SetBlocked(false);
        });
    if (blocked) return;
    LoadTool();
    LoadContracts();
    // The flag is read before it is set, so only the very first start fills the list. Later starts
    // leave free places to the timer and to bonuses.
    const bool wasStarted = StoredFlag(StartedKey(), false);
    Prefs().SetInt(StartedKey(), 1);
    InitTimer();
    if (!wasStarted) AddAllContracts();
}

// The handlers capture this, so their connections have to end with the node.
void Location::onDestroy() {
    contractConnections.clear();
    levelConnection.Reset();
    timerConnection.Reset();
}

// An unchanged value neither saves nor raises the event. Opening the location makes its tool and
// timer here, since start() stopped before that part for a blocked one.
void Location::SetBlocked(bool newBlocked) {
    if (newBlocked == blocked) return;
    blocked = newBlocked;
    if (SaveData) Prefs().SetInt(StateKey(), blocked ? 1 : 0);
    if (!blocked) {
        LoadTool();
        InitTimer();
    }
    ChangeBlockedStateEvent.Raise(blocked);
}

void Location::LoadTool() {
    if (Economy.LoadTool) tool = Economy.LoadTool(*this, static_cast<int>(locNumber), SaveData);
}

void Location::InitTimer() {
    if (!cUT) {
        cUT = Node::Create<UpdateTimer>(this, "ContractsTimer");
        // Subscribed before Init and StartTimer, so that an event raised from either already has
        // its handler.
        timerConnection = cUT->TimePassedEvent.Subscribe(
            [this](int period, int passed) { ContractsTimePassed(period, passed); });
    }
    // Both SetBlocked and start() can come here in one run; a timer already at work must not begin
    // again.
    if (cUT->IsWork) return;
    cUT->Init(Prefix(), difficulty.GetContractsUpdTime());
    if (!UpdateTimer::Exist(Prefix())) cUT->StartTimer(difficulty.GetContractsUpdTime());
}

// With a period of 100, 350 passed seconds or other units make 3 contracts, or 2 if the row allows
// only 2. A period of zero makes none, which also avoids the division.
void Location::ContractsTimePassed(int period, int passed) {
    // No more than the location holds: a clock moved on by years would otherwise spin here.
    const int n = std::min(period > 0 ? passed / period : 0, difficulty.GetMaxContractsCount());
    for (int i = 0; i < n; ++i)
        AddSingleContract();
    if (cUT) cUT->StartTimer(difficulty.GetContractsUpdTime());
}

void Location::Subscribe(const std::shared_ptr<Contract>& c) {
    contractConnections.push_back(
        c->ChangeStateEvent.Subscribe([this](Contract&) { ContractStateChanged(); }));
    // The handler is held by the contract's own event; a shared pointer captured in it would keep
    // the contract alive through itself.
    std::weak_ptr<Contract> weak = c;
    contractConnections.push_back(c->AvailableClickEvent.Subscribe([this, weak](Contract&) {
        if (auto held = weak.lock()) AvailableClickEventHandler(held);
    }));
    contractConnections.push_back(
        c->ChangeStartedStateEvent.Subscribe([this](Contract&) { ContractStartedChanged(); }));
}

// Rebuilds the list with new objects read from the store, so pointers taken earlier no longer
// belong to it. A record that is missing, does not parse or has no usable map is left out without
// being deleted. An empty id list returns early, without raising the change event.
void Location::LoadContracts() {
    // The contracts being replaced stay alive until this load is over: a handler of one of them
    // may be what called it.
    const auto previous = std::move(availableContracts);
    availableContracts.clear();
    contractConnections.clear();
    const std::string ids = Prefs().GetString(ContractsKey());
    if (ids.empty()) return;
    int bonus = 0;
    for (const auto& piece : SplitIds(ids)) {
        if (piece.empty()) continue;
        const std::string key = Prefix() + piece + ".dat";
        if (piece.find_first_not_of("0123456789") != std::string::npos) {
            Log::Error(ContractsKey() + ": " + StoredTextShown(piece) + " is no contract id, left out");
            continue;
        }
        const std::string text = Prefs().GetString(key);
        if (text.empty()) {
            Log::Error(ContractsKey() + " lists " + piece + " but " + key + " holds no record; left out");
            continue;
        }
        auto c = Contract::FromJsonText(text);
        if (!c) {
            Log::Error("contract record " + key + " does not parse; it is kept and left out");
            continue;
        }
        // Moves are saved with the board they led to: moves without a board are a damaged record.
        if (c->completeMoves > 0 && c->gridState.empty())
            Log::Error(key + ": " + std::to_string(c->completeMoves) +
                       " moves made but no board; the contract goes on from a new board");
        if (!c->CheckMap()) {
            Log::Info("contract lost, ID :" + std::to_string(c->id));
            continue;
        }
        // Later saves write under this name, so it is set to the key the record was read from
        // before anything is done with the contract.
        c->fileName = key;
        switch (c->state) {
        case ContractState::Available:
            Subscribe(c);
            availableContracts.push_back(c);
            break;
        case ContractState::Done:
            SettleDone(*c, bonus);
            break;
        case ContractState::Refused:
            c->Delete();
            break;
        }
    }
    // Runs even with a bonus of 0, because it also saves the list: the ids of settled, refused and
    // unreadable records leave the stored text here.
    AdsAddContracts(bonus);
    ContractsChangedEvent.Raise();
}

// The garbage and the statistics are taken from the contract before its record is deleted. Three
// stars earn one extra contract, counted in bonus and drawn only after the whole list is read.
// CurrentContract is compared by id because the contract that was played is a different object
// from the one just loaded.
void Location::SettleDone(Contract& c, int& bonus) {
    Log::Info("delete complete contract: " + std::to_string(c.id));
    if (Economy.AddGarbage) Economy.AddGarbage(c.collected);
    if (c.GetStars() == 3) ++bonus;
    if (auto* stats = GameStatistic::Instance()) stats->AddCompletedContract(c.ToJson());
    c.Delete();
    if (CurrentContract && CurrentContract->id == c.id) CurrentContract.reset();
}

// Contracts 4 and 7 are stored as "4;7;". Refused ones are dropped from the text, while done ones
// stay in it so that the next load can settle them.
void Location::SaveContracts() {
    std::string ids;
    for (const auto& c : availableContracts) {
        if (c->state == ContractState::Refused) continue;
        c->SaveContract();
        ids += std::to_string(c->id) + ";";
    }
    Prefs().SetString(ContractsKey(), ids);
}

// A count of zero or less draws nothing but still saves the list; callers pass such counts when
// the location is full.
void Location::SpawnContracts(int count) {
    for (int i = 0; i < count; ++i) {
        // A counter that went back must not reuse the key of a record still stored.
        int id = GetNextContractId();
        while (Prefs().HasKey(ContractKey(id)))
            id = GetNextContractId();
        // Contract 1 is the first one a new profile is offered.
        auto c = difficulty.CreateContract(id, ContractKey(id), id == 1);
        Subscribe(c);
        availableContracts.push_back(c);
    }
    SaveContracts();
}

// A location that may hold 3 contracts and has 1 gets 2 more.
void Location::AddAllContracts() {
    SpawnContracts(difficulty.GetMaxContractsCount() - static_cast<int>(availableContracts.size()));
    ContractsChangedEvent.Raise();
}

void Location::AddSingleContract() {
    if (static_cast<int>(availableContracts.size()) < difficulty.GetMaxContractsCount()) SpawnContracts(1);
    ContractsChangedEvent.Raise();
}

// With num 3 and one free place, one contract is added and the rest of the bonus lapses.
void Location::AdsAddContracts(int num) {
    SpawnContracts(
        std::min(num, difficulty.GetMaxContractsCount() - static_cast<int>(availableContracts.size())));
    ContractsChangedEvent.Raise();
}

void Location::RefreshAllContracts() {
    // The id is taken from the list itself, so each pass removes an entry and the loop ends.
    while (!availableContracts.empty())
        DeleteContract(availableContracts.front()->id);
    AddAllContracts();
}

void Location::DeleteContract(int id) {
    auto it = std::find_if(availableContracts.begin(), availableContracts.end(),
                           [id](const auto& c) { return c->id == id; });
    if (it == availableContracts.end()) return;
    // Holds the contract past the erase, which may drop the list's reference before Delete is
    // called.
    const auto c = *it;
    availableContracts.erase(it);
    c->Delete();
    if (CurrentContract == c) CurrentContract.reset();
    SaveContracts();
}

void Location::DeleteAvailableContract(int pos) {
    if (pos >= 0 && pos < static_cast<int>(availableContracts.size()))
        DeleteContract(availableContracts[static_cast<std::size_t>(pos)]->id);
}

// The new number is stored before it is returned, so a number is not handed out twice even if no
// contract comes of it. After the largest int the count goes on from 1, and SpawnContracts steps
// over ids that still have a record.
int Location::GetNextContractId() {
    // A damaged stored value restarts the numbering rather than overflowing it.
    const int last = StoredInt(LastContractIdKey, 0, 0, std::numeric_limits<int>::max());
    const int next = last == std::numeric_limits<int>::max() ? 1 : last + 1;
    Prefs().SetInt(LastContractIdKey, next);
    return next;
}

std::shared_ptr<Contract> Location::FindContract(int id) const {
    for (const auto& c : availableContracts)
        if (c->id == id) return c;
    return nullptr;
}

std::shared_ptr<Contract> Location::GetStarted() const {
    for (const auto& c : availableContracts)
        if (c->isStarted) return c;
    return nullptr;
}

// The order is the contract chosen in the description, then a started one, then the first that is
// not done. The choice counts only while that very object is in the list, so a reload, which makes
// new objects, voids it.
std::shared_ptr<Contract> Location::GetContractForceStart() const {
    if (auto selected = selectedContract.lock())
        if (std::find(availableContracts.begin(), availableContracts.end(), selected) !=
            availableContracts.end())
            return selected;
    if (auto s = GetStarted()) return s;
    for (const auto& c : availableContracts)
        if (c->state != ContractState::Done) return c;
    return nullptr;
}

bool Location::EnableWarning(const Contract& c) const {
    const auto s = GetStarted();
    return s && s->id != c.id;
}

void Location::ForceStartContract(const std::shared_ptr<Contract>& c) {
    if (!c || c->state == ContractState::Done) return;
    selectedContract.reset();
    Match3LoadEventHandler(c);
}

void Location::Match3LoadEventHandler(const std::shared_ptr<Contract>& c) {
    // Without the AllStartedContracts callback only this location's started contract is known. Its
    // entry may be null, which the loop skips.
    const auto started =
        AllStartedContracts ? AllStartedContracts() : std::vector<std::shared_ptr<Contract>>{GetStarted()};
    for (const auto& other : started) {
        // Starting one contract clears the progress of the others in play, while the contract
        // being resumed keeps its own.
        if (!other || other->id == c->id) continue;
        Log::Info("havestarted: " + std::to_string(other->id));
        other->CleanProgress();
    }
    // A cleared contract of this list was reloaded: play this list's record of `c`.
    const auto held = FindContract(c->id) ? FindContract(c->id) : c;
    Log::Info("load m3");
    CurrentContract = held;
    CurrentTool = tool;
    if (Economy.MakeCurrent) Economy.MakeCurrent(tool);
    if (tool)
        Log::Info("tool: " + Prefix() + std::to_string(tool->Force()) + " / " +
                  std::to_string(tool->MaxForce()));
    if (auto* p = MatchPlayer::Instance()) p->SetHardMode(HardMode::Easy);
    // Only a fresh contract resets the tool; a resumed one keeps the force it had left. This has
    // to come before LaunchPlay, which marks the contract as started.
    if (!held->isStarted && tool && Economy.ResetTool) Economy.ResetTool(*tool);
    // Without a FreeVolume callback the free volume equals the need, so no warning appears.
    const float free = Economy.FreeVolume ? Economy.FreeVolume() : held->GetMaxVolume();
    if (free < held->GetMaxVolume() && Windows.ShowStorageWarning) {
        // The window can outlive the location, so it holds the location weakly but the contract
        // strongly. Declining does nothing more: the progress of other contracts has already been
        // cleared and CurrentContract stays set.
        std::weak_ptr<Location> self = std::static_pointer_cast<Location>(shared_from_this());
        Windows.ShowStorageWarning(
            [self, held] {
                if (auto l = self.lock()) l->LaunchPlay(held);
            },
            [] {});
        return;
    }
    LaunchPlay(held);
}

void Location::LaunchPlay(const std::shared_ptr<Contract>& c) {
    if (auto* ads = AdsControl::Instance()) ads->HideBanner();
    c->SetStarted(true); // saves and reloads the list
    // The reload has replaced the object behind c. Play has to go on with the listed one, or its
    // progress would miss the contract that SaveContracts writes.
    const auto held = FindContract(c->id) ? FindContract(c->id) : c;
    CurrentContract = held;
    const auto* levels = Contract::Levels();
    MatchPlayer::CurrentLevel = static_cast<int>(held->map.GetMapIndex(levels));
    for (const auto& each : availableContracts)
        each->IncLoads();
    // Saved before the scene changes, so the raised load counts are in the records.
    SaveContracts();
    // A broken tool's repair window is the board's: it opens it once the board first settles.
    if (SceneManager::Get().HasScene(MatchSceneIndex)) SceneManager::Get().LoadScene(MatchSceneIndex);
}

void Location::AvailableClickEventHandler(const std::shared_ptr<Contract>& c) {
    Log::Info("show contract: " + std::to_string(c->id));
    selectedContract = c;
    DescriptionEvent.Raise(c);
}

void Location::CloseDescription_Click() {
    selectedContract.reset();
    DescriptionEvent.Raise(nullptr);
}

void Location::RefuseClickEventHandler(const std::shared_ptr<Contract>& c) {
    const auto held = c; // the list lets go of it while it is refused
    held->Refuse();
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventContractRejected();
    CloseDescription_Click();
}

// Saving first puts the new state into the record, and the load then acts on it: a done contract
// is settled, and a refused one is no longer listed.
void Location::ContractStateChanged() {
    Log::Info("change state");
    SaveContracts();
    LoadContracts();
}

// The same save and reload as for a state change, so the started flag is stored at once and the
// list holds new objects afterwards.
void Location::ContractStartedChanged() {
    Log::Info("change started");
    SaveContracts();
    LoadContracts();
}

void Location::LocationShow() {
    if (Economy.MakeCurrent) Economy.MakeCurrent(tool);
    CurrentLocationID = static_cast<int>(locNumber);
    ContractsChangedEvent.Raise();
}

void Location::BackToInit() {
    if (Economy.MakeCurrent) Economy.MakeCurrent(nullptr);
    // The chosen contract stays chosen: quick play from the map plays it.
    DescriptionEvent.Raise(nullptr);
}

// Sorted by the level that unlocks each plant; plants of equal level keep the storage's order. The
// pointers are the storage's own, and the list is empty without one.
std::vector<Plant*> Location::GetPlants() const {
    std::vector<Plant*> own;
    if (auto* storage = Storage::Instance())
        for (auto* plant : storage->Plants())
            if (std::find(plantsIDs.begin(), plantsIDs.end(), plant->Id()) != plantsIDs.end())
                own.push_back(plant);
    std::stable_sort(own.begin(), own.end(), [](const Plant* a, const Plant* b) {
        return a->GetUnBlockDiffLevel() < b->GetUnBlockDiffLevel();
    });
    return own;
}

// Follows a kind forward through the plants: if one turns 5 into 8 and another 8 into 12, kind 5
// gives both in that order, and the search ends when no plant takes 12.
std::vector<Plant*> Location::GetProcessingChain(int id) {
    Log::Info("create processing chain " + std::to_string(id));
    std::vector<Plant*> chain;
    auto* storage = Storage::Instance();
    // The authored rules form no cycle; the bound only keeps a bad table from looping.
    for (int kind = id; storage && chain.size() < storage->Plants().size();) {
        Plant* plant = storage->GetPlantForInputItem(kind);
        const ProcessingBlockData* rule = plant ? plant->GetSupportedDataByInput(kind) : nullptr;
        if (!rule) break;
        chain.push_back(plant);
        kind = rule->outputID;
    }
    return chain;
}

// Walks the same rules backward. From 12 it finds the rule 8 to 12, then 5 to 8, so the plants
// come last step first. The rule handed back is the last one found, whose input 5 starts the
// chain; it is null when nothing produces the kind.
std::vector<Plant*> Location::GetPrevProcessingChain(int id, const ProcessingBlockData** rule) {
    Log::Info("create prev processing chain " + std::to_string(id));
    std::vector<Plant*> chain;
    if (rule) *rule = nullptr;
    auto* storage = Storage::Instance();
    for (int kind = id; storage && chain.size() < storage->Plants().size();) {
        Plant* plant = storage->GetPlantForOutputItem(kind);
        const ProcessingBlockData* found = plant ? plant->GetSupportedDataByOutput(kind) : nullptr;
        if (!found) break;
        chain.push_back(plant);
        if (rule) *rule = found;
        kind = found->inputID;
    }
    return chain;
}

// For kind 12 in that chain this is the catalogue's item 5. A kind that no plant produces has no
// rule and gives null, not the item itself.
const GarbageItem* Location::GetSourceItem(int id) {
    const ProcessingBlockData* rule = nullptr;
    (void)GetPrevProcessingChain(id, &rule);
    auto* catalogue = GarbageSettings::Instance();
    return rule && catalogue ? catalogue->GetByID(rule->inputID) : nullptr;
}

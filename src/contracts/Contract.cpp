/*
 * Builds a contract from weighted kinds of pieces, follows its progress and keeps its record in
 * the key-value store under fileName. Both constructors run Init, which picks the kinds and their
 * counts, and then Finish, which sets moves and reward; the one with targets draws them in
 * between, since they come from the planned elements. During play IsGarbageCollected takes in the
 * counts and the board, saves and gives the verdict, by percentage or by target as IsVolume
 * decides. Changes of state save the record, except a refusal, which deletes it.
 */
#include "contracts/Contract.h"

#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"
#include "economy/GarbageSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "play/TargetData.h"
#include "player/GameStatistic.h"
#include "player/MatchPlayer.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

int PlayerDiffLevel() {
    auto* p = MatchPlayer::Instance();
    // Without a player the level counts as 0, which earns the largest bonus of moves in Finish.
    return p ? p->DiffLevel() : 0;
}

Json Collection(const ObjectSetCollection& c) {
    return c.ToJson();
}

// An absent collection reads as empty; one of the wrong form fails the record.
bool ReadCollection(const Json& j, std::string_view key, ObjectSetCollection& out) {
    if (!j.contains(key)) return true;
    const Json& v = j.at(std::string(key));
    if (v.is_null()) return true;
    auto c = ObjectSetCollection::FromJson(v);
    if (!c) return false;
    out = std::move(*c);
    return true;
}
} // namespace

const char* ContractStateName(ContractState state) {
    switch (state) {
    case ContractState::Available:
        return "Available";
    case ContractState::Done:
        return "Done";
    case ContractState::Refused:
        return "Refused";
    }
    // Reached only with a value outside the enum.
    return "Available";
}

Contract::Contract(int id, std::uint32_t price, WLevel level, bool isTerminable,
                   const std::vector<ElementWeights>& availableIDWs, std::uint32_t elementsCount,
                   std::uint32_t percentage, std::string fileName) {
    Init(id, price, std::move(level), isTerminable, availableIDWs, elementsCount, percentage);
    // A percentage of 50 gives 10 moves before the bonus; toCollect is left empty here.
    Finish(std::move(fileName), percentage / 5);
}

Contract::Contract(int id, std::uint32_t price, WLevel level, bool isTerminable, int targetsCount,
                   std::uint32_t sumTargetsCount, const std::vector<ElementWeights>& availableIDWs,
                   std::uint32_t elementsCount, std::string fileName) {
    Init(id, price, std::move(level), isTerminable, availableIDWs, elementsCount, 0);
    // Must follow Init, because the targets are drawn from elements.
    toCollect = GetTargets(targetsCount, sumTargetsCount);
    // Whole division: 30 pieces to collect give 7 moves before the bonus.
    Finish(std::move(fileName), sumTargetsCount / 4);
}

void Contract::Init(int newId, std::uint32_t newPrice, WLevel level, bool terminable,
                    const std::vector<ElementWeights>& availableIDWs, std::uint32_t count,
                    std::uint32_t newPercentage) {
    price = newPrice;
    id = newId;
    elementsCount = count;
    map = std::move(level);
    isTerminable = terminable;
    percentage = newPercentage;
    // GetElements reads availableIDs and elementsCount, so both have to be set before it runs.
    availableIDs = RebuildAvailableByIncludeWeight(availableIDWs);
    elements = GetElements();
}

void Contract::Finish(std::string newFileName, std::uint32_t movesBase) {
    collected = ObjectSetCollection();
    fileName = std::move(newFileName);
    const int d = PlayerDiffLevel();
    // The bonus falls by two with each level: 14 at level 0, 2 at level 6 and none from 7 on,
    // where the subtraction would otherwise reach 0 and then go below it in an unsigned value.
    const std::uint32_t bonus = d < 7 ? static_cast<std::uint32_t>(14 - 2 * d) : 0;
    moves = movesBase + bonus;
    featureReward = isTerminable ? 3 : 0;
}

std::vector<ElementWeights> Contract::RebuildAvailableByIncludeWeight(std::vector<ElementWeights> IDWs) {
    // Short tables are used whole, without any random choice.
    if (IDWs.size() < 5) return IDWs;
    SearchByWeight search(IDWs, -5, -1);
    std::vector<ElementWeights> result = search.PopIncludeGEAll(0);
    while (result.size() < 4) {
        auto e = search.PopI(true);
        if (!e) break; // the content guarantees four; a bad table must not loop for ever
        result.push_back(*e);
    }
    // The bound is worked out anew on each pass and shrinks as result grows, so about half of the
    // remaining kinds are drawn: with 8 in the table and 4 taken, two more are added. The inner
    // min keeps the unsigned subtraction from wrapping.
    for (std::size_t i = 0; i < IDWs.size() - std::min(IDWs.size(), result.size()); ++i)
        if (auto e = search.PopI(false)) result.push_back(*e);
    const int length = static_cast<int>(result.size());
    // The upper end is exclusive, so 5 to 7 kinds stay; from 9 the loop below removes 2 to 4. A
    // negative difference removes nothing.
    const int keep = Random::Range(5, std::min(7, length) + 1);
    for (int removals = length - keep; removals > 0; --removals) {
        const int at = Random::Range(0, static_cast<int>(result.size()));
        Log::Info("Zendry removed oversize element: " +
                  std::to_string(result[static_cast<std::size_t>(at)].id));
        result.erase(result.begin() + at);
    }
    return result;
}

// Shares elementsCount among the kinds by spawnPercent, then scales the shares, since rounding and
// dropped kinds can make their sum miss the total. For 10 pieces and three kinds at 30 percent the
// shares are 3 each, scaling by 10 / 9 still rounds to 3, and the piece left over goes to a random
// kind.
ObjectSetCollection Contract::GetElements() const {
    std::vector<ObjectsSetData> planned;
    int s = 0;
    for (const auto& kind : availableIDs) {
        const int a = Nearest(static_cast<double>(kind.spawnPercent) * elementsCount / 100.0);
        s += a;
        // A kind whose share rounds to 0 is left out, so the minimum of 1 below applies only to
        // kinds that earned a place.
        if (a >= 1) planned.emplace_back(kind.id, a);
    }
    if (s > 0 && !planned.empty()) {
        const double f = static_cast<double>(elementsCount) / s;
        int total = 0;
        for (auto& e : planned) {
            e.count = std::max(1, Nearest(f * e.count));
            total += e.count;
        }
        // Only a shortfall is made up here; the minimum of 1 and the rounding can also take the
        // total above elementsCount.
        if (static_cast<int>(elementsCount) - total >= 1)
            planned[static_cast<std::size_t>(Random::Range(0, static_cast<int>(planned.size())))].count +=
                static_cast<int>(elementsCount) - total;
    }
    // The parts come on top of elementsCount, so the counts in elements add up to more than that
    // number.
    planned.emplace_back(PartsId, PartsCount);
    return ObjectSetCollection(planned);
}

// Splits the sum into falling parts and gives each part a kind of its own. For 3 targets and a sum
// of 30 the parts start as 10, 6 and 4; the remaining 10 adds 3 to each, making 13, 9 and 7. The
// division drops the last piece, so the targets may add up to slightly less than asked.
ObjectSetCollection Contract::GetTargets(int targetsCount, std::uint32_t sumTargetsCount) const {
    ObjectSetCollection pool;
    // Parts have their own fixed count and are kept out of the targets.
    for (const auto& e : elements.ObjectsList())
        if (e->ID() != PartsId) pool.AddById(e->ID(), e->Count());
    std::vector<int> parts;
    int remaining = static_cast<int>(sumTargetsCount);
    for (int t = 1; t <= targetsCount; ++t) {
        // At least 1 even when the sum has run out; remaining may then go negative, and the top-up
        // below is skipped.
        const int part = std::max(1, remaining / 3);
        parts.push_back(part);
        remaining -= part;
    }
    if (remaining >= 1 && !parts.empty())
        for (int& part : parts)
            part += remaining / static_cast<int>(parts.size());
    // Largest first, so the big parts choose while the pool still holds the most kinds.
    std::sort(parts.begin(), parts.end(), std::greater<>());
    ObjectSetCollection result;
    for (int part : parts) {
        // A target takes at most three quarters of its kind's pieces where a kind has that many:
        // the last pieces of a kind rarely stand three in a line, and a target of all of them
        // runs the board dry with the target still open.
        int kind = pool.GetRandomIdWithCount(part + (part + 2) / 3);
        // A part of 12 first looks for a kind with 16 pieces (12 + 14 / 3). Failing that, 12 are
        // enough, and failing that too the part is dropped, leaving fewer targets.
        if (kind < 0) kind = pool.GetRandomIdWithCount(part);
        if (kind < 0) continue;
        result.AddById(kind, part);
        // Taken out of the pool so that no two targets share a kind.
        pool.CleanById(kind);
    }
    return result;
}

// A tenth of the price, cut to a whole number and never below 1: 250 gives 25, while 9 gives 0 and
// so 1. A price of 0 also ends at 1.
int Contract::getCalculatedRefusePrice() const {
    int r = static_cast<int>(static_cast<double>(price) * 0.1);
    if (r == static_cast<int>(price)) --r;
    return r <= 0 ? 1 : r;
}

int Contract::GetCollectedCount() const {
    int sum = 0;
    if (IsVolume()) {
        for (const auto& e : collected.ObjectsList())
            sum = ObjectsSetData::AddClamped(sum, e->Count());
        return sum;
    }
    // Only kinds with a target count, but a surplus of such a kind is counted in full.
    for (const auto& e : collected.ObjectsList())
        if (toCollect.GetById(e->ID())) sum = ObjectsSetData::AddClamped(sum, e->Count());
    return sum;
}

int Contract::GetToCollectCount() const {
    // Cut to a whole number: 50 percent of 45 pieces is 22.
    if (IsVolume()) return static_cast<int>(static_cast<double>(elementsCount) * percentage / 100.0);
    int sum = 0;
    for (const auto& e : toCollect.ObjectsList())
        sum = ObjectsSetData::AddClamped(sum, e->Count());
    return sum;
}

// Measured against elementsCount, not against the target, and cut down: 1 of 3 gives 33.
int Contract::GetCurrentPercentage() const {
    if (elementsCount == 0) return 0;
    return static_cast<int>(static_cast<double>(GetCollectedCount()) / elementsCount * 100.0);
}

bool Contract::IsItemCollected(const ObjectsSetData& item) const {
    return collected.CountByID(item.ID()) >= item.Count();
}

int Contract::GetStars() const {
    // Kept apart because the ratio below would divide by 0.
    if (moves == 0) return completeMoves == 0 ? 3 : 1;
    const double r = static_cast<double>(completeMoves) / moves;
    // With 20 moves allowed, up to 20 used give 3 stars, 21 to 30 give 2, and more give 1.
    return r > 1.5 ? 1 : r > 1.0 ? 2 : 3;
}

float Contract::GetMaxVolume() const {
    auto* catalogue = GarbageSettings::Instance();
    if (!catalogue) return 0;
    if (IsVolume()) {
        // The needed count plus a tenth: 50 percent of 40 gives 22. The mix of kinds is not known
        // beforehand, so the bulkiest kind at that count sets the volume.
        const int n = static_cast<int>(percentage * elementsCount / 100.0 * 1.1);
        float most = 0;
        for (const auto& kind : availableIDs)
            if (const auto* item = catalogue->GetByID(kind.id))
                most = std::max(most, item->GetVolumeForCount(n));
        return most;
    }
    // With targets the counts per kind are known, so their volumes are added; kinds missing from
    // the catalogue add nothing.
    float sum = 0;
    for (const auto& e : toCollect.ObjectsList())
        if (const auto* item = catalogue->GetByID(e->ID())) sum += item->GetVolumeForCount(e->Count());
    return sum;
}

ObjectSetCollection Contract::GetObjectSetCollection(const TargetTable& targets) {
    ObjectSetCollection result;
    for (const auto& t : targets)
        result.AddById(t->ID, t->CurrCount);
    return result;
}

const GameConstructSet* Contract::Levels() {
    // A LevelSet that is present takes precedence over the player's set.
    if (LevelSet) return LevelSet();
    auto* p = MatchPlayer::Instance();
    return p && p->gcSet ? p->gcSet->set : nullptr;
}

bool Contract::CheckMap() const {
    const LevelConstructSet* level = map.Resolve(Levels());
    if (!level) {
        Log::Info("lcset : not loaded");
        return false;
    }
    // A saved board must have one state per cell, 72 for a level of 9 by 8; an empty one means
    // there is no board to restore and passes.
    return gridState.empty() || gridState.size() == static_cast<std::size_t>(level->VertSize()) *
                                                        static_cast<std::size_t>(level->HorSize());
}

void Contract::SaveGridState(const std::vector<GridCellState>& state) {
    gridState = state;
    SaveContract();
}

// Takes over the counts and, when given, the board, then reports whether the contract is
// fulfilled. Without a board the previous gridState stays and is saved again.
bool Contract::IsGarbageCollected(const TargetTable& targets, const std::vector<GridCellState>* board) {
    if (board) gridState = *board;
    collected = GetObjectSetCollection(targets);
    const int c = GetCollectedCount();
    // Listeners run after collected is replaced but before the record is written.
    CheckCollectedEvent.Raise(GetToCollectCount(), c);
    SaveContract();
    if (IsVolume()) {
        const int current = GetCurrentPercentage();
        Log::Info("currPerc : " + std::to_string(current));
        CheckPercentageEvent.Raise(static_cast<int>(percentage), current);
        return current >= static_cast<int>(percentage);
    }
    // Each target has to be met by its own kind, so a surplus of one does not make up for another.
    for (const auto& e : toCollect.ObjectsList())
        if (!IsItemCollected(*e)) return false;
    return true;
}

// Negative counts are held to 0 and an unchanged value raises nothing. The new count reaches the
// store only with the next save.
void Contract::SetCompleteMoves(int count) {
    const int value = std::max(0, count);
    if (value == completeMoves) return;
    completeMoves = value;
    changeCompleteMovesEvent.Raise(completeMoves);
}

// Raises the event on a real change only and does not save.
void Contract::SetStarted(bool started) {
    if (started == isStarted) return;
    isStarted = started;
    ChangeStartedStateEvent.Raise(*this);
}

void Contract::CleanProgress() {
    gridState.clear();
    collected = ObjectSetCollection();
    isStarted = false;
    completeMoves = 0;
    matchedParts = 0;
    // Raised even if the contract was not started, and after the reset, so listeners read the
    // cleared values.
    ChangeStartedStateEvent.Raise(*this);
    SaveContract();
}

void Contract::SetState(ContractState newState) {
    Log::Info(ToString() + " set state: " + ContractStateName(newState));
    const bool changed = newState != state;
    state = newState;
    // Saved even when the state is unchanged, which is how CompleteContract gets its stars stored;
    // the event comes after, when the record is already up to date.
    SaveContract();
    if (changed) ChangeStateEvent.Raise(*this);
}

void Contract::IncLoads() {
    // Loads are counted only while the contract is available, and in memory until the next save.
    if (state != ContractState::Available) return;
    ++loads;
    Log::Info(ToString() + " loads: " + std::to_string(loads));
}

void Contract::Refuse() {
    // Set before ToJson below, so the record given to the statistics carries the price.
    rejectPrice = getCalculatedRefusePrice();
    Delete();
    if (auto* stats = GameStatistic::Instance()) stats->AddRejectedContract(ToJson());
    if (auto* p = MatchPlayer::Instance()) p->AddCoins(-static_cast<float>(rejectPrice));
    Log::Info("refuse $ : " + std::to_string(rejectPrice));
    // Assigned directly, because SetState would save the record that was just deleted.
    state = ContractState::Refused;
    ChangeStateEvent.Raise(*this);
}

void Contract::CompleteContract(int stars) {
    // Must come before SetState, which writes the record.
    receivedStars = stars;
    SetState(ContractState::Done);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventContractCompleted(receivedStars);
}

void Contract::Delete() const {
    if (!fileName.empty()) Prefs().DeleteKey(fileName);
}

void Contract::SaveContract() const {
    // An empty fileName marks a contract that is not stored.
    if (fileName.empty()) return;
    Prefs().SetString(fileName, RecordText());
    Log::Info("save " + std::to_string(id));
}

// Holds the members shared by ToJson and RecordText. The grid and the two counters are left to
// those methods, so that RecordText can write the grid straight into text. A new member added here
// reaches both forms, but FromJson has to read it as well.
Json Contract::RecordHead() const {
    Json j = Json::object();
    j["isTerminable"] = isTerminable;
    j["map"] = map.ToJson();
    j["moves"] = moves;
    j["receivedStars"] = receivedStars;
    j["rejectPrice"] = rejectPrice;
    j["price"] = price;
    j["id"] = id;
    j["state"] = static_cast<int>(state);
    j["loads"] = loads;
    Json available = Json::array();
    for (const auto& e : availableIDs)
        available.push_back(e.ToJson());
    j["availableIDs"] = std::move(available);
    j["percentage"] = percentage;
    j["toCollect"] = Collection(toCollect);
    j["collected"] = Collection(collected);
    j["elements"] = Collection(elements);
    j["elementsCount"] = elementsCount;
    j["fileName"] = fileName;
    j["featureReward"] = featureReward;
    j["isStarted"] = isStarted;
    return j;
}

Json Contract::ToJson() const {
    Json j = RecordHead();
    j["gridState"] = GridCellState::ListToJson(gridState);
    j["completeMoves"] = completeMoves;
    j["matchedParts"] = matchedParts;
    return j;
}

// Writes the same members as ToJson without building a Json value for the grid; a member added
// after the head in one of them must be added in the other.
std::string Contract::RecordText() const {
    std::string text = DumpJson(RecordHead());
    if (text.empty() || text.back() != '}') return DumpJson(ToJson());
    // Dropping the closing brace reopens the object. The head always has members, so the text can
    // go on with a comma.
    text.pop_back();
    text += ",\"gridState\":";
    GridCellState::AppendListText(text, gridState);
    text += ",\"completeMoves\":" + std::to_string(completeMoves);
    text += ",\"matchedParts\":" + std::to_string(matchedParts) + '}';
    return text;
}

// Rebuilds a contract from its record, or returns null. The map, id and state are required; a
// damaged member fails the whole record rather than giving a contract that is half read.
std::shared_ptr<Contract> Contract::FromJson(const Json& j) {
    if (!j.is_object()) return nullptr;
    auto c = std::make_shared<Contract>();
    const Json* level = JsonObject(j, "map");
    auto wl = level ? WLevel::FromJson(*level) : std::nullopt;
    auto cid = JsonInt(j, "id");
    auto st = JsonInt(j, "state");
    // The range check keeps the cast below within 0 to 2; a state with a higher number would need
    // this bound raised.
    if (!wl || !cid || !st || *st < 0 || *st > 2) return nullptr;
    c->map = *wl;
    c->id = *cid;
    c->state = static_cast<ContractState>(*st);
    // The other members may be missing (their defaults); present ones must be of their type.
    bool ok = true;
    // A present member read by `get`, or the record fails.
    const auto read = [&](std::string_view key, auto& out, auto get) {
        // A missing key leaves the default that the new contract already has.
        if (!j.contains(key)) return;
        if (auto v = get(j, key))
            out = *v;
        else
            ok = false;
    };
    const auto readInt = [&](std::string_view key, int& out) { read(key, out, JsonInt); };
    const auto readUnsigned = [&](std::string_view key, std::uint32_t& out) { read(key, out, JsonUnsigned); };
    const auto readBool = [&](std::string_view key, bool& out) { read(key, out, JsonBool); };
    readBool("isTerminable", c->isTerminable);
    readUnsigned("moves", c->moves);
    readInt("receivedStars", c->receivedStars);
    readInt("rejectPrice", c->rejectPrice);
    readUnsigned("price", c->price);
    readInt("loads", c->loads);
    readUnsigned("percentage", c->percentage);
    readUnsigned("elementsCount", c->elementsCount);
    readInt("featureReward", c->featureReward);
    readBool("isStarted", c->isStarted);
    readInt("completeMoves", c->completeMoves);
    readInt("matchedParts", c->matchedParts);
    read("fileName", c->fileName, JsonString);
    if (const Json* available = JsonArray(j, "availableIDs")) {
        for (const auto& e : *available) {
            auto w = ElementWeights::FromJson(e);
            if (!w) return nullptr;
            c->availableIDs.push_back(*w);
        }
    } else if (j.contains("availableIDs") && !j.at("availableIDs").is_null()) {
        ok = false;
    }
    ok = ok && ReadCollection(j, "toCollect", c->toCollect) && ReadCollection(j, "collected", c->collected) &&
         ReadCollection(j, "elements", c->elements);
    if (const Json* grid = JsonArray(j, "gridState")) {
        auto cells = GridCellState::ListFromJson(*grid);
        if (!cells) return nullptr;
        c->gridState = std::move(*cells);
    } else if (j.contains("gridState") && !j.at("gridState").is_null()) {
        ok = false;
    }
    // The earlier reads only note a failure in ok, so this check must come before the contract is
    // handed out.
    if (!ok) return nullptr;
    // The same lower bound as in SetCompleteMoves, which this read bypasses.
    c->completeMoves = std::max(0, c->completeMoves);
    return c;
}

std::shared_ptr<Contract> Contract::FromJsonText(std::string_view text) {
    auto parsed = ParseJson(text);
    // Text that does not parse and a record that does not hold both give null.
    return parsed ? FromJson(*parsed) : nullptr;
}

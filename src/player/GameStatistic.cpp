/*
 * Books what happens to contracts and garbage, and derives money and volume figures from it. Load
 * fills the members from the preferences; after that each Add method changes its member, stores it
 * under its own key and, where a daily figure is affected, calls BookDay last. The contract lists
 * are bounded: the oldest records are folded into running "earlier" sums, which the totals add to
 * the records still listed. Totals are computed on request from these members.
 */
#include "player/GameStatistic.h"

#include "economy/GarbageSettings.h"
#include "platform/DateTimeText.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/StoredValue.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace {
// A missing figure counts as 0, so an incomplete record can still be summed.
float Number(const Json& record, std::string_view key) {
    return JsonFloat(record, key).value_or(0.0f);
}

// The collected garbage of a contract record, kinds of the catalogue only.
ObjectSetCollection CollectedGarbage(const Json& record) {
    const Json* c = JsonObject(record, "collected");
    ObjectSetCollection garbage;
    if (!c) return garbage;
    const ObjectSetCollection all = ObjectSetCollection::FromJson(*c).value_or(ObjectSetCollection());
    for (const auto& e : all.ObjectsList())
        if (GarbageSettings::Find(e->ID())) garbage.AddById(e->ID(), e->Count());
    return garbage;
}

void Merge(ObjectSetCollection& into, const ObjectSetCollection& items) {
    for (const auto& e : items.ObjectsList())
        into.AddById(e->ID(), e->Count());
}

// What the figures read of a contract record; a board snapshot would be most of it.
Json Slim(const Json& contract) {
    Json slim = Json::object();
    // Keys that are absent stay absent rather than being filled in; Number later reads them as 0.
    for (const char* key : {"id", "price", "rejectPrice", "receivedStars", "collected"})
        if (const auto it = contract.find(key); it != contract.end()) slim[key] = *it;
    return slim;
}
} // namespace

Json GameStatistic::Contracts::ToJson() const {
    Json stored = Json::object();
    stored["list"] = list;
    // The block appears only once a record has been folded; LoadContracts accepts a text without
    // it.
    if (earlierCount > 0) {
        Json earlier = Json::object();
        earlier["count"] = earlierCount;
        earlier["price"] = earlierPrice;
        earlier["rejectPrice"] = earlierRejectPrice;
        earlier["collected"] = earlierCollected.ToJson();
        stored["earlier"] = std::move(earlier);
    }
    return stored;
}

GameStatistic::~GameStatistic() {
    // The comparison keeps a duplicate that awake turned away from detaching the instance in use.
    if (EconomyStats() == this) SetEconomyStatistics(nullptr);
    UnregisterInstance();
}

void GameStatistic::awake() {
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    // Loading must come before the object is offered for bookings: an item booked earlier would be
    // stored without the saved ones and overwrite them.
    Load();
    SetEconomyStatistics(this);
}

void GameStatistic::onDestroy() {
    if (EconomyStats() == this) SetEconomyStatistics(nullptr);
    UnregisterInstance();
}

namespace {
// A list that is there but empty is no list the game wrote.
void ReportEmpty(std::string_view key) {
    if (Prefs().HasKey(key)) Log::Error(std::string(key) + ": an empty text, counted as empty");
}
} // namespace

GameStatistic::Contracts GameStatistic::LoadContracts(std::string_view key) {
    Contracts contracts;
    const std::string text = Prefs().GetString(key);
    if (text.empty()) {
        ReportEmpty(key);
        return contracts;
    }
    auto parsed = ParseJson(text);
    // items points into parsed, so parsed has to stay alive until the loop is done.
    const Json* items = parsed ? JsonArray(*parsed, "list") : nullptr;
    if (!items) {
        Log::Error(std::string(key) + " does not parse; kept as it is, counted as empty");
        return contracts;
    }
    // Records without an id are dropped, since AddContract recognises duplicates by it. Slim runs
    // here too, so a larger stored record shrinks at the next write.
    for (const auto& c : *items)
        if (c.is_object() && JsonInt(c, "id")) contracts.list.push_back(Slim(c));
    if (const Json* earlier = JsonObject(*parsed, "earlier")) {
        contracts.earlierCount = std::max(0, JsonInt(*earlier, "count").value_or(0));
        contracts.earlierPrice = Number(*earlier, "price");
        contracts.earlierRejectPrice = Number(*earlier, "rejectPrice");
        contracts.earlierCollected = CollectedGarbage(*earlier);
    }
    return contracts;
}

void GameStatistic::LoadCollection(ObjectSetCollection& collection, std::string_view key) {
    const std::string text = Prefs().GetString(key);
    if (text.empty()) {
        ReportEmpty(key);
        return;
    }
    const auto j = ParseJson(text);
    // This only reports the missing list; FromJson below still decides whether the value is taken.
    // When it is refused, the collection keeps what it had.
    if (j && j->is_object() && !j->contains("list"))
        Log::Error(std::string(key) + " holds no list; counted as empty");
    if (auto parsed = j ? ObjectSetCollection::FromJson(*j) : std::nullopt)
        collection = std::move(*parsed);
    else
        Log::Error(std::string(key) + " does not parse; kept as it is, counted as empty");
}

void GameStatistic::Load() {
    completedContracts = LoadContracts(CompletedKey);
    expiredContracts = LoadContracts(ExpiredKey);
    rejectedContracts = LoadContracts(RejectedKey);
    LoadCollection(recycled, RecycledKey);
    LoadCollection(utilized, UtilizedKey);
    LoadCollection(selled, SelledKey);
    LoadCollection(lost, LostKey);
    constexpr float most = std::numeric_limits<float>::max();
    sellCoins = StoredFloat(SellCoinsKey, 0, 0, most);
    // Utilizing costs: its sum is below 0.
    utilizeCoins = StoredFloat(UtilizeCoinsKey, 0, -most, most);
    LoadDaily();
}

void GameStatistic::LoadDaily() {
    daily.clear();
    const std::string text = Prefs().GetString(DailyKey);
    if (text.empty()) {
        ReportEmpty(DailyKey);
        return;
    }
    auto parsed = ParseJson(text);
    const Json* items = parsed ? JsonArray(*parsed, "list") : nullptr;
    if (!items) {
        Log::Error(std::string(DailyKey) + " does not parse; the chart starts empty");
        return;
    }
    for (const auto& d : *items) {
        const auto day = JsonString(d, "day");
        // The time is appended only to check the day with the date-and-time parser; an entry whose
        // day is not a date is skipped. Capitalization is taken unclamped, as costs can bring it
        // below 0.
        if (!day || !ParseDateTime(*day + " 00:00:00")) continue;
        // Volumes are never below 0; a stored one that is reads as nothing.
        daily.push_back({*day, JsonFloat(d, "capitalization").value_or(0.0f),
                         std::max(0.0f, JsonFloat(d, "sorted").value_or(0.0f)),
                         std::max(0.0f, JsonFloat(d, "recycled").value_or(0.0f))});
    }
    // Days are appended at the end, so the front holds the oldest: with DailyDays + 2 entries the
    // first two go.
    if (daily.size() > DailyDays) daily.erase(daily.begin(), daily.end() - DailyDays);
}

// Adds to today's entry, creating it if needed, and stores the whole chart. Volumes add up while
// capitalization is replaced: bookings of 2 and then 3 sorted give 5, with the capitalization of
// the second. Callers must therefore update their sums first; a call with 0, 0 just refreshes the
// capitalization.
void GameStatistic::BookDay(float sorted, float recycled) {
    // The first ten characters are the date part, the same form that LoadDaily completes with a
    // midnight time.
    const std::string today = FormatDateTime(Clock().Now()).substr(0, 10);
    auto entry =
        std::find_if(daily.begin(), daily.end(), [&](const DailyFigures& d) { return d.day == today; });
    if (entry == daily.end()) {
        daily.push_back({today});
        if (daily.size() > DailyDays) daily.erase(daily.begin());
        // push_back and erase both invalidate iterators, so the new entry is looked up again from
        // the end.
        entry = daily.end() - 1;
    }
    entry->capitalization = Capitalization();
    entry->sorted += sorted;
    entry->recycled += recycled;
    Json list = Json::array();
    for (const auto& d : daily)
        list.push_back({{"day", d.day},
                        {"capitalization", d.capitalization},
                        {"sorted", d.sorted},
                        {"recycled", d.recycled}});
    Json stored = Json::object();
    stored["list"] = std::move(list);
    Prefs().SetString(DailyKey, DumpJson(stored));
}

// Returns false, with nothing stored, for a record without an id or with one already listed, so
// callers book a contract's day only once while it is listed. Folded records no longer have an id
// to compare.
bool GameStatistic::AddContract(Contracts& contracts, const Json& contract, std::string_view key) {
    const auto id = JsonInt(contract, "id");
    if (!id) return false;
    auto& list = contracts.list;
    for (const auto& c : list)
        if (JsonInt(c, "id") == id) return false;
    list.push_back(Slim(contract));
    // A loop, because a loaded list is not trimmed and may exceed the limit by more than one.
    // Folding leaves totals as they were: with an earlier price of 5 and listed prices 10 and 20,
    // the sum is 35; afterwards it is 15 + 20.
    while (list.size() > maxListedContracts) {
        const Json& oldest = list.front();
        ++contracts.earlierCount;
        contracts.earlierPrice += Number(oldest, "price");
        contracts.earlierRejectPrice += Number(oldest, "rejectPrice");
        Merge(contracts.earlierCollected, CollectedGarbage(oldest));
        // Erased last, since oldest refers to this element.
        list.erase(list.begin());
    }
    Prefs().SetString(key, DumpJson(contracts.ToJson()));
    return true;
}

void GameStatistic::AddCompletedContract(const Json& contract) {
    if (AddContract(completedContracts, contract, CompletedKey))
        BookDay(Volume(CollectedGarbage(contract)), 0);
}

void GameStatistic::AddRejectedContract(const Json& contract) {
    // A rejected contract changes capitalization by its price minus its reject price, so the day
    // is refreshed although no volume was sorted.
    if (AddContract(rejectedContracts, contract, RejectedKey)) BookDay(0, 0);
}

void GameStatistic::AddExpiredContract(const Json& contract) {
    // Expired contracts enter neither capitalization nor the daily volumes, so no day is booked.
    AddContract(expiredContracts, contract, ExpiredKey);
}

void GameStatistic::AddItem(ObjectSetCollection& collection, const ObjectsSetData& item,
                            std::string_view key) {
    collection.AddById(item.ID(), item.Count());
    Prefs().SetString(key, collection.ToJsonText());
}

void GameStatistic::AddRecycledItems(const ObjectsSetData& item) {
    AddItem(recycled, item, RecycledKey);
    // Volume takes a collection, so the single item is wrapped in one; using recycled here would
    // book the whole total again.
    ObjectSetCollection one;
    one.AddById(item.ID(), item.Count());
    BookDay(0, Volume(one));
}

void GameStatistic::AddSelledItems(const ObjectsSetData& item, float coins) {
    AddItem(selled, item, SelledKey);
    // Must precede BookDay, which reads the sum through Capitalization.
    sellCoins += coins;
    Prefs().SetFloat(SellCoinsKey, sellCoins);
    BookDay(0, 0);
}

void GameStatistic::AddUtilizedItems(const ObjectsSetData& item, float coins) {
    AddItem(utilized, item, UtilizedKey);
    // The amount is added as it comes, so a cost has to be passed below 0: -5 lowers
    // capitalization by 5.
    utilizeCoins += coins;
    Prefs().SetFloat(UtilizeCoinsKey, utilizeCoins);
    BookDay(0, 0);
}

void GameStatistic::AddLostItems(const ObjectsSetData& item) {
    AddItem(lost, item, LostKey);
}

// Includes the prices of rejected contracts; Capitalization takes their reject prices off
// separately. Summing in double limits the rounding error over many records.
float GameStatistic::GetContractsPrice() const {
    double sum = completedContracts.earlierPrice + rejectedContracts.earlierPrice;
    for (const auto* contracts : {&completedContracts, &rejectedContracts})
        for (const auto& c : contracts->list)
            sum += Number(c, "price");
    return static_cast<float>(sum);
}

float GameStatistic::GetRejectedPrice() const {
    double sum = rejectedContracts.earlierRejectPrice;
    for (const auto& c : rejectedContracts.list)
        sum += Number(c, "rejectPrice");
    return static_cast<float>(sum);
}

int GameStatistic::GetCompleteContrCount() const {
    return completedContracts.earlierCount + static_cast<int>(completedContracts.list.size());
}

// Logs the four parts and returns the same value as Capitalization, which BookDay uses to avoid a
// log line at each booking.
float GameStatistic::GetCaptalization() const {
    std::ostringstream line;
    line << "cP: " << GetContractsPrice() << " ;rP: " << GetRejectedPrice() << " ;selled: " << sellCoins
         << " ;util: " << utilizeCoins;
    Log::Info(line.str());
    return Capitalization();
}

// Example: prices 100 completed and 50 rejected, reject price 20, sales 5 and utilizing -3 give
// 150 - 20 + 5 - 3 = 132.
float GameStatistic::Capitalization() const {
    return GetContractsPrice() - GetRejectedPrice() + sellCoins + utilizeCoins;
}

// Without a catalogue there are no volumes to look up, and the result is 0.
float GameStatistic::Volume(const ObjectSetCollection& items) {
    auto* catalogue = GarbageSettings::Instance();
    return catalogue ? catalogue->VolumeOf(items) : 0;
}

// Joins the folded garbage with that of the completed contracts still listed. Both pass through
// CollectedGarbage, so kinds missing from the catalogue are left out.
ObjectSetCollection GameStatistic::GetCollectedElements() const {
    ObjectSetCollection all;
    for (const auto& e : completedContracts.earlierCollected.ObjectsList())
        all.AddById(e->ID(), e->Count());
    for (const auto& c : completedContracts.list) {
        const ObjectSetCollection garbage = CollectedGarbage(c);
        for (const auto& e : garbage.ObjectsList())
            all.AddById(e->ID(), e->Count());
    }
    return all;
}

// Worked out anew from the completed contracts on each call, so it covers their whole history and
// not just the days kept in the chart.
float GameStatistic::GetSortedVolume() const {
    return Volume(GetCollectedElements());
}

float GameStatistic::GetRecycledVolume() const {
    return Volume(recycled);
}

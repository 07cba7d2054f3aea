#include "player/GameStatistic.h"

#include "economy/GarbageSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/StoredValue.h"

#include <limits>
#include <sstream>

namespace {
float Number(const Json& record, std::string_view key) {
    return JsonFloat(record, key).value_or(0.0f);
}

ObjectSetCollection Collected(const Json& record) {
    const Json* c = JsonObject(record, "collected");
    if (!c) return {};
    return ObjectSetCollection::FromJson(*c).value_or(ObjectSetCollection());
}
} // namespace

GameStatistic::~GameStatistic() {
    if (EconomyStats() == this) SetEconomyStatistics(nullptr);
    UnregisterInstance();
}

void GameStatistic::awake() {
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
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

std::vector<Json> GameStatistic::LoadContracts(std::string_view key) {
    std::vector<Json> list;
    const std::string text = Prefs().GetString(key);
    if (text.empty()) {
        ReportEmpty(key);
        return list;
    }
    auto parsed = ParseJson(text);
    const Json* items = parsed ? JsonArray(*parsed, "list") : nullptr;
    if (!items) {
        Log::Error(std::string(key) + " does not parse; kept as it is, counted as empty");
        return list;
    }
    for (const auto& c : *items)
        if (c.is_object() && JsonInt(c, "id")) list.push_back(c);
    return list;
}

void GameStatistic::LoadCollection(ObjectSetCollection& collection, std::string_view key) {
    const std::string text = Prefs().GetString(key);
    if (text.empty()) {
        ReportEmpty(key);
        return;
    }
    const auto j = ParseJson(text);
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
}

void GameStatistic::AddContract(std::vector<Json>& list, const Json& contract, std::string_view key) {
    const auto id = JsonInt(contract, "id");
    if (!id) return;
    for (const auto& c : list)
        if (JsonInt(c, "id") == id) return;
    list.push_back(contract);
    Json stored = Json::object();
    stored["list"] = list;
    Prefs().SetString(key, DumpJson(stored));
}

void GameStatistic::AddCompletedContract(const Json& contract) {
    AddContract(completedContracts, contract, CompletedKey);
}

void GameStatistic::AddRejectedContract(const Json& contract) {
    AddContract(rejectedContracts, contract, RejectedKey);
}

void GameStatistic::AddExpiredContract(const Json& contract) {
    AddContract(expiredContracts, contract, ExpiredKey);
}

void GameStatistic::AddItem(ObjectSetCollection& collection, const ObjectsSetData& item,
                            std::string_view key) {
    collection.AddById(item.ID(), item.Count());
    Prefs().SetString(key, collection.ToJsonText());
}

void GameStatistic::AddRecycledItems(const ObjectsSetData& item) {
    AddItem(recycled, item, RecycledKey);
}

void GameStatistic::AddSelledItems(const ObjectsSetData& item, float coins) {
    AddItem(selled, item, SelledKey);
    sellCoins += coins;
    Prefs().SetFloat(SellCoinsKey, sellCoins);
}

void GameStatistic::AddUtilizedItems(const ObjectsSetData& item, float coins) {
    AddItem(utilized, item, UtilizedKey);
    utilizeCoins += coins;
    Prefs().SetFloat(UtilizeCoinsKey, utilizeCoins);
}

void GameStatistic::AddLostItems(const ObjectsSetData& item) {
    AddItem(lost, item, LostKey);
}

float GameStatistic::GetContractsPrice() const {
    float sum = 0;
    for (const auto& c : completedContracts)
        sum += Number(c, "price");
    for (const auto& c : rejectedContracts)
        sum += Number(c, "price");
    return sum;
}

float GameStatistic::GetRejectedPrice() const {
    float sum = 0;
    for (const auto& c : rejectedContracts)
        sum += Number(c, "rejectPrice");
    return sum;
}

float GameStatistic::GetCaptalization() const {
    const float cP = GetContractsPrice(), rP = GetRejectedPrice();
    std::ostringstream line;
    line << "cP: " << cP << " ;rP: " << rP << " ;selled: " << sellCoins << " ;util: " << utilizeCoins;
    Log::Info(line.str());
    return cP - rP + sellCoins + utilizeCoins;
}

float GameStatistic::Volume(const ObjectSetCollection& items) {
    auto* catalogue = GarbageSettings::Instance();
    return catalogue ? catalogue->VolumeOf(items) : 0;
}

ObjectSetCollection GameStatistic::GetCollectedElements() const {
    ObjectSetCollection all;
    for (const auto& c : completedContracts) {
        const ObjectSetCollection collected = Collected(c);
        for (const auto& e : collected.ObjectsList())
            if (GarbageSettings::Find(e->ID())) all.AddById(e->ID(), e->Count());
    }
    return all;
}

float GameStatistic::GetSortedVolume() const {
    return Volume(GetCollectedElements());
}

float GameStatistic::GetRecycledVolume() const {
    return Volume(recycled);
}

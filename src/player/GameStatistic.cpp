#include "player/GameStatistic.h"

#include "economy/GarbageSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <algorithm>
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

void Merge(ObjectSetCollection& into, const ObjectSetCollection& items) {
    for (const auto& e : items.ObjectsList())
        into.AddById(e->ID(), e->Count());
}

// What the figures read of a contract record; a board snapshot would be most of it.
Json Slim(const Json& contract) {
    Json slim = Json::object();
    for (const char* key : {"id", "price", "rejectPrice", "receivedStars", "collected"})
        if (const auto it = contract.find(key); it != contract.end()) slim[key] = *it;
    return slim;
}
} // namespace

Json GameStatistic::Contracts::ToJson() const {
    Json stored = Json::object();
    stored["list"] = list;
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

GameStatistic::Contracts GameStatistic::LoadContracts(std::string_view key) {
    Contracts contracts;
    const std::string text = Prefs().GetString(key);
    if (text.empty()) return contracts;
    auto parsed = ParseJson(text);
    const Json* items = parsed ? JsonArray(*parsed, "list") : nullptr;
    if (!items) {
        Log::Error(std::string(key) + " does not parse; kept as it is, counted as empty");
        return contracts;
    }
    for (const auto& c : *items)
        if (c.is_object() && JsonInt(c, "id")) contracts.list.push_back(Slim(c));
    if (const Json* earlier = JsonObject(*parsed, "earlier")) {
        contracts.earlierCount = std::max(0, JsonInt(*earlier, "count").value_or(0));
        contracts.earlierPrice = Number(*earlier, "price");
        contracts.earlierRejectPrice = Number(*earlier, "rejectPrice");
        contracts.earlierCollected = Collected(*earlier);
    }
    return contracts;
}

void GameStatistic::LoadCollection(ObjectSetCollection& collection, std::string_view key) {
    const std::string text = Prefs().GetString(key);
    if (text.empty()) return;
    if (auto parsed = ObjectSetCollection::FromJsonText(text))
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
    sellCoins = Prefs().GetFloat(SellCoinsKey, 0);
    utilizeCoins = Prefs().GetFloat(UtilizeCoinsKey, 0);
}

void GameStatistic::AddContract(Contracts& contracts, const Json& contract, std::string_view key) {
    const auto id = JsonInt(contract, "id");
    if (!id) return;
    auto& list = contracts.list;
    for (const auto& c : list)
        if (JsonInt(c, "id") == id) return;
    list.push_back(Slim(contract));
    while (list.size() > maxListedContracts) {
        const Json& oldest = list.front();
        ++contracts.earlierCount;
        contracts.earlierPrice += Number(oldest, "price");
        contracts.earlierRejectPrice += Number(oldest, "rejectPrice");
        Merge(contracts.earlierCollected, Collected(oldest));
        list.erase(list.begin());
    }
    Prefs().SetString(key, DumpJson(contracts.ToJson()));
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
    auto add = [&all](const ObjectSetCollection& collected) {
        for (const auto& e : collected.ObjectsList())
            if (GarbageSettings::Find(e->ID())) all.AddById(e->ID(), e->Count());
    };
    add(completedContracts.earlierCollected);
    for (const auto& c : completedContracts.list)
        add(Collected(c));
    return all;
}

float GameStatistic::GetSortedVolume() const {
    return Volume(GetCollectedElements());
}

float GameStatistic::GetRecycledVolume() const {
    return Volume(recycled);
}

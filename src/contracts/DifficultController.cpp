/*
 * Turns the player's difficulty level into a table row and draws the values of new contracts from
 * it. The getters go through CurrentRow and fall back to fixed values when the table is empty.
 * CreateContract combines them: it settles the kind first, because the level pool, amounts and
 * price depend on it, then builds either a volume contract or one with targets.
 */
#include "contracts/DifficultController.h"

#include "board/GameConstructSet.h"
#include "contracts/Contract.h"
#include "platform/Random.h"
#include "player/MatchPlayer.h"

#include <algorithm>
#include <cmath>

namespace {
// Under the default rounding mode halves go to the even number: 22.5 gives 22 and 23.5 gives 24.
int Nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Converting a negative float to an unsigned type is undefined, so anything at or below zero
// becomes 0 first.
std::uint32_t TruncateUnsigned(float v) {
    return v <= 0 ? 0u : static_cast<std::uint32_t>(v);
}
} // namespace

// With unlockedLevel 3 and four rows, level 5 selects row 2 and level 10 stays at row 3. A missing
// player counts as level 0. The inner max keeps the clamp bounds in order for an empty table,
// where the 0 returned is no valid index; callers check for that.
int DifficultController::ClampDiffLevel() const {
    auto* p = MatchPlayer::Instance();
    const int level = p ? p->DiffLevel() : 0;
    const int rows = static_cast<int>(difficults.size());
    return std::clamp(level - unlockedLevel, 0, std::max(0, rows - 1));
}

const Difficult* DifficultController::CurrentRow() const {
    if (difficults.empty()) return nullptr;
    return &difficults[static_cast<std::size_t>(ClampDiffLevel())];
}

// The cast is sound because this method is not const, so the table it points into may be changed.
// CreateContract needs that to store a layout in the pool.
Difficult* DifficultController::Row() {
    return const_cast<Difficult*>(CurrentRow());
}

WLevel DifficultController::GetMatchLevel(bool terminable) {
    Difficult* row = Row();
    WLevel* level = row ? row->GetRandomLevelByWeight(terminable) : nullptr;
    return level ? *level : WLevel{};
}

WLevel DifficultController::GetMatchLevel(int playerLevel, bool terminable) {
    if (playerLevel < 0 || playerLevel >= static_cast<int>(difficults.size())) return {};
    WLevel* level = difficults[static_cast<std::size_t>(playerLevel)].GetRandomLevelByWeight(terminable);
    return level ? *level : WLevel{};
}

// A base of 50 with a reduction of 10 percent draws between 45 and 50, then drops the fraction.
std::uint32_t DifficultController::GetElemntsCount(bool terminable) const {
    const Difficult* row = CurrentRow();
    if (!row) return 50;
    const auto base = static_cast<float>(row->GetElementsCount(terminable));
    const auto low = static_cast<float>(Nearest(base * (1 - minusDeltaElementsCount / 100.0)));
    return TruncateUnsigned(Random::Range(low, base));
}

// Unlike the other amounts this one can exceed the row's value: 20 draws from about 18 to 22.
std::uint32_t DifficultController::GetPercentage(bool terminable) const {
    const Difficult* row = CurrentRow();
    if (!row) return 20;
    return TruncateUnsigned(Random::Range(0.9f, 1.1f) * static_cast<float>(row->GetPercentage(terminable)));
}

// For three targets at 10 percent each, plusDeltaTargetsContract 5 and a row price of 100, m is
// 0.05 + 1.3 = 1.35 and high is 135. With minusDeltaPrice 20 the low end is 108. A volume contract
// keeps m at 1.
std::uint32_t DifficultController::GetPrice(bool isPercentage, bool terminable, int targetsCount) const {
    const Difficult* row = CurrentRow();
    if (!row) return 0;
    float m = 1;
    if (!isPercentage)
        m = plusDeltaTargetsContract / 100 +
            (static_cast<float>(targetsCount) * static_cast<float>(row->GetDeltaPricePerTarget()) / 100 + 1);
    const float high = m * static_cast<float>(row->GetPrice(terminable));
    const float low = high * (1 - minusDeltaPrice / 100);
    return TruncateUnsigned(Random::Range(low, high));
}

// Both ends are held between 1 and the number of unlocked kinds, so a row asking for 5 targets
// with 3 kinds gives at most 3. Terminable contracts read 0 for both ends and so get 1. The upper
// end of the draw is exclusive, hence the added 1.
int DifficultController::GetTargetsCount(bool terminable) const {
    const Difficult* row = CurrentRow();
    if (!row) return 0;
    const int n = static_cast<int>(GetElementIds().size());
    const int low = std::clamp(row->GetMinTargetsCount(terminable), 1, std::max(1, n));
    const int high = std::clamp(row->GetMaxTargetsCount(terminable), 1, std::max(1, n));
    return Random::Range(low, high + 1);
}

std::uint32_t DifficultController::GetSumTargetsCount(bool terminable) const {
    const Difficult* row = CurrentRow();
    if (!row) return 0;
    const auto base = static_cast<float>(row->GetSumTargetsCount(terminable));
    const auto low = static_cast<float>(Nearest(base * (1 - minusDeltaSumTargetsCount / 100.0)));
    return TruncateUnsigned(Random::Range(low, base));
}

std::vector<int> DifficultController::GetElementIds() const {
    std::vector<int> ids;
    if (difficults.empty()) return ids;
    const int current = ClampDiffLevel();
    for (int r = 0; r <= current; ++r)
        for (int id : difficults[static_cast<std::size_t>(r)].additionalElementsIds)
            ids.push_back(id);
    return ids;
}

// Kinds come from all rows up to the current one, but their weights from the current row alone. A
// kind it has no record for gets zero weights.
std::vector<ElementWeights> DifficultController::GetElementIdsByWeights() const {
    std::vector<ElementWeights> weights;
    const Difficult* row = CurrentRow();
    if (!row) return weights;
    for (int id : GetElementIds())
        weights.push_back(row->GetElementWeight(id));
    return weights;
}

std::optional<std::vector<int>> DifficultController::GetAddElementIds() const {
    const Difficult* row = CurrentRow();
    if (!row) return std::nullopt;
    return row->additionalElementsIds;
}

int DifficultController::GetMaxContractsCount() const {
    const Difficult* row = CurrentRow();
    return row ? row->maxContractsCount : 0;
}

int DifficultController::GetContractsUpdTime() const {
    const Difficult* row = CurrentRow();
    return row ? row->contractsUpdateTime : 0;
}

std::shared_ptr<Contract> DifficultController::CreateContract(int id, std::string fileName, bool first) {
    // Terminable also forces the volume kind on the next line, so a contract with targets is never
    // terminable.
    const bool terminable = Random::Range(0, 10) == 1 && !first;
    const bool volume = Random::Range(0, 2) == 1 || terminable;
    Difficult* row = Row();
    WLevel* entry = row ? row->GetRandomLevelByWeight(terminable) : nullptr;
    // The level is a copy while entry still points into the pool; a layout drawn below has to be
    // written to both.
    WLevel level = entry ? *entry : WLevel{};
    if (level.Empty()) {
        if (const GameConstructSet* set = Contract::Levels(); set && set->LevelCount() > 0) {
            // The draw excludes its upper end, so five levels give an index from 0 to 3.
            const int index = Random::Range(0, std::max(0, set->LevelCount() - 1));
            level.map = set->levelSets[static_cast<std::size_t>(index)]->assetName;
            if (entry) entry->map = level.map;
        }
    }
    const std::uint32_t elementsCount = GetElemntsCount(terminable);
    const int targetsCount = GetTargetsCount(terminable);
    // At 40 percent a first contract turns 30 into 12. A drawn 1 would divide down to 0, so the
    // result is raised to 1; a drawn 0 stays 0.
    const auto share = [this, first](std::uint32_t drawn) {
        if (!first || drawn == 0) return drawn;
        return std::max<std::uint32_t>(1, drawn * static_cast<std::uint32_t>(firstContractPercent) / 100);
    };
    const std::uint32_t sumTargetsCount = share(GetSumTargetsCount(terminable));
    const std::vector<ElementWeights> available = GetElementIdsByWeights();
    const std::uint32_t price = GetPrice(volume, terminable, targetsCount);
    if (volume) {
        const std::uint32_t percentage = share(GetPercentage(terminable));
        return std::make_shared<Contract>(id, price, level, terminable, available, elementsCount, percentage,
                                          std::move(fileName));
    }
    return std::make_shared<Contract>(id, price, level, false, targetsCount, sumTargetsCount, available,
                                      elementsCount, std::move(fileName));
}

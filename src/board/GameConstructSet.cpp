/*
 * Changes the contents of a gift, raising its event when a value really changes, and looks up a
 * level's layout by index.
 */
#include "board/GameConstructSet.h"

#include <algorithm>

void GiftConstruct::SetLife(int value) {
    if (value == life) return;
    life = value;
    ChangeEvent.Raise();
}

void GiftConstruct::SetCoins(int value) {
    if (value == coins) return;
    coins = value;
    ChangeEvent.Raise();
}

void GiftConstruct::AddBooster(int boosterId) {
    boosters.push_back(boosterId);
    ChangeEvent.Raise();
}

void GiftConstruct::RemoveBooster(int boosterId) {
    auto it = std::find(boosters.begin(), boosters.end(), boosterId);
    // An id that is not in the list raises no event; of several equal ones the first goes.
    if (it == boosters.end()) return;
    boosters.erase(it);
    ChangeEvent.Raise();
}

const LevelConstructSet* GameConstructSet::GetLevelConstructSet(int level) const {
    if (levelSets.empty()) return nullptr;
    if (!InRange(level)) return levelSets.back().get();
    return levelSets[static_cast<size_t>(level)].get();
}

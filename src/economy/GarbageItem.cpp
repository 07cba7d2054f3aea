/*
 * Derives volume, block counts and prices from a kind's authored volumes.
 */
#include "economy/GarbageItem.h"

#include "platform/MathUtil.h"

#include <cmath>
#include <limits>

float GarbageItem::GetVolumeForCount(int itemsCount) const {
    return elementVolume * static_cast<float>(itemsCount);
}

int GarbageItem::GetBlocksCount(int itemsCount) const {
    const float product = elementVolume * static_cast<float>(itemsCount);
    const float blocks = product / blockVolume;
    // A zero blockVolume gives infinity or NaN, which must not be cast to int.
    if (!std::isfinite(blocks)) return 0;
    // The int maximum as a float rounds up to 2^31, so >= catches every value the cast could not
    // hold.
    if (blocks >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(blocks);
}

int GarbageItem::PiecesPerBlock() const {
    return RoundToEven(static_cast<double>(blockVolume) / static_cast<double>(elementVolume));
}

float GarbageItem::PiecePrice() const {
    return initialPrice * elementVolume / blockVolume;
}

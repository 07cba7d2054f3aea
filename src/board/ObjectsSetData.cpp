/*
 * Changes a count and notifies its listeners, finds the picture of a kind in a catalogue, and adds
 * counts without int overflow.
 */
#include "board/ObjectsSetData.h"

#include "board/BoardObjectsSet.h"

#include <algorithm>
#include <climits>

void ObjectsSetData::SetCount(int newCount) {
    const int value = std::max(0, newCount);
    if (value == count) return;
    // Stored before the event, so a listener reading count already sees the new value.
    count = value;
    ChangeEvent.Raise(count);
}

std::string ObjectsSetData::GetImage(const BoardObjectsSet& set) const {
    const auto* piece = set.GetMainObject(id);
    return piece ? piece->GuiImage : std::string{};
}

std::string ObjectsSetData::ToString() const {
    return "ObjectsSet> ID:" + std::to_string(id) + ", count:" + std::to_string(count);
}

// INT_MAX plus 1 stays INT_MAX; the sum is formed in long long, where two ints always fit.
int ObjectsSetData::AddClamped(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

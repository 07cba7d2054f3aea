/*
 * Gives assets their run-time numbers and catalogue records their ids and generated names.
 */
#include "board/BaseObjectData.h"

#include <atomic>
#include <filesystem>

namespace {
// Atomic, so assets created on different threads still get different numbers.
std::atomic<int> nextInstanceID{1};
}

BaseScriptable::BaseScriptable() : instanceID(nextInstanceID++) {}

BaseScriptable::BaseScriptable(const BaseScriptable& other)
    : assetName(other.assetName), instanceID(nextInstanceID++) {}

// Takes over the name only; the target keeps its own instanceID, as it remains the same asset.
BaseScriptable& BaseScriptable::operator=(const BaseScriptable& other) {
    assetName = other.assetName;
    return *this;
}

std::string BaseScriptable::ToString() const {
    return assetName + "; id: " + std::to_string(instanceID);
}

// With the picture "art/board/pieces/bottle.svg" and id 1000 the name becomes "bottle; ID : 1000".
// ObjectImage must be set before this call.
void BaseObjectData::Enumerate(int newId) {
    id = newId;
    if (ObjectImage.empty()) {
        name = "null-" + std::to_string(id);
        return;
    }
    // A picture's name is its file name without folder and extension.
    name = std::filesystem::path(ObjectImage).stem().string() + "; ID : " + std::to_string(id);
}

#include "platform/KeyValueStore.h"

#include "platform/MemoryStore.h"

namespace {
KeyValueStore*& Installed() {
    static KeyValueStore* store = nullptr;
    return store;
}
} // namespace

KeyValueStore& Prefs() {
    if (auto* store = Installed()) return *store;
    static MemoryStore fallback;
    return fallback;
}

void SetPrefs(KeyValueStore* store) {
    Installed() = store;
}

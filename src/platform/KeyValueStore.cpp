/*
 * Hands out the installed store, or one shared in-memory store while none is installed. Only the
 * pointer is kept, so the installer keeps ownership.
 */
#include "platform/KeyValueStore.h"

#include "platform/MemoryStore.h"

namespace {
KeyValueStore*& Installed() {
    static KeyValueStore* store = nullptr;
    return store;
}

unsigned& Installs() {
    static unsigned count = 0;
    return count;
}
} // namespace

KeyValueStore& Prefs() {
    if (auto* store = Installed()) return *store;
    static MemoryStore fallback;
    return fallback;
}

void SetPrefs(KeyValueStore* store) {
    Installed() = store;
    ++Installs();
}

unsigned PrefsInstalls() {
    return Installs();
}

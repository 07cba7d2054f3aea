/*
 * Layers writes over the store that was installed at construction. Reads ask the held writes first
 * and fall through to that store unless a deletion hides the key; Release replays deletions and
 * writes below, then uninstalls the layer.
 */
#include "platform/WriteHold.h"

#include <variant>

WriteHold::WriteHold() : below(Prefs()) {
    SetPrefs(this);
}

WriteHold::~WriteHold() {
    Uninstall();
}

void WriteHold::Uninstall() {
    if (!installed) return;
    installed = false;
    // Another store may have been installed on top meanwhile; that one must stay, so only the
    // hold's own installation is undone.
    if (&Prefs() == this) SetPrefs(&below);
}

template <typename T, typename Def>
T WriteHold::Read(std::string_view key, Def def, T (KeyValueStore::*get)(std::string_view, Def) const) const {
    if (written.HasKey(key)) return (written.*get)(key, def);
    return Hidden(key) ? T(def) : (below.*get)(key, def);
}

int WriteHold::GetInt(std::string_view key, int def) const {
    return Read(key, def, &KeyValueStore::GetInt);
}

float WriteHold::GetFloat(std::string_view key, float def) const {
    return Read(key, def, &KeyValueStore::GetFloat);
}

std::string WriteHold::GetString(std::string_view key, std::string_view def) const {
    return Read(key, def, &KeyValueStore::GetString);
}

bool WriteHold::HasKey(std::string_view key) const {
    return written.HasKey(key) || (!Hidden(key) && below.HasKey(key));
}

void WriteHold::Set(std::string_view key, MemoryStore::Value value) {
    // A key is held either as written or as deleted, not both, so a new write cancels its
    // deletion.
    if (auto it = deleted.find(key); it != deleted.end()) deleted.erase(it);
    written.Set(key, std::move(value));
}

void WriteHold::DeleteKey(std::string_view key) {
    written.DeleteKey(key);
    deleted.emplace(key);
}

void WriteHold::DeleteAll() {
    written.DeleteAll();
    deleted.clear();
    clearAll = true;
}

void WriteHold::Release() {
    if (!installed) return;
    // Deletions go first: DeleteAll followed by a write of one key must leave that key below, not
    // an empty store.
    if (clearAll) below.DeleteAll();
    for (const auto& key : deleted)
        below.DeleteKey(key);
    for (const auto& [key, value] : written.Values()) {
        if (const auto* i = std::get_if<int>(&value))
            below.SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            below.SetFloat(key, *f);
        else if (const auto* s = std::get_if<std::string>(&value))
            below.SetString(key, *s);
    }
    Uninstall();
}

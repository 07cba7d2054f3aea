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
    if (&Prefs() == this) SetPrefs(&below);
}

int WriteHold::GetInt(std::string_view key, int def) const {
    if (written.HasKey(key)) return written.GetInt(key, def);
    return Hidden(key) ? def : below.GetInt(key, def);
}

float WriteHold::GetFloat(std::string_view key, float def) const {
    if (written.HasKey(key)) return written.GetFloat(key, def);
    return Hidden(key) ? def : below.GetFloat(key, def);
}

std::string WriteHold::GetString(std::string_view key, std::string_view def) const {
    if (written.HasKey(key)) return written.GetString(key, def);
    return Hidden(key) ? std::string(def) : below.GetString(key, def);
}

bool WriteHold::HasKey(std::string_view key) const {
    return written.HasKey(key) || (!Hidden(key) && below.HasKey(key));
}

void WriteHold::Set(std::string_view key, MemoryStore::Value value) {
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

#include "platform/MemoryStore.h"

int MemoryStore::GetInt(std::string_view key, int def) const {
    const auto* v = Find(key);
    const auto* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float MemoryStore::GetFloat(std::string_view key, float def) const {
    const auto* v = Find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) const {
    const auto* v = Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(def);
}

bool MemoryStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void MemoryStore::DeleteKey(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void MemoryStore::Set(std::string_view key, Value value) {
    if (auto it = values.find(key); it != values.end())
        it->second = std::move(value);
    else
        values.emplace(std::string(key), std::move(value));
}

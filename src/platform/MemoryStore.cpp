/*
 * Answers typed reads of values kept under text keys, without altering what is stored. Each
 * numeric or text getter hands its converter to Read, which finds the key, tries the conversion
 * and falls back to the caller's default when the key is absent or the value does not fit. A
 * failed conversion also goes to ReportUnreadable, whose set of reported keys holds back repeated
 * log lines until Set, DeleteKey or DeleteAll forgets the key.
 */
#include "platform/MemoryStore.h"

#include "platform/Log.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

namespace {
// Merges several lambdas into one callable, so that std::visit picks the lambda by the type the
// value holds.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

// 2^53: every integer up to it is exact in a double, so the float test below is sound.
constexpr std::int64_t ExactInDouble = std::int64_t{1} << 53;

// Without a precision, to_chars writes the fewest digits that read back as the same double. A
// float is widened first, so 0.1f shows as 0.10000000149011612.
std::string Shortest(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::optional<int> WholeInt(double v) {
    // Infinity equals its own trunc, so it needs the separate finite test. The range is checked
    // before the cast, which is undefined for a double outside int: 3.0 gives 3, while 3.5 and
    // 2147483648.0 give nothing.
    if (!std::isfinite(v) || v != std::trunc(v) || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<float> ExactFloat(std::int64_t v) {
    // Past this bound both conversions can round alike and hide a loss: 2^53 + 1 becomes 2^53 as a
    // float and as a double, and would pass for equal.
    if (v < -ExactInDouble || v > ExactInDouble) return std::nullopt;
    const auto f = static_cast<float>(v);
    // 16777216 survives the trip through float; 16777217 comes back as 16777216 and is refused.
    if (static_cast<double>(f) != static_cast<double>(v)) return std::nullopt;
    return f;
}

std::optional<int> AsInt(const MemoryStore::Value& v) {
    return std::visit(Overload{[](int i) -> std::optional<int> { return i; },
                               [](float f) { return WholeInt(f); },
                               [](const std::string&) -> std::optional<int> { return std::nullopt; },
                               [](const RawValue& raw) -> std::optional<int> {
                                   // Of the raw values only a whole double within int range reads
                                   // as an int.
                                   if (const auto* d = std::get_if<double>(&raw.value)) return WholeInt(*d);
                                   return std::nullopt;
                               }},
                      v);
}

std::optional<float> AsFloat(const MemoryStore::Value& v) {
    return std::visit(Overload{[](int i) { return ExactFloat(i); },
                               [](float f) -> std::optional<float> { return f; },
                               [](const std::string&) -> std::optional<float> { return std::nullopt; },
                               [](const RawValue& raw) -> std::optional<float> {
                                   // A raw double is not narrowed to a float; of the raw values
                                   // only an exactly representable integer is taken.
                                   if (const auto* i = std::get_if<std::int64_t>(&raw.value))
                                       return ExactFloat(*i);
                                   return std::nullopt;
                               }},
                      v);
}

std::optional<std::string> AsString(const MemoryStore::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}
} // namespace

// Def is a type of its own so that GetString can pass a string_view, which becomes a std::string
// only when the default is returned.
template <typename T, typename Def>
T MemoryStore::Read(std::string_view key, Def def, std::optional<T> (*as)(const Value&),
                    std::string_view wanted) const {
    const auto* v = Find(key);
    if (!v) return T(def);
    if (auto read = as(*v)) return *std::move(read);
    ReportUnreadable(key, *v, wanted);
    return T(def);
}

int MemoryStore::GetInt(std::string_view key, int def) const {
    return Read(key, def, &AsInt, "an int");
}

float MemoryStore::GetFloat(std::string_view key, float def) const {
    return Read(key, def, &AsFloat, "a float");
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) const {
    return Read(key, def, &AsString, "a text");
}

bool MemoryStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void MemoryStore::DeleteKey(std::string_view key) {
    // The map's transparent comparison lets find take the string_view without building a string.
    // An absent key is no error.
    if (auto it = values.find(key); it != values.end()) values.erase(it);
    if (auto it = reported.find(key); it != reported.end()) reported.erase(it);
}

void MemoryStore::DeleteAll() {
    values.clear();
    reported.clear();
}

const MemoryStore::Value* MemoryStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void MemoryStore::Set(std::string_view key, Value value) {
    // Forgotten before the new value goes in, so if that one cannot be read either, it gets its
    // own error line.
    if (auto it = reported.find(key); it != reported.end()) reported.erase(it);
    AssignKey(values, key, std::move(value));
}

std::string MemoryStore::Describe(const Value& value) {
    return std::visit(
        Overload{[](int i) { return "the int " + std::to_string(i); },
                 [](float f) { return "the float " + Shortest(f); },
                 [](const std::string& s) {
                     // A text of 40 bytes is shown whole; a longer one is cut there and marked
                     // with the ellipsis.
                     return "the text \"" + (s.size() > 40 ? s.substr(0, 40) + "…" : s) + "\"";
                 },
                 [](const RawValue& raw) {
                     return std::visit(
                         Overload{[](std::monostate) { return std::string("a null"); },
                                  [](std::int64_t i) { return "the integer " + std::to_string(i); },
                                  [](double d) { return "the real " + Shortest(d); },
                                  [](const RawValue::Blob& b) {
                                      return "a blob of " + std::to_string(b.bytes.size()) + " bytes";
                                  }},
                         raw.value);
                 }},
        value);
}

void MemoryStore::ReportUnreadable(std::string_view key, const Value& value, std::string_view wanted) const {
    if (reported.contains(key)) return;
    // The getters are const, yet they must remember the report, hence the mutable set.
    reported.emplace(key);
    Log::Error("Stored value of " + std::string(key) + " is " + Describe(value) + ", not " +
               std::string(wanted) +
               "; the default is used and the stored value kept until the key is written");
}

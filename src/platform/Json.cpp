/*
 * Turns text into JSON and back and reads typed values out of it, giving none or null for unfit
 * input instead of an exception. ParseJson measures the nesting on the raw text before the parser
 * sees it. The keyed reads fetch the member through Member and then test its type; the numeric
 * ones hand it to AsInt, AsUnsigned or AsFloat, the first two sharing the range test in Whole. The
 * array and object reads return pointers into the caller's Json, good only while that value lives
 * unchanged.
 */
#include "platform/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Deepest nesting of arrays and objects, strings skipped; stops counting past the limit.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and the brackets after it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With 257 levels open the answer is already known, so the rest of the text is not
            // scanned.
            if (deepest > MaxJsonDepth) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Null both when j is not an object and when the key is absent, so callers need one test.
const Json* Member(const Json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// The value as a whole number in [lo, hi]; integral floats count.
std::optional<std::int64_t> Whole(const Json& v, std::int64_t lo, std::int64_t hi) {
    // Tested before is_number_integer, which is true for unsigned values too. Only hi is compared,
    // since both callers pass a lo of zero or less.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < lo || i > hi) return std::nullopt;
        return i;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range test comes first: casting a double outside the target range is undefined.
        if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            return std::nullopt;
        if (std::trunc(d) != d) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}
} // namespace

std::optional<Json> ParseJson(std::string_view text) {
    if (NestingDepth(text) > MaxJsonDepth) return std::nullopt;
    try {
        Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (const std::exception&) {
        // Overflowing numbers such as 1e400 are reported as out_of_range even with exceptions off.
        return std::nullopt;
    }
}

std::string DumpJson(const Json& j, int indent) {
    try {
        // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would
        // throw.
        return j.dump(indent, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

// 2147483647 passes and 2147483648 is none; after Whole the narrowing cast cannot change the
// value.
std::optional<int> AsInt(const Json& v) {
    auto w = Whole(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return w ? std::optional<int>(static_cast<int>(*w)) : std::nullopt;
}

std::optional<unsigned> AsUnsigned(const Json& v) {
    auto w = Whole(v, 0, std::numeric_limits<unsigned>::max());
    return w ? std::optional<unsigned>(static_cast<unsigned>(*w)) : std::nullopt;
}

std::optional<float> AsFloat(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // 1e39 fits a double but not a float, so it is none.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> JsonInt(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    return v ? AsInt(*v) : std::nullopt;
}

std::optional<unsigned> JsonUnsigned(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    return v ? AsUnsigned(*v) : std::nullopt;
}

std::optional<float> JsonFloat(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    return v ? AsFloat(*v) : std::nullopt;
}

std::optional<bool> JsonBool(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> JsonString(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

const Json* JsonArray(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    return v && v->is_array() ? v : nullptr;
}

const Json* JsonObject(const Json& j, std::string_view key) {
    const Json* v = Member(j, key);
    return v && v->is_object() ? v : nullptr;
}

#include "platform/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
// Every typed read on every member and element of the parsed value; none may throw or trap.
void Touch(const Json& j, int depth) {
    if (depth > MaxJsonDepth) return;
    (void)AsInt(j);
    (void)AsUnsigned(j);
    (void)AsFloat(j);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            (void)JsonInt(j, key);
            (void)JsonUnsigned(j, key);
            (void)JsonFloat(j, key);
            (void)JsonBool(j, key);
            (void)JsonString(j, key);
            (void)JsonArray(j, key);
            (void)JsonObject(j, key);
            Touch(it.value(), depth + 1);
        }
    } else if (j.is_array()) {
        for (const auto& v : j)
            Touch(v, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = ParseJson(text);
    if (!parsed) return 0;
    Touch(*parsed, 0);
    // What we write we must be able to read back as the same value.
    const std::string dumped = DumpJson(*parsed);
    auto again = ParseJson(dumped);
    if (!again || DumpJson(*again) != dumped) std::abort();
    return 0;
}

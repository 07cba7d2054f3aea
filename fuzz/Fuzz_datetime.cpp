#include "platform/DateTimeText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = ParseDateTime(text);
    // Strict reading: only a text that formats back to itself counts as read.
    if (t && FormatDateTime(*t) != text) std::abort();
    return 0;
}

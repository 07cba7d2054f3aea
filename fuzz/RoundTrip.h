#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What the game writes back it must read as the same record: decode -> encode -> decode gives
// the text it wrote. `decode` answers a record or none (anything with ! and *), `encode` a text.
template <class Decode, class Encode> void ExpectStable(std::string_view text, Decode decode, Encode encode) {
    auto first = decode(text);
    if (!first) return;
    const std::string written = encode(*first);
    auto second = decode(written);
    if (!second) {
        std::fprintf(stderr, "the record written does not read back: %s\n", written.c_str());
        std::abort();
    }
    const std::string again = encode(*second);
    if (again != written) {
        std::fprintf(stderr, "written: %s\nread back and written again: %s\n", written.c_str(),
                     again.c_str());
        std::abort();
    }
}

inline std::string_view InputText(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

#include "app/InputRecording.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto parsed = InputRecording::Parse(in, "fuzz");
    if (!parsed.recording) {
        // Every refusal names its line.
        if (parsed.error.rfind("fuzz:", 0) != 0) std::abort();
        return 0;
    }
    // What was read writes back to a text that reads as the same events.
    std::istringstream again(parsed.recording->ToText());
    const auto reread = InputRecording::Parse(again, "again");
    if (!reread.recording || reread.recording->events.size() != parsed.recording->events.size()) std::abort();
    for (size_t i = 0; i < parsed.recording->events.size(); ++i) {
        auto e = reread.recording->events[i];
        const auto& original = parsed.recording->events[i];
        e.line = original.line;
        // Positions are written to hundredths of a pixel.
        if (std::abs(e.position.x - original.position.x) > 0.01f * (1 + std::abs(original.position.x)) ||
            std::abs(e.position.y - original.position.y) > 0.01f * (1 + std::abs(original.position.y)))
            std::abort();
        e.position = original.position;
        if (!(e == original)) std::abort();
    }
    return 0;
}

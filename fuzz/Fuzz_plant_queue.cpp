/*
 * Feeds arbitrary text through a decode, encode, decode, encode cycle and stops the process when
 * the two encoded texts differ. Decode turns the text into shared blocks and Encode turns those
 * blocks back into an object with one "list" array; ExpectStable drives both.
 */
#include "RoundTrip.h"
#include "economy/ProcessedBlock.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {
using Queue = std::vector<std::shared_ptr<ProcessedBlock>>;

// A plant's queue (plant_<id>_progress) read block by block as the plant reads it, without a
// plant's rule to fall back on.
std::optional<Queue> Decode(std::string_view text) {
    const auto j = ParseJson(text);
    // Text that does not parse, or whose root is not an object, gives no list; the empty optional
    // then ends the run without an abort.
    const Json* list = j && j->is_object() ? JsonArray(*j, "list") : nullptr;
    if (!list || !list->is_array()) return std::nullopt;
    Queue queue;
    for (const auto& entry : *list) {
        std::string fault;
        // A refused entry is dropped and the rest are kept, so the queue can be shorter than the
        // list; the comparison starts from the first encoded text, not from the input.
        if (auto block = ProcessedBlock::FromJson(entry, nullptr, fault)) queue.push_back(std::move(block));
    }
    return queue;
}

std::string Encode(const Queue& queue) {
    Json list = Json::array();
    // Decode queues only non-null blocks, so each pointer can be followed without a check.
    for (const auto& block : queue)
        list.push_back(block->ToJson());
    Json j = Json::object();
    j["list"] = std::move(list);
    return DumpJson(j);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetQuiet(true);
    ExpectStable(InputText(data, size), Decode, Encode);
    return 0;
}

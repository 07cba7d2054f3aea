#pragma once

#include <string>
#include <utility>
#include <vector>

// What a player's action on the economy answers: whether it was done, and the top message the
// window shows for it — a localization key with the values it is formatted with (no key: no
// message). Refusals are warnings, confirmations notices; both show for `seconds`.
struct ActionReply {
    bool done = false;
    std::string key;
    std::vector<std::string> args;
    float seconds = 3;

    [[nodiscard]] bool Warning() const { return !done && !key.empty(); }

    [[nodiscard]] static ActionReply Done(std::string key = {}, std::vector<std::string> args = {}) {
        return {true, std::move(key), std::move(args)};
    }
    [[nodiscard]] static ActionReply Refused(std::string key, std::vector<std::string> args = {}) {
        return {false, std::move(key), std::move(args)};
    }
};

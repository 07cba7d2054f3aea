#pragma once

#include <chrono>
#include <functional>
#include <thread>

// The ad networks and the analytics file answer from threads of their own: give them a moment
// before each look.
inline bool Eventually(const std::function<bool()>& done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}

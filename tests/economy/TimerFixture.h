/*
 * Puts a store, a clock and a log sink belonging to the test in place of the global ones before
 * each test and takes them away afterwards. Code under test then reads and writes state that the
 * test can set and inspect.
 */
#pragma once

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/WallClock.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A store and a clock of the test's own, and the log lines written meanwhile.
class TimerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPrefs(&store);
        SetClock(&clock);
        Log::SetQuiet(true);
        previousSink = Log::SetSink([this](bool, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink set above captures this fixture, so it has to be replaced before the fixture
        // goes away.
        Log::SetSink(previousSink);
        SetPrefs(nullptr);
        SetClock(nullptr);
    }

    // Matches a whole line, not a part of one.
    [[nodiscard]] bool Logged(std::string_view text) const {
        for (auto& l : lines)
            if (l == text) return true;
        return false;
    }
    [[nodiscard]] static WallTime LocalTime(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // -1 leaves it to mktime to work out whether daylight saving time applies on that date.
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    }

    MemoryStore store;
    FakeClock clock{LocalTime(2021, 3, 7, 18, 5, 9)};
    std::vector<std::string> lines;
    Log::Sink previousSink;
};

#pragma once

#include <chrono>

using WallTime = std::chrono::system_clock::time_point;

// The local wall clock. Game code reads it only through Clock(), so tests can move time.
class WallClock {
  public:
    virtual ~WallClock() = default;
    [[nodiscard]] virtual WallTime Now() const = 0;
};

class SystemClock final : public WallClock {
  public:
    [[nodiscard]] WallTime Now() const override { return std::chrono::system_clock::now(); }
};

// A clock for tests that stands still until moved.
class FakeClock final : public WallClock {
  public:
    explicit FakeClock(WallTime start = WallTime{std::chrono::hours(24 * 365 * 51)}) : now(start) {}
    [[nodiscard]] WallTime Now() const override { return now; }
    void Set(WallTime t) { now = t; }
    void Advance(std::chrono::system_clock::duration d) { now += d; }
    void AdvanceSeconds(double s) {
        now +=
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(s));
    }

  private:
    WallTime now;
};

WallClock& Clock();
void SetClock(WallClock* clock); // null restores the system clock

#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Pins the local time zone for one test; restores the previous one afterwards.
class ZoneGuard {
  public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous = old;
        Set(zone);
    }
    ~ZoneGuard() {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

    // The zone moves while the guard holds (a traveller's clock).
    static void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

  private:
    std::optional<std::string> previous;
};

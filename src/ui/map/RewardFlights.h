#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/Vec.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class Canvas;
class MapHeader;

// What the player gains on the map is seen arriving: pictures fly, above every window, into the
// place that counts them. It watches the profile and the storage from frame to frame, so a won
// contract settled when the map opens, a level-up reward, a sale and a plant's delivery all fly
// the same way: coins and parts into the header's counters (which roll up as they land),
// garbage into the storage button, experience into its bar; a new level plays a fanfare. The
// first look of a run only notes what is there.
class RewardFlights : public Node {
  public:
    RewardFlights() : Node("RewardFlights") {}

    void awake() override;
    void update() override;
    void onDestroy() override;
    [[nodiscard]] static RewardFlights* Instance();

    // A picture flies from one canvas point to another in `seconds` after `delay`; `arrived` runs
    // when it lands (at once when the flights are gone).
    void Fly(const std::string& image, Vec2 from, Vec2 to, float seconds, Action arrived = {},
             float delay = 0);
    // Where the next gain of coins starts from (a sale's mark), and after how long (the flight to
    // the mark); the screen's middle at once otherwise.
    void SetNextOrigin(Vec2 at, float delay) {
        nextOrigin = at;
        nextDelay = delay;
    }
    [[nodiscard]] int InFlight() const { return inFlight; }
    // How often the storage's pieces were read: only when they changed.
    [[nodiscard]] int StorageLooks() const { return storageLooks; }

    static constexpr float FlightTime = 0.6f;
    // What was seen on the map, kept across scenes: a gain made elsewhere flies when the map opens.
    struct Seen {
        double coins = 0;
        int parts = 0;
        int experience = 0;
        int level = 0;
        std::map<int, int> garbage;
        // The storage's revision when `garbage` was read.
        std::uint64_t storage = 0;
    };
    static inline std::optional<Seen> seen;

  private:
    // The profile's counters; the storage's pieces only when its revision moved since the last
    // look (update carries those seen before over otherwise).
    [[nodiscard]] std::optional<Seen> Look();
    void Launch(const Seen& before, const Seen& now);
    // `count` pictures, one after another, each landing with its share of the gain.
    void Stream(const std::string& image, Vec2 from, Vec2 to, int count, const std::function<void(int)>& land,
                float delay = 0);

    Canvas* layer = nullptr;
    std::optional<Vec2> nextOrigin;
    float nextDelay = 0;
    int inFlight = 0;
    int storageLooks = 0;
};

#pragma once

#include "contracts/Location.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/Vec.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The map of locations between plays: finds its locations (its Location children) when it
// starts, routes taps to them, offers quick play, flies the camera between the overview and a
// location, and plays the map-start queue (level-ups, finished upgrades) shortly after it opens,
// once its locations have started. One per map scene.
class LocationsMap : public Node, public SingleInstance<LocationsMap> {
  public:
    LocationsMap() : Node("LocationsMap") {}
    ~LocationsMap() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    [[nodiscard]] std::vector<std::shared_ptr<Location>> GetAllLocations() const;
    [[nodiscard]] std::vector<std::shared_ptr<Location>> GetUnBlockedLocations() const;
    // Each location's started contract in map order; null for a location without one.
    [[nodiscard]] std::vector<std::shared_ptr<Contract>> GetStartedContracts() const;
    [[nodiscard]] std::shared_ptr<Location> GetCurrentLocation() const;
    [[nodiscard]] std::shared_ptr<Location> GetLocation(unsigned locNumber) const;

    // A blocked location only says so; another one opens.
    void Location_Click(const std::shared_ptr<Location>& location);
    void ShowLocation(const std::shared_ptr<Location>& location);
    void LocationShow(unsigned locNumber);
    // Quick play: the current location's contract to start, else that of the highest-numbered
    // unblocked location; with no contract at all that location opens showing its empty list.
    void ForceStartClick();

    // Flies the camera to `target` over 0.3 s (all map buttons untappable meanwhile), then waits
    // 0.01 s and calls back.
    void CameraMove(Vec3 target, Action completeCallback);
    void CameraMoveToInit(Action completeCallback);
    [[nodiscard]] bool Flying() const { return flight.has_value(); }
    [[nodiscard]] Vec3 CameraPosition() const { return cameraPosition; }

    // A level-up's part on the map: one contract for every unblocked location, then for each
    // location a step announcing its new kinds and one announcing its new plants.
    void LevelUpStep(int newDiffLevel);
    // The plants of the location that unblock at `level`.
    [[nodiscard]] static std::vector<int> NewPlants(const Location& location, int level);

    // The map-start queue: whether one waits, and playing it (the ui provides both).
    static inline std::function<bool()> HasMapStartActions;
    static inline std::function<void()> PlayMapStartActions;
    // The blocked-location window.
    static inline std::function<void(Location&)> ShowBlockedLocation;
    // The new-kind and new-plant windows; each calls back when it closes.
    static inline std::function<void(Location&, int id, Action closed)> ShowNewElement;
    static inline std::function<void(Location&, int plantId, Action closed)> ShowNewPlant;
    // Passes before a waiting map-start queue plays.
    static constexpr int MapStartPass = 31;

    static inline bool IsInitPos = true;
    Vec3 overviewPosition{};
    // Taps reach the map's buttons; false during a camera flight.
    bool controlsActive = true;
    std::shared_ptr<Location> location;

  private:
    struct Flight {
        Vec3 from, to;
        float elapsed = 0;
        float wait = 0;
        Action completeCallback;
    };

    std::vector<std::weak_ptr<Location>> locations;
    std::optional<Flight> flight;
    Vec3 cameraPosition{};
    int refreshPasses = 0;
};

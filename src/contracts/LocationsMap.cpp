/*
 * Ties the live map node to the rest of the game through static hooks, which are installed on
 * awake and emptied on destruction. The locations are held as weak pointers, and the queries go
 * through GetAllLocations, which drops those that have died. Opening a location ends in
 * CameraMove, which only records a flight; update then advances it frame by frame and runs its
 * callback. A level-up adds contracts at once but queues its announcements, and each queued step
 * hands control on through its continuation.
 */
#include "contracts/LocationsMap.h"

#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "player/LevelUpEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

LocationsMap::~LocationsMap() {
    UnregisterInstance();
}

void LocationsMap::awake() {
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    // Both hooks capture this, so they must not outlive the map; onDestroy empties them.
    Location::AllStartedContracts = [this] { return GetStartedContracts(); };
    LevelUpEvents::LocationsStep = [this](int newDiffLevel) { LevelUpStep(newDiffLevel); };
}

void LocationsMap::start() {
    Log::Info("Locations map started");
    // The list is rebuilt on start, and its order is the order in which the queries return
    // locations.
    locations.clear();
    for (auto* l : FindAll<Location>())
        locations.push_back(std::static_pointer_cast<Location>(l->shared_from_this()));
    // IsInitPos is static and keeps its value from one map to the next, so it is set again here.
    IsInitPos = true;
    cameraPosition = overviewPosition;
}

void LocationsMap::onDestroy() {
    Location::AllStartedContracts = {};
    LevelUpEvents::LocationsStep = {};
    UnregisterInstance();
}

void LocationsMap::update() {
    // A flight has two phases on unscaled time: the move, then a short wait. With frames of 0.125
    // s, elapsed reaches 0.375 on the third frame, t is clamped to 1 so the camera lands exactly
    // on the target, and the controls return; the fourth frame adds 0.125 to wait, passes 0.01 and
    // runs the callback.
    if (flight) {
        auto& f = *flight;
        if (f.elapsed < 0.3f) {
            f.elapsed += Time::unscaledDeltaTime();
            const float t = std::clamp(f.elapsed / 0.3f, 0.0f, 1.0f);
            cameraPosition = f.from + (f.to - f.from) * t;
            if (f.elapsed >= 0.3f) controlsActive = true;
        } else if ((f.wait += Time::unscaledDeltaTime()) >= 0.01f) {
            // The callback is moved out and the flight cleared before the call, because the
            // callback may start a new flight, which a later reset would wipe out. After the
            // reset, f no longer refers to a live flight.
            auto done = std::move(f.completeCallback);
            flight.reset();
            if (done) done();
        }
    }
    if (HasMapStartActions && HasMapStartActions()) {
        // Only passes with a queue waiting are counted, so the first 30 do nothing and the 31st
        // plays it.
        if (++refreshPasses >= MapStartPass) {
            refreshPasses = 0;
            if (PlayMapStartActions) PlayMapStartActions();
        }
    }
}

std::vector<std::shared_ptr<Location>> LocationsMap::GetAllLocations() const {
    std::vector<std::shared_ptr<Location>> all;
    for (const auto& w : locations)
        if (auto l = LockAlive(w)) all.push_back(l);
    return all;
}

std::vector<std::shared_ptr<Location>> LocationsMap::GetUnBlockedLocations() const {
    auto all = GetAllLocations();
    std::erase_if(all, [](const auto& l) { return l->Blocked(); });
    return all;
}

std::vector<std::shared_ptr<Contract>> LocationsMap::GetStartedContracts() const {
    std::vector<std::shared_ptr<Contract>> started;
    for (const auto& l : GetAllLocations())
        started.push_back(l->GetStarted());
    return started;
}

std::shared_ptr<Location> LocationsMap::GetCurrentLocation() const {
    for (const auto& l : GetAllLocations())
        if (l->IsCurrent()) return l;
    return nullptr;
}

std::shared_ptr<Location> LocationsMap::GetLocation(unsigned locNumber) const {
    for (const auto& l : GetAllLocations())
        if (l->locNumber == locNumber) return l;
    return nullptr;
}

void LocationsMap::Location_Click(const std::shared_ptr<Location>& clicked) {
    if (!clicked) return;
    if (clicked->Blocked()) {
        if (ShowBlockedLocation) ShowBlockedLocation(*clicked);
        return;
    }
    ShowLocation(clicked);
}

// Null is ignored, which is how LocationShow copes with a number that no location has.
void LocationsMap::ShowLocation(const std::shared_ptr<Location>& shown) {
    if (!shown) return;
    location = shown;
    shown->LocationShow();
    CameraMove(shown->GetPosition(), {});
}

void LocationsMap::LocationShow(unsigned locNumber) {
    ShowLocation(GetLocation(locNumber));
}

void LocationsMap::ForceStartClick() {
    auto unblocked = GetUnBlockedLocations();
    if (unblocked.empty()) return;
    // Highest number first, so front() below is the fallback location.
    std::sort(unblocked.begin(), unblocked.end(),
              [](const auto& a, const auto& b) { return a->locNumber > b->locNumber; });
    std::shared_ptr<Location> chosen;
    std::shared_ptr<Contract> contract;
    if (auto current = GetCurrentLocation(); current && !current->Blocked()) {
        Log::Info("current: " + current->Name());
        chosen = current;
        contract = current->GetContractForceStart();
    }
    // The fallback also replaces chosen. With 1, 2 and 3 unblocked and 2 current but without a
    // contract, 3 is asked next, and if it has none either, 3 is the one that opens.
    if (!contract) {
        chosen = unblocked.front();
        contract = chosen->GetContractForceStart();
    }
    if (contract) {
        Log::Info("location: " + chosen->Name() + "; contr: " + std::to_string(contract->id));
        chosen->ForceStartContract(contract);
        return;
    }
    ShowLocation(chosen);
}

// Starts from wherever the camera is now, so a call during a flight redirects it smoothly. The
// replaced flight's callback is dropped without being run.
void LocationsMap::CameraMove(Vec3 target, Action completeCallback) {
    IsInitPos = false;
    controlsActive = false;
    flight = Flight{cameraPosition, target, 0, 0, std::move(completeCallback)};
}

void LocationsMap::CameraMoveToInit(Action completeCallback) {
    CameraMove(overviewPosition, [this, completeCallback = std::move(completeCallback)] {
        // Set only on arrival, since CameraMove clears it at departure, and before the caller's
        // callback so that the callback already sees it.
        IsInitPos = true;
        if (completeCallback) completeCallback();
    });
}

namespace {
// Shows one window per entry, one after another, then continues.
void ShowEach(std::shared_ptr<Location> location, std::vector<int> ids, std::size_t next,
              const std::function<void(Location&, int, Action)>& show, Action continuation) {
    // Without a window function the continuation still runs, so the steps behind this one are not
    // held up.
    if (next >= ids.size() || !show) {
        if (continuation) continuation();
        return;
    }
    // Read before the call, because building the closure moves ids away. The closure owns the
    // location and the list until the window closes, and it gives them up when run, so it must be
    // called once only.
    const int id = ids[next];
    show(*location, id, [location, ids = std::move(ids), next, show, continuation]() mutable {
        ShowEach(std::move(location), std::move(ids), next + 1, show, std::move(continuation));
    });
}
} // namespace

std::vector<int> LocationsMap::NewPlants(const Location& location, int level) {
    std::vector<int> ids;
    auto* storage = Storage::Instance();
    if (!storage) return ids;
    Log::Info("found plants: " + std::to_string(storage->Plants().size()));
    for (const auto* plant : storage->Plants()) {
        Log::Info(plant->ToString() + " ,udl: " + std::to_string(plant->GetUnBlockDiffLevel()));
        const auto& own = location.plantsIDs;
        // The level must match exactly, so plants unblocked at earlier levels are not announced
        // again.
        if (plant->GetUnBlockDiffLevel() == level &&
            std::find(own.begin(), own.end(), plant->Id()) != own.end())
            ids.push_back(plant->Id());
    }
    return ids;
}

void LocationsMap::LevelUpStep(int newDiffLevel) {
    for (const auto& l : GetAllLocations()) {
        if (!l->Blocked()) l->AddSingleContract();
        if (!LevelUpEvents::AddMapStartAction) continue;
        std::weak_ptr<Location> weak = l;
        // The step runs later, so it holds the location weakly and checks both its life and its
        // blocked state when it plays, not when it is queued. It does not capture the map. Each
        // path ends in the continuation, directly or through ShowEach.
        LevelUpEvents::AddMapStartAction([weak](Action continuation) {
            auto location = LockAlive(weak);
            auto ids = location ? location->difficulty.GetAddElementIds() : std::nullopt;
            if (!location || location->Blocked() || !ids || ids->empty()) {
                if (continuation) continuation();
                return;
            }
            ShowEach(location, *ids, 0, ShowNewElement, continuation);
        });
        LevelUpEvents::AddMapStartAction([weak, newDiffLevel](Action continuation) {
            auto location = LockAlive(weak);
            auto ids = location ? NewPlants(*location, newDiffLevel) : std::vector<int>{};
            if (!location || location->Blocked() || ids.empty()) {
                if (continuation) continuation();
                return;
            }
            ShowEach(location, ids, 0, ShowNewPlant, continuation);
        });
    }
}

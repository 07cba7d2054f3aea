/*
 * Turns changes in the player's totals into pictures flying across the map. Each update takes a
 * fresh look at the profile and storage, and Launch compares it with the look kept in the static
 * `seen`. For coins, parts and experience, Launch first adds the gain to the header's held
 * amounts, and the landing callbacks take it off again, so the counters catch up as the pictures
 * arrive. Stream splits a gain into staggered pictures, and Fly moves one picture along its arc
 * and runs its callback.
 */
#include "ui/map/RewardFlights.h"

#include "board/objects/Creator.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWidgets.h"

#include <algorithm>
#include <cmath>

namespace {
RewardFlights* instance = nullptr;

// Above the windows (100), under the tutorial's hand (120).
constexpr int LayerOrder = 110;
constexpr float Side = 40;
const Vec2 Middle{270, 480};

Vec2 CentreOf(const UiElement* e, Vec2 fallback) {
    return e ? e->CanvasRect().Center() : fallback;
}

// The counter's icon, left of its number.
Vec2 CounterPoint(const Label* counter) {
    return counter ? counter->CanvasRect().Center() - Vec2{48, 0} : Middle;
}
} // namespace

RewardFlights* RewardFlights::Instance() {
    return instance;
}

// The layer has to exist before the first update, because Fly without a layer shows nothing and
// lands at once.
void RewardFlights::awake() {
    instance = this;
    layer = Node::Create<Canvas>(this, "FlightLayer", LayerOrder).get();
    update();
}

// Clears the pointer only while it still names this object, so a successor that has already
// registered itself stays reachable.
void RewardFlights::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Without a player there is no look at all, and update then leaves `seen` as it was instead of
// recording zeros that would later count as a gain.
std::optional<RewardFlights::Seen> RewardFlights::Look() {
    auto* p = MatchPlayer::Instance();
    if (!p) return std::nullopt;
    auto* storage = Storage::Instance();
    Seen s{p->Coins(), p->Parts(), p->Experience(), p->DiffLevel(), {}, storage ? storage->Revision() : 0};
    // The garbage map stays empty here, which means "unchanged", not "nothing stored"; update
    // fills it from the previous look.
    if (seen && seen->storage == s.storage) return s;
    ++storageLooks;
    if (storage && storage->Data())
        for (const auto& e : storage->Data()->garbage.ObjectsList())
            s.garbage[e->ID()] = e->Count();
    return s;
}

void RewardFlights::update() {
    auto now = Look();
    if (!now) return;
    if (seen) Launch(*seen, *now);
    // Comes after Launch, which still reads the old look, and before `seen` is replaced. Without
    // it the next storage change would be compared with an empty map, and every stored kind would
    // fly as new.
    if (seen && seen->storage == now->storage) now->garbage = std::move(seen->garbage);
    seen = std::move(now);
}

void RewardFlights::Launch(const Seen& before, const Seen& now) {
    auto* scene = MapScene::Instance();
    MapHeader* header = scene ? scene->header : nullptr;
    if (!header) return;
    const bool counted =
        now.coins > before.coins || now.parts > before.parts || now.experience > before.experience;
    if (const double coins = now.coins - before.coins; coins > 0) {
        const Vec2 from = nextOrigin.value_or(Middle);
        // One picture for each 20 coins begun, from 1 to 8: 50 coins give ceil(2.5) = 3 pictures,
        // 500 give 8.
        const int count = std::clamp(static_cast<int>(std::ceil(coins / 20)), 1, 8);
        // Must come before Stream: when no picture can be shown, Fly runs the landing immediately,
        // and that landing subtracts from this amount.
        header->heldCoins += coins;
        Stream(
            "art/ui/coin.svg", from, CounterPoint(header->coinsLabel), count,
            [header, coins, count](int) {
                // Each coin brings its share; other gains may still be flying.
                header->heldCoins = std::max(0.0, header->heldCoins - coins / count);
                // Subtracting fractions such as 50 / 3 three times can leave a tiny remainder,
                // which is dropped here so that the counter ends on the exact total.
                if (header->heldCoins < 0.005) header->heldCoins = 0;
                header->Refresh();
            },
            nextOrigin ? nextDelay : 0);
    }
    // Runs whether or not coins rose, so an origin serves only the comparison that follows its
    // setting and can't leak into a later, unrelated gain.
    nextOrigin.reset();
    if (const int parts = now.parts - before.parts; parts > 0) {
        const int count = std::clamp(parts, 1, 5);
        header->heldParts += parts;
        Stream("art/board/pieces/parts.svg", Middle + Vec2{40, 0}, CounterPoint(header->partsLabel), count,
               [header, parts, count](int i) {
                   // Whole shares, with the remainder on the last picture: 7 parts fly as 5
                   // pictures, four bringing 1 and the last 1 + 2 = 3.
                   const int share = parts / count + (i + 1 == count ? parts % count : 0);
                   header->heldParts = std::max(0, header->heldParts - share);
                   header->Refresh();
               });
    }
    if (const int experience = now.experience - before.experience; experience > 0) {
        const bool levelUp = now.level > before.level;
        header->heldExperience += experience;
        const Vec2 bar = CentreOf(
            header->experienceFill ? dynamic_cast<UiElement*>(header->experienceFill->Parent()) : nullptr,
            Middle);
        Stream("art/ui/star.svg", Middle - Vec2{40, 0}, bar, 3, [header, levelUp, experience](int i) {
            // The first two stars are only for show; the third, which lands last, releases the
            // whole gain and plays the level sound, so the sound meets the filled bar.
            if (i < 2) return;
            header->heldExperience = std::max(0, header->heldExperience - experience);
            header->Refresh();
            if (levelUp) Creator::PlaySound("level_up");
        });
    } else if (now.level > before.level) {
        Creator::PlaySound("level_up");
    }
    if (counted) header->Refresh(); // the counters hold back what is still flying
    // With an unchanged revision the map in `now` was left empty by Look, so it must not be
    // compared below.
    if (now.storage == before.storage) return;
    // Garbage: a plant's product comes from its plant, anything else (a won contract) from the
    // middle, where the victory was.
    const Vec2 storage = CentreOf(scene->storageButton, Middle);
    int kinds = 0;
    for (const auto& [id, count] : now.garbage) {
        const auto was = before.garbage.find(id);
        const int gain = count - (was == before.garbage.end() ? 0 : was->second);
        // The gain is tested first, so `kinds` counts only the kinds that grew; from the seventh
        // on they get no picture.
        if (gain <= 0 || ++kinds > 6) continue;
        // Spreads the kinds around the middle in steps of 60: the first starts at (0, 0), the
        // second at (60, 0), the third at (-60, 60).
        Vec2 from = Middle + Vec2{static_cast<float>(kinds % 3 - 1) * 60, static_cast<float>(kinds / 3) * 60};
        auto* storageNode = Storage::Instance();
        if (Plant* plant = storageNode ? storageNode->GetPlantForOutputItem(id) : nullptr)
            if (auto* engine = Engine::Instance())
                from = engine->GetCamera().WorldToCanvas(plant->GetPosition());
        Stream(MapLook::GarbageImage(id), from, storage, std::clamp(gain, 1, 4), {});
    }
}

void RewardFlights::Stream(const std::string& image, Vec2 from, Vec2 to, int count,
                           const std::function<void(int)>& land, float delay) {
    // All pictures take equally long and start 0.08 s apart, so they land in index order, which
    // the parts' remainder and the third star rely on. An empty `land` is passed on as an empty
    // Action, since wrapping it would make a callback that throws when called.
    for (int i = 0; i < count; ++i)
        Fly(image, from, to, FlightTime, land ? Action([land, i] { land(i); }) : Action{},
            delay + 0.08f * static_cast<float>(i));
}

void RewardFlights::Fly(const std::string& image, Vec2 from, Vec2 to, float seconds, Action arrived,
                        float delay) {
    // The callback still runs without a picture, otherwise the amount held back in the header
    // would never be released.
    if (!layer || image.empty()) {
        if (arrived) arrived();
        return;
    }
    auto picture =
        Node::Create<Image>(layer, "Flight", Rect{from.x - Side / 2, from.y - Side / 2, Side, Side}, image);
    picture->raycastTarget = false;
    // A delayed picture stays invisible at its start until the tween's first step sets alpha to 1.
    picture->alpha = delay > 0 ? 0.0f : 1.0f;
    ++inFlight;
    // The tween outlives a scene change; a flight whose picture went with the map does nothing.
    std::weak_ptr<Node> weak = picture;
    // A little arc: the picture rises above the straight way and shrinks as it lands.
    const Vec2 lift{0, -std::min(120.0f, std::abs(to.x - from.x) * 0.3f + 40)};
    SimpleTween::Value(picture.get(), 0, 1, seconds)
        .SetDelay(delay)
        .SetEase(EaseAnim::EaseInOutQuad)
        .SetOnUpdate([weak, from, to, lift](float k) {
            auto node = LockAlive(weak);
            auto* p = static_cast<Image*>(node.get());
            if (!p) return;
            // The arc is 0 at both ends and 1 at k = 0.5, where the full lift applies: a flight
            // 200 wide rises 200 * 0.3 + 40 = 100 above the straight line.
            const float arc = 4 * k * (1 - k);
            const Vec2 at{from.x + (to.x - from.x) * k + lift.x * arc,
                          from.y + (to.y - from.y) * k + lift.y * arc};
            const float scale = 1 - 0.35f * k;
            p->localPosition = {at.x - Side / 2, at.y - Side / 2, 0};
            p->localScale = {scale, scale, 1};
            p->alpha = 1;
        })
        .AddCompleteCallBack([this, weak, arrived = std::move(arrived)] {
            // Checked before `this` is touched: the picture lives under this object's layer. The
            // callback runs last, when the flight is no longer counted.
            auto node = LockAlive(weak);
            if (!node) return;
            --inFlight;
            node->Destroy();
            if (arrived) arrived();
        });
}

/*
 * Shows the player's counters, level and experience, and lets gains roll up instead of jumping.
 * The profile's events lead to Refresh(), which sets the targets to the profile's values less the
 * held amounts; update() moves the shown values towards them frame by frame, and Show() writes
 * them to the labels and the bar. Diamonds and the level don't roll and are written in Refresh().
 * A changed held amount reaches the targets at the next Refresh().
 */
#include "ui/map/MapHeader.h"

#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "player/MatchPlayer.h"
#include "ui/map/MapWidgets.h"

#include <algorithm>
#include <cmath>

using namespace MapLook;

namespace {
constexpr float BarWidth = 150;

// A rounded counter with its icon.
Label* Counter(Node& parent, float x, const char* name, const char* image) {
    auto& back = Row(parent, {x, 12, 118, 44}, name);
    Icon(back, {4, 4, 36, 36}, image);
    auto* l = Text(back, {42, 0, 74, 44}, "0", 22, true);
    l->color = {1, 0.97f, 0.88f, 1};
    return l;
}
} // namespace

MapHeader::MapHeader() : Panel("MapHeader", {0, 0, 540, 118}, Color{0.1f, 0.32f, 0.22f, 1}) {
    cornerRadius = 0;
    coinsLabel = Counter(*this, 10, "Coins", "art/ui/coin.svg");
    diamondsLabel = Counter(*this, 136, "Diamonds", "art/ui/diamond.svg");
    partsLabel = Counter(*this, 262, "Parts", "art/board/pieces/parts.svg");
    settingsButton = MakeButton(*this, {470, 10, 60, 48}, "Settings", Grey);
    settingsButton->image = "art/ui/gear.svg";
    statisticsButton = MakeButton(*this, {400, 10, 60, 48}, "Statistics", Grey);
    statisticsButton->image = "art/ui/chart.svg";

    levelLabel = Text(*this, {10, 66, 170, 44}, "", 22, true);
    levelLabel->color = {1, 0.86f, 0.45f, 1};
    auto bar = Node::Create<Panel>(this, "ExperienceBar", Rect{190, 76, BarWidth, 24}, Color{0, 0, 0, 0.35f});
    bar->cornerRadius = 12;
    experienceFill =
        Node::Create<Panel>(bar.get(), "Fill", Rect{0, 0, BarWidth, 24}, Color{0.98f, 0.75f, 0.2f, 1}).get();
    experienceFill->cornerRadius = 12;
    experienceLabel = Text(*this, {350, 66, 180, 44}, "", 20);
}

// The callbacks ignore the events' arguments and read the whole profile again, so it doesn't
// matter in which order several changes arrive.
void MapHeader::awake() {
    if (auto* p = MatchPlayer::Instance()) {
        connections.push_back(p->ChangeCoinsEvent.Subscribe([this](float) { Refresh(); }));
        connections.push_back(p->ChangeDiamondsEvent.Subscribe([this](int) { Refresh(); }));
        connections.push_back(p->ChangePartsEvent.Subscribe([this](int) { Refresh(); }));
        connections.push_back(p->ChangeExperienceEvent.Subscribe([this](int) { Refresh(); }));
        connections.push_back(p->ChangeDiffLevelEvent.Subscribe([this](int, int) { Refresh(); }));
    }
    if (auto* l = Localization())
        connections.push_back(l->LanguageChangeEvent.Subscribe([this] { Refresh(); }));
    Refresh();
}

void MapHeader::onDestroy() {
    connections.clear();
}

// With thresholds 100 and 300, an experience of 150 gives 50 / 200 = 0.25. Equal thresholds give a
// full bar and avoid a division by zero. The clamp matters while experience rolls up, since the
// shown value can still be below the threshold of a level already reached.
float MapHeader::ExperienceFill(int experience, int levelThreshold, int nextThreshold) {
    if (nextThreshold == levelThreshold) return 1;
    return std::clamp(static_cast<float>(experience - levelThreshold) /
                          static_cast<float>(nextThreshold - levelThreshold),
                      0.0f, 1.0f);
}

void MapHeader::Refresh() {
    auto* p = MatchPlayer::Instance();
    if (!p) return;
    // A value that fell (a purchase) is shown at once; one that rose rolls up in update().
    auto aim = [this](double& shown, double& target, double value) {
        target = value;
        // With 100 shown, a target of 160 leaves 100 to roll up, while a target of 40 is shown at
        // once.
        if (value < shown || !filled) shown = value;
    };
    aim(shownCoins, targetCoins, p->Coins() - heldCoins);
    aim(shownParts, targetParts, p->Parts() - heldParts);
    aim(shownExperience, targetExperience, p->Experience() - heldExperience);
    diamondsLabel->text = std::to_string(p->Diamonds());
    levelLabel->text = TrFormat("main_player_level_number", std::to_string(p->DiffLevel() + 1));
    // Set after all three calls because `aim` reads it; set sooner, the later values would roll up
    // from 0 on the first fill.
    filled = true;
    Show();
}

void MapHeader::update() {
    const double dt = Time::unscaledDeltaTime();
    bool moved = false;
    for (auto [shown, target] : {std::pair{&shownCoins, targetCoins}, std::pair{&shownParts, targetParts},
                                 std::pair{&shownExperience, targetExperience}}) {
        if (*shown == target) continue;
        // About a third of a second to catch up, and never slower than a few units a second.
        const double step = std::max(std::abs(target - *shown) * std::min(1.0, dt * 8), 4 * dt);
        *shown = std::abs(target - *shown) <= step ? target : *shown + (target > *shown ? step : -step);
        moved = true;
    }
    if (moved) Show();
}

void MapHeader::Show() {
    auto* p = MatchPlayer::Instance();
    if (!p) return;
    // Coins can have a fraction, which is shown once the roll has ended; on the way they are whole
    // numbers.
    coinsLabel->text = CoinsText(shownCoins == targetCoins ? shownCoins : std::round(shownCoins));
    partsLabel->text = std::to_string(static_cast<int>(std::round(shownParts)));
    const int experience = static_cast<int>(std::round(shownExperience));
    experienceLabel->text = TrFormat("main_player_experience", std::to_string(experience));
    const int level = p->DiffLevel();
    const float fill =
        ExperienceFill(experience, p->GetLevelExperience(level), p->GetLevelExperience(level + 1));
    // A width of 24 equals the bar's height, which leaves room for both rounded ends of radius 12.
    // A fill of 0.5 is 75 wide, one of 0.1 is 24 instead of 15, and an empty bar is hidden by its
    // alpha.
    experienceFill->size.x = std::max(24.0f, BarWidth * fill);
    experienceFill->alpha = fill > 0 ? 1.0f : 0.0f;
}

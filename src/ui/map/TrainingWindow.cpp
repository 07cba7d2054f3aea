/*
 * Shows the training levels as a scrolling grid and starts the one tapped. The furthest passed
 * level decides which buttons can be pressed, which one is highlighted and where the list is
 * scrolled. Starting a level clears the contract state held in statics, stores the level number
 * and then loads the match scene.
 */
#include "ui/map/TrainingWindow.h"

#include "board/GameConstructSet.h"
#include "contracts/Location.h"
#include "platform/SceneManager.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/ScrollList.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/RewardedVideos.h"
#include "ui/map/MapWidgets.h"

#include <algorithm>

using namespace MapLook;

namespace {
// Draws three stars with the won ones filled: 2 gives two filled and one hollow. Values outside 0
// to 3 still give three characters.
std::string StarsText(int stars) {
    std::string text;
    for (int i = 1; i <= 3; ++i)
        text += i <= stars ? "\u2605" : "\u2606";
    return text;
}
} // namespace

TrainingWindow::TrainingWindow() : MapPopup("TrainingWindow", {14, 124, 512, 706}) {}

void TrainingWindow::awake() {
    MapPopup::awake();
    if (auto* p = MatchPlayer::Instance()) Follow(p->ChangeLifeEvent);
}

void TrainingWindow::Open() {
    Show<TrainingWindow>();
}

int TrainingWindow::NextLevel() {
    auto content = MatchScene::Content();
    const int count = content ? content->LevelCount() : 0;
    auto* player = MatchPlayer::Instance();
    const int next = player ? player->TopPassedLevel() + 1 : 0;
    // With 10 levels and level 9 passed, 10 is clamped to 9. The inner max keeps the upper bound
    // at 0 when there are no levels, as clamp needs bounds in order.
    return std::clamp(next, 0, std::max(0, count - 1));
}

void TrainingWindow::OpenLevel(int level) {
    // A training level is played for itself, not for a location's contract.
    Location::CurrentContract.reset();
    Location::CurrentTool.reset();
    MatchScene::SetPlay({});
    // Set before the scene is loaded, so the number is already in place when the scene starts.
    MatchPlayer::CurrentLevel = level;
    if (SceneManager::Get().HasScene(MatchScene::Index)) SceneManager::Get().LoadScene(MatchScene::Index);
}

void TrainingWindow::LifeVideo_Click() {
    RewardedVideos::Life(LifeVideoCount, Tr("map_life_video"));
}

void TrainingWindow::Build(Node& content) {
    captionLabel->text = Tr("training_title");
    auto* player = MatchPlayer::Instance();
    auto* lives = Text(content, {20, 66, 200, 56},
                       TrFormat("map_lives", std::to_string(player ? player->Life() : 0)), 22, true);
    lives->align = TextAlign::Left;
    auto* video = MakeButton(content, {236, 66, 260, 56}, "LifeVideo", Blue, 18);
    video->SetText(Tr("map_life_video"));
    video->ClickEvent.AddListener([] { LifeVideo_Click(); });

    auto levels = MatchScene::Content();
    const int count = levels ? levels->LevelCount() : 0;
    const int open = NextLevel();
    auto list = Node::Create<ScrollList>(&content, "Levels", Rect{26, 136, 460, 556});
    list->Content().spacing = 12;
    constexpr int perRow = 4;
    // Four buttons and three gaps fill the row exactly: 4 * 100 + 3 * 20 = 460.
    constexpr float side = 100, gap = 20;
    for (int first = 0; first < count; first += perRow) {
        auto row = Node::Create<UiElement>(&list->Content(), "Row", Rect{0, 0, 460, side});
        // The min cuts the last row short: with 10 levels it holds only indices 8 and 9.
        for (int level = first; level < std::min(count, first + perRow); ++level) {
            const float x = static_cast<float>(level - first) * (side + gap);
            auto* b = MakeButton(
                *row, {x, 0, side, side}, "Level",
                level == open ? Color{0.98f, 0.75f, 0.2f, 1} : Color{0.93f, 0.97f, 0.94f, 0.92f}, 34);
            b->SetText(std::to_string(level + 1));
            b->GetLabel().color = {0.12f, 0.36f, 0.2f, 1};
            // Passed levels stay open for replay; those beyond the next one can't be pressed.
            b->interactable = level <= open;
            const int stars = player ? player->GetLevelStars(level) : 0;
            // A level passed without any stars gets a tick, and one not passed gets an empty
            // label.
            const bool passed = player && level <= player->TopPassedLevel();
            auto* starsLabel = Text(*b, {0, 66, side, 28},
                                    stars > 0 ? StarsText(stars)
                                    : passed  ? "\u2714"
                                              : "",
                                    20);
            starsLabel->color = {0.85f, 0.55f, 0.05f, 1};
            b->ClickEvent.AddListener([level] { OpenLevel(level); });
        }
    }
    // Bring the next level to play into view.
    list->SetScroll(static_cast<float>(open / perRow) * (side + 12) - 150);
}

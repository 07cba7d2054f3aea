#include "app/PlaceholderScene.h"

#include "board/GameConstructSet.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/SaveWarning.h"

#include <algorithm>

namespace {
// Moves the sprite to `to`, then back, for as long as it exists.
void Glide(const std::weak_ptr<Node>& sprite, Vec3 from, Vec3 to) {
    auto node = LockAlive(sprite);
    if (!node) return;
    SimpleTween::Move(node.get(), from, to, 1.5f)
        .SetEase(EaseAnim::EaseInOutSine)
        .AddCompleteCallBack([sprite, from, to] { Glide(sprite, to, from); });
}
} // namespace

void PlaceholderScene::Build(Node& sceneRoot) {
    Node::Create<PlaceholderScene>(&sceneRoot);
}

void PlaceholderScene::awake() {
    auto background = Node::Create<Sprite>(this, "Background", "art/ui/background.svg");
    background->size = {10.0f * Renderer::LogicalWidth / Renderer::LogicalHeight, 10};
    background->sortingOrder = -100;

    auto bin = Node::Create<Sprite>(this, "Bin", "art/ui/bin.svg");
    bin->size = {1.6f, 1.6f};
    bin->size = {1.1f, 1.1f};
    bin->localPosition = {-1.8f, -4.1f, 0};
    Glide(bin, {-1.8f, -4.1f, 0}, {1.8f, -4.1f, 0});

    auto canvas = Node::Create<Canvas>(this, "Hud", 0);
    auto banner = Node::Create<Panel>(canvas.get(), "Banner", Rect{40, 90, 460, 150}, Color{1, 1, 1, 0.75f});
    banner->cornerRadius = 24;
    banner->borderWidth = 3;
    banner->borderColor = {0.18f, 0.55f, 0.3f, 1};
    auto title = Node::Create<Label>(banner.get(), "Title", Rect{0, 16, 460, 70}, "Sortopolis");
    title->fontSize = 54;
    title->bold = true;
    title->color = {0.12f, 0.42f, 0.22f, 1};
    auto subtitle =
        Node::Create<Label>(banner.get(), "Subtitle", Rect{0, 88, 460, 40}, "Sort · Сортируй · Recycle");
    subtitle->fontSize = 24;
    subtitle->color = {0.2f, 0.3f, 0.25f, 1};

    BuildLevelList(*canvas);
    Node::Create<SaveWarning>(canvas.get(), Rect{100, 40, 340, 34});

    auto button = Node::Create<Button>(canvas.get(), "PlayButton", Rect{130, 770, 280, 80}, "Play");
    button->image = "art/ui/button.svg";
    button->color = {1, 1, 1, 1};
    button->GetLabel().fontSize = 30;
    button->GetLabel().color = {0.45f, 0.22f, 0.02f, 1};
    button->SetText("Play level " + std::to_string(NextLevel() + 1));
    clickConnection = button->ClickEvent.Subscribe([this] { PlayButton_Click(); });

    if (auto* input = Input::Instance())
        backConnection = input->BackEvent.Subscribe([] {
            auto* gui = MatchGUIController::Instance();
            if (auto* engine = Engine::Instance(); engine && (!gui || gui->QuitAllowed())) engine->Quit();
        });
}

void PlaceholderScene::BuildLevelList(Node& canvas) {
    auto content = MatchScene::Content();
    const int count = content ? content->LevelCount() : 0;
    auto* player = MatchPlayer::Instance();
    const int open = NextLevel();
    auto list = Node::Create<ScrollList>(&canvas, "Levels", Rect{40, 262, 460, 490});
    list->Content().spacing = 12;
    constexpr int perRow = 4;
    constexpr float side = 100, gap = 20;
    for (int first = 0; first < count; first += perRow) {
        auto row = Node::Create<UiElement>(&list->Content(), "Row", Rect{0, 0, 460, side});
        for (int level = first; level < std::min(count, first + perRow); ++level) {
            const float x = static_cast<float>(level - first) * (side + gap);
            auto b =
                Node::Create<Button>(row.get(), "Level", Rect{x, 0, side, side}, std::to_string(level + 1));
            b->color = level == open ? Color{0.98f, 0.75f, 0.2f, 1} : Color{0.93f, 0.97f, 0.94f, 0.92f};
            b->GetLabel().fontSize = 34;
            b->GetLabel().bold = true;
            b->GetLabel().color = {0.12f, 0.36f, 0.2f, 1};
            b->interactable = level <= open;
            const int stars = player ? player->GetLevelStars(level) : 0;
            const bool passed = player && level <= player->TopPassedLevel();
            auto starsLabel = Node::Create<Label>(b.get(), "Stars", Rect{0, 66, side, 28},
                                                  stars > 0 ? StarsText(stars)
                                                  : passed  ? "\u2714"
                                                            : "");
            starsLabel->fontSize = 20;
            starsLabel->color = {0.85f, 0.55f, 0.05f, 1};
            levelConnections.push_back(b->ClickEvent.Subscribe([level] { OpenLevel(level); }));
        }
    }
    // Bring the next level to play into view.
    list->SetScroll(static_cast<float>(open / perRow) * (side + 12) - 150);
}

std::string PlaceholderScene::StarsText(int stars) {
    std::string text;
    for (int i = 1; i <= 3; ++i)
        text += i <= stars ? "\u2605" : "\u2606";
    return text;
}

int PlaceholderScene::NextLevel() {
    auto content = MatchScene::Content();
    const int count = content ? content->LevelCount() : 0;
    auto* player = MatchPlayer::Instance();
    const int next = player ? player->TopPassedLevel() + 1 : 0;
    return std::clamp(next, 0, std::max(0, count - 1));
}

void PlaceholderScene::OpenLevel(int level) {
    MatchPlayer::CurrentLevel = level;
    if (SceneManager::Get().HasScene(MatchScene::Index)) SceneManager::Get().LoadScene(MatchScene::Index);
}

void PlaceholderScene::PlayButton_Click() {
    OpenLevel(NextLevel());
}

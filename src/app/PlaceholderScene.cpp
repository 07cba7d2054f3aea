/*
 * Builds the start screen when its node awakes, then keeps the texts current through event
 * subscriptions. Localize is the one place that fills the title, the lives and the button texts,
 * and it runs again on a change of language or lives. The level list is filled once from the
 * player's progress at that moment. Both the list and the play button end in OpenLevel, which
 * hands the level over in MatchPlayer::CurrentLevel. Levels count from 0 in the code and from 1 on
 * screen.
 */
#include "app/PlaceholderScene.h"

#include "board/GameConstructSet.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "services/AdsControl.h"
#include "ui/LocalizeControl.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

#include <algorithm>

namespace {
// Moves the sprite to `to`, then back, for as long as it exists.
void Glide(const std::weak_ptr<Node>& sprite, Vec3 from, Vec3 to) {
    // The callback holds only a weak pointer, so the endless glide does not keep the sprite alive;
    // once it is gone, the chain ends here.
    auto node = LockAlive(sprite);
    if (!node) return;
    // Each leg starts the next with the ends swapped, so the new leg begins exactly where the last
    // one stopped.
    SimpleTween::Move(node.get(), from, to, 1.5f)
        .SetEase(EaseAnim::EaseInOutSine)
        .AddCompleteCallBack([sprite, from, to] { Glide(sprite, to, from); });
}
} // namespace

void PlaceholderScene::Build(Node& sceneRoot) {
    Node::Create<PlaceholderScene>(&sceneRoot);
}

// Localize writes through the label and button pointers without null checks, so every one of them
// has to be created before the first call to it or any event that leads there.
void PlaceholderScene::awake() {
    auto background = Node::Create<Sprite>(this, "Background", "art/ui/background.svg");
    // Height is fixed at 10 and the width follows the logical aspect ratio: 9 to 16 would give
    // 5.625. Starting with 10.0f keeps the division in floating point.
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
    // The shared pointer is dropped at the end of this line; the raw member relies on the node
    // tree to keep the label alive.
    title = Node::Create<Label>(banner.get(), "Title", Rect{0, 16, 460, 70}).get();
    title->fontSize = 54;
    title->bold = true;
    title->color = {0.12f, 0.42f, 0.22f, 1};
    subtitle = Node::Create<Label>(banner.get(), "Subtitle", Rect{0, 88, 460, 40}).get();
    subtitle->fontSize = 24;
    subtitle->color = {0.2f, 0.3f, 0.25f, 1};

    BuildLevelList(*canvas);

    playButton = Node::Create<Button>(canvas.get(), "PlayButton", Rect{110, 736, 320, 76}).get();
    playButton->image = "art/ui/button.svg";
    playButton->color = {1, 1, 1, 1};
    playButton->GetLabel().fontSize = 28;
    playButton->GetLabel().color = {0.45f, 0.22f, 0.02f, 1};
    clickConnection = playButton->ClickEvent.Subscribe([this] { PlayButton_Click(); });

    auto lives = Node::Create<Panel>(canvas.get(), "Lives", Rect{40, 826, 180, 56}, Color{1, 1, 1, 0.75f});
    lives->cornerRadius = 16;
    livesLabel = Node::Create<Label>(lives.get(), "Count", Rect{0, 0, 180, 56}).get();
    livesLabel->fontSize = 24;
    livesLabel->bold = true;
    livesLabel->color = {0.12f, 0.36f, 0.2f, 1};
    lifeVideoButton = Node::Create<Button>(canvas.get(), "LifeVideoButton", Rect{236, 826, 264, 56}).get();
    lifeVideoButton->color = {0.22f, 0.45f, 0.72f, 1};
    lifeVideoButton->GetLabel().fontSize = 20;
    lifeVideoButton->GetLabel().bold = true;
    lifeVideoConnection = lifeVideoButton->ClickEvent.Subscribe([] { LifeVideo_Click(); });
    // The number the event carries is ignored, since Localize reads the lives from the player
    // itself.
    if (auto* player = MatchPlayer::Instance())
        lifeConnection = player->ChangeLifeEvent.Subscribe([this](int) { Localize(); });

    Node::Create<LocalizeControl>(canvas.get(), Rect{330, 22, 190, 56});
    Localize();
    if (auto* l = Localization())
        languageConnection = l->LanguageChangeEvent.Subscribe([this] { Localize(); });
    if (auto* ads = AdsControl::Instance()) ads->ShowBanner();

    if (auto* input = Input::Instance())
        backConnection = input->BackEvent.Subscribe([] {
            if (auto* engine = Engine::Instance()) engine->Quit();
        });
}

void PlaceholderScene::onDestroy() {
    // Both handlers capture `this` and write to the labels, so they must not outlive the screen.
    languageConnection.Reset();
    lifeConnection.Reset();
}

void PlaceholderScene::Localize() {
    title->text = Tr("game_title");
    subtitle->text = Tr("map_subtitle");
    // NextLevel is 0-based: after levels 0 to 4 are passed it returns 5, and the button shows 6.
    playButton->SetText(TrFormat("map_play_level", std::to_string(NextLevel() + 1)));
    auto* player = MatchPlayer::Instance();
    livesLabel->text = TrFormat("map_lives", std::to_string(player ? player->Life() : 0));
    lifeVideoButton->SetText(Tr("map_life_video"));
}

// Static, and its callbacks capture nothing of the scene, so a video's result can still arrive
// after this screen has gone.
void PlaceholderScene::LifeVideo_Click() {
    auto* ads = AdsControl::Instance();
    const std::string name = Tr("map_life_video");
    // One handler for every result. On failure the given reason goes to the log only, while the
    // player sees a fixed text and gets no life. The name is captured by value because the handler
    // can run after this function returns.
    auto granted = [name](bool good, const std::string& mess, double) {
        auto* gui = MatchGUIController::Instance();
        if (!good) {
            Log::Info(mess);
            if (gui) gui->ShowMessage("", "Rewarded ad not loaded", 2, nullptr);
            return;
        }
        if (gui) gui->ShowMessage("Succesfull!!!", name + " received successfull.", 2, nullptr);
        // Both networks report a reward of 0: the item's own count is what the player watched for.
        if (auto* player = MatchPlayer::Instance()) player->AddLifes(LifeVideoCount);
    };
    // Without ads the same handler is called at once as a failure, so the press still gets an
    // answer.
    if (!ads) {
        granted(false, "no ad controller", 0);
        return;
    }
    // The music goes off while the video plays and on after it, whatever it was before.
    ads->ShowRewardedAd(
        "life_ad",
        [] {
            if (auto* audio = Audio::Instance()) audio->SetMusicOn(false);
        },
        [] {
            if (auto* audio = Audio::Instance()) audio->SetMusicOn(true);
        },
        granted);
}

void PlaceholderScene::BuildLevelList(Node& canvas) {
    auto content = MatchScene::Content();
    const int count = content ? content->LevelCount() : 0;
    auto* player = MatchPlayer::Instance();
    const int open = NextLevel();
    auto list = Node::Create<ScrollList>(&canvas, "Levels", Rect{40, 258, 460, 464});
    // The 12 appears again in the scroll sum at the end of this method, where a row takes side +
    // 12; change them together. For level 13 the row is 3, and the scroll asked for is 3 * 112 -
    // 150 = 186.
    list->Content().spacing = 12;
    constexpr int perRow = 4;
    constexpr float side = 100, gap = 20;
    for (int first = 0; first < count; first += perRow) {
        auto row = Node::Create<UiElement>(&list->Content(), "Row", Rect{0, 0, 460, side});
        // The last row may be short: with 10 levels the rows start at 0, 4 and 8, and the last
        // stops at min(10, 12), giving two buttons.
        for (int level = first; level < std::min(count, first + perRow); ++level) {
            // Columns start at 0, 120, 240 and 360; the fourth ends at 460, exactly the row's
            // width.
            const float x = static_cast<float>(level - first) * (side + gap);
            auto b =
                Node::Create<Button>(row.get(), "Level", Rect{x, 0, side, side}, std::to_string(level + 1));
            b->color = level == open ? Color{0.98f, 0.75f, 0.2f, 1} : Color{0.93f, 0.97f, 0.94f, 0.92f};
            b->GetLabel().fontSize = 34;
            b->GetLabel().bold = true;
            b->GetLabel().color = {0.12f, 0.36f, 0.2f, 1};
            // Passed levels stay open for replay; the next one is the last that can be pressed.
            b->interactable = level <= open;
            const int stars = player ? player->GetLevelStars(level) : 0;
            // A level passed without stars gets a check mark instead of an empty label.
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
    // The text has three characters whatever the count: 2 gives two filled stars and a hollow one.
    for (int i = 1; i <= 3; ++i)
        text += i <= stars ? "\u2605" : "\u2606";
    return text;
}

int PlaceholderScene::NextLevel() {
    auto content = MatchScene::Content();
    const int count = content ? content->LevelCount() : 0;
    auto* player = MatchPlayer::Instance();
    const int next = player ? player->TopPassedLevel() + 1 : 0;
    // With 20 levels and the last, 19, passed, 20 is brought back to 19. The inner max keeps the
    // upper bound at 0 when there is no content, as clamp needs a range that is not reversed.
    return std::clamp(next, 0, std::max(0, count - 1));
}

void PlaceholderScene::OpenLevel(int level) {
    // Set before the load, so that the match scene can find its level; it changes even when that
    // scene is not registered and nothing loads.
    MatchPlayer::CurrentLevel = level;
    if (SceneManager::Get().HasScene(MatchScene::Index)) SceneManager::Get().LoadScene(MatchScene::Index);
}

void PlaceholderScene::PlayButton_Click() {
    OpenLevel(NextLevel());
}

#include "app/PlaceholderScene.h"

#include "board/GameConstructSet.h"
#include "contracts/ContractLoop.h"
#include "contracts/LocationsMap.h"
#include "economy/GarbageItem.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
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
#include "ui/RewardedVideos.h"
#include "ui/SaveWarning.h"
#include "ui/SceneLoader.h"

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
    title = Node::Create<Label>(banner.get(), "Title", Rect{0, 16, 460, 70}).get();
    title->fontSize = 54;
    title->bold = true;
    title->color = {0.12f, 0.42f, 0.22f, 1};
    subtitle = Node::Create<Label>(banner.get(), "Subtitle", Rect{0, 80, 460, 34}).get();
    subtitle->fontSize = 24;
    subtitle->color = {0.2f, 0.3f, 0.25f, 1};

    ContractLoop::BuildMap(*this);
    balancesLabel = Node::Create<Label>(banner.get(), "Balances", Rect{0, 112, 460, 32}).get();
    balancesLabel->fontSize = 17;
    balancesLabel->color = {0.12f, 0.3f, 0.2f, 1};
    BuildLevelList(*canvas);
    Node::Create<SaveWarning>(canvas.get(), Rect{100, 40, 340, 34});
    auto contracts = Node::Create<ScrollList>(canvas.get(), "Contracts", Rect{30, 284, 480, 438});
    contracts->Content().spacing = 8;
    contractList = contracts;
    if (auto* map = LocationsMap::Instance())
        for (auto* location : map->FindAll<Location>())
            locationConnections.push_back(
                location->ContractsChangedEvent.Subscribe([this] { listDirty = true; }));
    if (auto* player = MatchPlayer::Instance()) {
        locationConnections.push_back(
            player->ChangeCoinsEvent.Subscribe([this](float) { listDirty = true; }));
        locationConnections.push_back(
            player->ChangeExperienceEvent.Subscribe([this](int) { listDirty = true; }));
    }

    quickPlayButton = Node::Create<Button>(canvas.get(), "QuickPlayButton", Rect{40, 246, 224, 36}).get();
    quickPlayButton->color = {0.25f, 0.62f, 0.33f, 1};
    quickPlayButton->GetLabel().fontSize = 18;
    quickPlayButton->GetLabel().bold = true;
    quickPlayConnection = quickPlayButton->ClickEvent.Subscribe([] { QuickPlay_Click(); });
    playButton = Node::Create<Button>(canvas.get(), "PlayButton", Rect{110, 736, 320, 76}).get();
    playButton->image = "art/ui/button.svg";
    playButton->color = {1, 1, 1, 1};
    playButton->GetLabel().fontSize = 28;
    playButton->GetLabel().color = {0.45f, 0.22f, 0.02f, 1};
    clickConnection = playButton->ClickEvent.Subscribe([this] { PlayButton_Click(); });
    levelsButton = Node::Create<Button>(canvas.get(), "LevelsButton", Rect{276, 246, 224, 36}).get();
    levelsButton->color = {0.22f, 0.45f, 0.72f, 1};
    levelsButton->GetLabel().fontSize = 18;
    levelsButton->GetLabel().bold = true;
    levelsConnection = levelsButton->ClickEvent.Subscribe([this] { ShowLevels(!showingLevels); });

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
    if (auto* player = MatchPlayer::Instance())
        lifeConnection = player->ChangeLifeEvent.Subscribe([this](int) { Localize(); });

    Node::Create<LocalizeControl>(canvas.get(), Rect{330, 22, 190, 56});
    ShowLevels(false);
    if (auto* l = Localization())
        languageConnection = l->LanguageChangeEvent.Subscribe([this] { Localize(); });
    if (auto* ads = AdsControl::Instance()) ads->ShowBanner();

    if (auto* input = Input::Instance())
        backConnection = input->BackEvent.Subscribe([] {
            auto* gui = MatchGUIController::Instance();
            if (auto* engine = Engine::Instance(); engine && (!gui || gui->QuitAllowed())) engine->Quit();
        });
}

void PlaceholderScene::onDestroy() {
    languageConnection.Reset();
    lifeConnection.Reset();
}

void PlaceholderScene::Localize() {
    title->text = Tr("game_title");
    subtitle->text = Tr("map_subtitle");
    playButton->SetText(TrFormat("map_play_level", std::to_string(NextLevel() + 1)));
    quickPlayButton->SetText(Tr("map_quick_play"));
    levelsButton->SetText(Tr(showingLevels ? "map_contracts" : "map_levels"));
    listDirty = true;
    auto* player = MatchPlayer::Instance();
    livesLabel->text = TrFormat("map_lives", std::to_string(player ? player->Life() : 0));
    lifeVideoButton->SetText(Tr("map_life_video"));
}

void PlaceholderScene::LifeVideo_Click() {
    RewardedVideos::Life(LifeVideoCount, Tr("map_life_video"));
}

void PlaceholderScene::BuildLevelList(Node& canvas) {
    auto content = MatchScene::Content();
    const int count = content ? content->LevelCount() : 0;
    auto* player = MatchPlayer::Instance();
    const int open = NextLevel();
    auto list = Node::Create<ScrollList>(&canvas, "Levels", Rect{40, 284, 460, 438});
    levelList = list;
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
    // A level of the list is played without a contract.
    Location::CurrentContract.reset();
    Location::CurrentTool.reset();
    MatchScene::SetPlay({});
    MatchPlayer::CurrentLevel = level;
    if (SceneManager::Get().HasScene(MatchScene::Index)) SceneLoader::Load(MatchScene::Index);
}

void PlaceholderScene::PlayButton_Click() {
    OpenLevel(NextLevel());
}

void PlaceholderScene::QuickPlay_Click() {
    if (auto* map = LocationsMap::Instance()) map->ForceStartClick();
}

void PlaceholderScene::update() {
    if (!listDirty) return;
    listDirty = false;
    BuildContractList();
}

void PlaceholderScene::ShowLevels(bool levels) {
    showingLevels = levels;
    if (auto l = LockAlive(levelList)) l->SetActive(levels);
    if (auto c = LockAlive(contractList)) c->SetActive(!levels);
    Localize();
}

std::string PlaceholderScene::ContractText(const Contract& contract) {
    const auto name = [](int id) { return Tr(GarbageItem::NameKey(id)); };
    std::string task;
    if (contract.IsVolume()) {
        task = TrFormat("contract_line_volume", std::to_string(contract.percentage),
                        std::to_string(contract.elementsCount));
    } else {
        for (const auto& e : contract.toCollect.ObjectsList())
            task += (task.empty() ? "" : ", ") + name(e->ID()) + ": " + std::to_string(e->Count());
    }
    std::string text =
        TrFormat("contract_line", std::to_string(contract.price), std::to_string(contract.moves), task);
    if (contract.featureReward > 0)
        text += "  " + TrFormat("contract_line_parts", std::to_string(contract.featureReward));
    if (contract.isStarted)
        text += "  " + TrFormat("contract_line_started", std::to_string(contract.completeMoves),
                                StarsText(contract.GetStars()));
    return text;
}

void PlaceholderScene::BuildContractList() {
    if (auto* p = MatchPlayer::Instance())
        balancesLabel->text =
            TrFormat("map_balances", std::to_string(p->DiffLevel() + 1), std::to_string(p->Experience()),
                     std::to_string(static_cast<int>(p->Coins())), std::to_string(p->Parts()));
    auto list = std::static_pointer_cast<ScrollList>(LockAlive(contractList));
    auto* map = LocationsMap::Instance();
    if (!list || !map || showingLevels) return;
    contractConnections.clear();
    for (const auto& child : std::vector(list->Content().Children()))
        child->Destroy();
    for (const auto& location : map->GetAllLocations()) {
        const std::string number = std::to_string(location->locNumber);
        const std::string title = location->Blocked()
                                      ? TrFormat("map_location_blocked", number,
                                                 std::to_string(location->difficulty.GetUnlockedLevel() + 1))
                                      : TrFormat("map_location", number);
        auto header = Node::Create<Label>(&list->Content(), "Location", Rect{0, 0, 480, 34}, title);
        header->fontSize = 22;
        header->bold = true;
        header->color = {0.12f, 0.36f, 0.2f, 1};
        if (location->Blocked()) continue;
        for (const auto& contract : location->AvailableContracts()) {
            auto row = Node::Create<Panel>(&list->Content(), "Contract", Rect{0, 0, 480, 64},
                                           contract->isStarted ? Color{1, 0.93f, 0.7f, 0.95f}
                                                               : Color{0.93f, 0.97f, 0.94f, 0.92f});
            row->cornerRadius = 10;
            auto text = Node::Create<Label>(row.get(), "Text", Rect{8, 4, 310, 56}, ContractText(*contract));
            text->fontSize = 17;
            text->wrap = true;
            text->color = {0.1f, 0.2f, 0.15f, 1};
            auto play =
                Node::Create<Button>(row.get(), "PlayContract", Rect{322, 10, 90, 44}, Tr("contract_play"));
            play->color = {0.25f, 0.62f, 0.33f, 1};
            play->GetLabel().fontSize = 20;
            auto refuse =
                Node::Create<Button>(row.get(), "RefuseContract", Rect{418, 10, 56, 44},
                                     "-" + std::to_string(contract->getCalculatedRefusePrice()) + "$");
            refuse->color = {0.6f, 0.3f, 0.25f, 1};
            refuse->GetLabel().fontSize = 17;
            std::weak_ptr<Location> weakLocation = location;
            std::weak_ptr<Contract> weakContract = contract;
            contractConnections.push_back(play->ClickEvent.Subscribe([weakLocation, weakContract] {
                auto l = LockAlive(weakLocation);
                auto c = weakContract.lock();
                if (l && c) l->ForceStartContract(c);
            }));
            contractConnections.push_back(refuse->ClickEvent.Subscribe([weakLocation, weakContract] {
                auto l = LockAlive(weakLocation);
                auto c = weakContract.lock();
                if (l && c) l->RefuseClickEventHandler(c);
            }));
        }
        if (static_cast<int>(location->AvailableContracts().size()) >=
            location->difficulty.GetMaxContractsCount())
            continue;
        auto more = Node::Create<Button>(&list->Content(), "MoreContracts", Rect{0, 0, 480, 44},
                                         Tr("map_contracts_video"));
        more->color = {0.22f, 0.45f, 0.72f, 1};
        more->GetLabel().fontSize = 20;
        more->GetLabel().bold = true;
        Location* raw = location.get();
        contractConnections.push_back(
            more->ClickEvent.Subscribe([raw] { RewardedVideos::ContractsUpdate(*raw); }));
    }
}

/*
 * Holds what a play needs across scenes and assembles the match scene from it. One static record
 * keeps the loaded content, board settings, shop products and play context. EnsureServices fills
 * whatever is absent there and creates the persistent managers; Build calls it first, then creates
 * the piece supply, input, board, HUD and fly targets in that order. The small adapters at the top
 * connect the board to the GUI manager, the active booster and the analytics manager, looking each
 * one up at the time of the call.
 */
#include "ui/MatchScene.h"

#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "board/KeyboardCursor.h"
#include "board/SpawnController.h"
#include "board/TouchManager.h"
#include "board/TouchPad.h"
#include "board/objects/Creator.h"
#include "contracts/Location.h"
#include "economy/Economy.h"
#include "economy/UpgradeNotices.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "play/BoardFlyer.h"
#include "play/BoardSettings.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "play/InGamePurchaser.h"
#include "play/MatchBoard.h"
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"
#include "services/AdsControl.h"
#include "services/AnalyticsManager.h"
#include "services/GameServices.h"
#include "ui/FocusPause.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchHeader.h"
#include "ui/SceneKeys.h"
#include "ui/SceneLoader.h"
#include "ui/SoundSettings.h"

#include <algorithm>

namespace {
// Empty content, settings or products mean not loaded yet, which is what EnsureServices tests
// before it reads a file.
struct Loaded {
    std::shared_ptr<const GameConstructSet> content;
    std::optional<BoardSettings> settings;
    std::optional<std::vector<ShopThingDataInGame>> products;
    PlayContext play;
};

// The windows of a play, opened through the GUI manager.
class GuiPlayWindows : public PlayWindows {
  public:
    void ShowMission(Action closeCallback) override {
        // Without a GUI manager no window will ever close, so the callback runs at once and the
        // caller waiting for it goes on.
        if (auto* gui = MatchGUIController::Instance())
            gui->ShowMission(std::move(closeCallback));
        else if (closeCallback)
            closeCallback();
    }
    void ShowWin(Action closeCallback) override {
        if (auto* gui = MatchGUIController::Instance()) gui->ShowWin(std::move(closeCallback));
    }
    void ShowToolRepair() override {
        if (auto* gui = MatchGUIController::Instance()) gui->ShowToolRepair();
    }
    void ShowTutorial(std::string_view key) override {
        if (auto* gui = MatchGUIController::Instance()) gui->ShowTutorial(key);
    }
    void ShowNoMoves(Action giveUp) override {
        // As with the mission window, the absence of a manager counts as the player's answer:
        // giveUp runs directly.
        if (auto* gui = MatchGUIController::Instance())
            gui->ShowNoMoves(std::move(giveUp));
        else if (giveUp)
            giveUp();
    }
};

// The board reaches the player's boosters through these.
PlayBoosters StockBoosters() {
    PlayBoosters b;
    b.HasActive = [] { return Booster::ActiveBooster != nullptr; };
    // The booster may be gone by the time this is called; the callback still runs then, so the
    // step waiting on it finishes.
    b.ApplyActive = [](GridCell& cell, Action completeCallBack) {
        if (Booster::ActiveBooster)
            Booster::ActiveBooster->Apply(&cell, std::move(completeCallBack));
        else if (completeCallBack)
            completeCallBack();
    };
    b.ClearUsed = [] {
        if (auto* p = MatchPlayer::Instance(); p && p->BoostHolder()) p->BoostHolder()->ClearUse();
    };
    return b;
}
// The board's events, reported by the game's analytics manager when there is one.
class ManagerPlayAnalytics : public PlayAnalytics {
  public:
    // Without a manager the event is dropped, and the board needs no check of its own.
    void EventCollectCombo(int elementID, int comboCount) override {
        if (auto* m = AnalyticsManager::Instance()) m->EventCollectCombo(elementID, comboCount);
    }
    void EventCollectFalling() override {
        if (auto* m = AnalyticsManager::Instance()) m->EventCollectFalling();
    }
    void EventCollectParts(int amount) override {
        if (auto* m = AnalyticsManager::Instance()) m->EventCollectParts(amount);
    }
};

Loaded& State() {
    // Created on first use, so it is ready whichever static function is called first, and it lasts
    // until the program ends.
    static Loaded loaded;
    return loaded;
}

// What the profile checks when it starts: the level to play and the catalogue, in whatever
// content is loaded by then.
PlayerGameSet ProfileGameSet() {
    PlayerGameSet set;
    // A plain pointer to the content of this moment, which SetContent replaces later. The
    // functions below look the content up on each call instead, so they follow a later load by
    // themselves.
    set.set = State().content.get();
    set.HasLevel = [](int index) {
        const auto& content = State().content;
        return content && content->InRange(index);
    };
    set.HasCatalogue = [] {
        const auto& content = State().content;
        return content && content->GOSet() != nullptr;
    };
    set.CreateBoostHolder = [](bool saveData,
                               const std::string& savePrefix) -> std::shared_ptr<BoostersHolder> {
        const auto& content = State().content;
        // The holder is built on the catalogue, so without one the profile gets no holder at all.
        if (!content || !content->GOSet()) return nullptr;
        return std::make_shared<BoostersHolder>(*content->GOSet(), saveData, savePrefix);
    };
    return set;
}

// A label on the HUD that follows a flyer of the board across the screen.
class FlyerLabel : public Label {
  public:
    // Holds the flyer weakly: the label must not keep it alive, because the flyer's end is the
    // signal to remove the label.
    FlyerLabel(std::weak_ptr<Node> flyer, std::string text)
        : Label("FlyerLabel", {0, 0, 90, 34}, std::move(text)), flyer(std::move(flyer)) {
        fontSize = 26;
        bold = true;
        color = {1, 0.95f, 0.6f, 1};
        raycastTarget = false;
    }
    void lateUpdate() override {
        auto f = LockAlive(flyer);
        auto* engine = Engine::Instance();
        if (!f || !engine) {
            Destroy();
            return;
        }
        const Vec2 at = engine->GetCamera().WorldToCanvas(f->GetPosition());
        // Canvas y grows downwards, so the label hangs 20 below the flyer. Half its width is taken
        // off x to centre it: with a width of 90 it starts 45 to the left.
        localPosition = {at.x - size.x * 0.5f, at.y + 20, 0};
        // The label fades as the flyer shrinks. A flyer scaled above 1 is clamped to full opacity.
        alpha = std::clamp(f->localScale.x, 0.0f, 1.0f);
    }

  private:
    std::weak_ptr<Node> flyer;
};

Vec3 CanvasToWorld(Vec2 canvas) {
    auto* engine = Engine::Instance();
    // Without an engine a fixed scale of 96 canvas units to one world unit is used, with y turned
    // upwards: canvas (246, 822) becomes (-0.2375, -3.5625).
    if (!engine) return {canvas.x / 96.0f - 2.8f, 5 - canvas.y / 96.0f, 0};
    const Vec2 w = engine->GetCamera().CanvasToWorld(canvas);
    return {w.x, w.y, 0};
}
} // namespace

std::shared_ptr<const GameConstructSet> MatchScene::Content() {
    return State().content;
}

const BoardSettings& MatchScene::Settings() {
    // Static, so the returned reference stays valid. A reference to loaded settings does not
    // outlive Unload, so callers should not keep it.
    static const BoardSettings defaults;
    return State().settings ? *State().settings : defaults;
}

void MatchScene::SetPlay(PlayContext play) {
    State().play = std::move(play);
}

const PlayContext& MatchScene::Play() {
    return State().play;
}

void MatchScene::SetContent(std::shared_ptr<const GameConstructSet> content) {
    // Stored before the profile is pointed at it. The old content is freed here if nobody else
    // holds it, so plain pointers taken from it must not be used afterwards.
    State().content = std::move(content);
    // The profile reads the level list through a plain pointer: point it at the new one.
    if (auto* p = MatchPlayer::Instance(); p && p->gcSet) p->gcSet->set = State().content.get();
}

void MatchScene::SetSettings(const BoardSettings& settings) {
    // EnsureServices reads the settings file only when none are set, so these stay in force until
    // Unload.
    State().settings = settings;
}

void MatchScene::WireUpgradeNotices() {
    // Both handlers look up the GUI manager when they are called, so wiring them again on a later
    // Build changes nothing.
    UpgradeNotices::Show = [](const UpgradeNotice& notice, Action closed) {
        auto* gui = MatchGUIController::Instance();
        if (!gui) {
            // With nobody to show the notice it counts as closed at once, so whatever waits for it
            // continues.
            if (closed) closed();
            return;
        }
        gui->ShowMessage(notice.captionKey.empty() ? std::string{} : Tr(notice.captionKey),
                         TrFill(notice.descriptionKey, notice.args), 3, std::move(closed));
    };
    UpgradeNotices::QueueAtMapStart = [](UpgradeNotices::Step step) {
        if (auto* gui = MatchGUIController::Instance()) gui->AddMapStartAction(std::move(step));
    };
}

void MatchScene::Unload() {
    // Goes through SetContent so that the profile's plain pointer is cleared along with the
    // content. The shop products and the play context are kept.
    SetContent(nullptr);
    State().settings.reset();
}

// Runs on every Build and loads only what is absent. On failure it returns false with the reason
// in error; the parts loaded so far stay, so the next call carries on from there.
bool MatchScene::EnsureServices(std::string& error) {
    if (!GameServices::Install({AssetPath("localization"), ContentPath("ads_settings.json"), {}}, error))
        return false;
    auto& s = State();
    if (!s.content) {
        auto loaded = ContentLoader::Load(AssetRoot());
        if (!loaded) {
            error = loaded.error;
            return false;
        }
        s.content = loaded.content;
    }
    if (!s.settings) {
        auto settings =
            BoardSettings::Load(ContentPath("board_settings.json"), "content/board_settings.json", error);
        if (!settings) return false;
        s.settings = *settings;
    }
    if (!s.products) {
        auto products =
            InGamePurchaser::Load(ContentPath("shop_products.json"), "content/shop_products.json", error);
        if (!products) return false;
        s.products = std::move(*products);
    }
    SoundSettings::Load();
    auto& persistent = SceneManager::Get().Persistent();
    // The content has to be loaded by now, because ProfileGameSet gives the new player a pointer
    // to it.
    if (!MatchPlayer::Instance()) {
        auto profile = ProfileSettings::Load(ContentPath("profile_settings.json"),
                                             "content/profile_settings.json", error);
        if (!profile) return false;
        Node::Create<MatchPlayer>(&persistent, *profile, ProfileGameSet());
    }
    if (!MatchGUIController::Instance()) Node::Create<MatchGUIController>(&persistent);
    if (!SceneLoader::Instance()) Node::Create<SceneLoader>(&persistent);
    if (!CreateEconomy(persistent, AssetRoot(), error)) return false;
    WireUpgradeNotices();
    return true;
}

void MatchScene::Build(Node& sceneRoot) {
    std::string error;
    if (!EnsureServices(error)) {
        Log::Error(error);
        return;
    }
    // A contract launched by its location plays with that location's tool.
    if (Location::CurrentContract) {
        // Play() is read-only, so the context is copied, changed and stored back whole. Its other
        // fields, such as windows given by the caller, are kept.
        PlayContext play = Play();
        play.contract = Location::CurrentContract;
        play.tool = Location::CurrentTool;
        SetPlay(std::move(play));
    }
    auto content = Content();
    // May be null, which the code below allows for: the spawner then gets no mission and the board
    // keeps its full scale. The pointer leads into the content, which the static record keeps
    // alive after this function returns.
    const LevelConstructSet* level = content->GetLevelConstructSet(MatchPlayer::CurrentLevel);
    auto root = Node::Create<Node>(&sceneRoot, "MatchScene");

    // The supply of pieces first: it starts before the board's first fill.
    auto spawn = Node::Create<SpawnController>(root.get());
    spawn->goSet = content->GOSet();
    spawn->levelMission = level && level->levelMission ? level->levelMission.get() : nullptr;
    // The spawner receives the address of the contract's elements, so the contract has to outlive
    // it; the play context holds on to it.
    if (auto contract = Play().contract)
        spawn->currentContract = StackContract{contract->Id(), level, &contract->Elements()};

    Node::Create<TouchManager>(root.get());
    auto pad = Node::Create<TouchPad>(root.get());
    if (auto* engine = Engine::Instance()) {
        pad->ListenTo(engine->GetInput());
        pad->ScreenToWorld = [engine](Vec2 screen) { return engine->GetCamera().ScreenToWorld(screen); };
    }

    const float worldHeight = Engine::Instance() ? Engine::Instance()->GetCamera().worldHeight : 10.0f;
    auto background = Node::Create<Sprite>(root.get(), "BackGround");
    // Takes the width from the logical aspect ratio, so the picture covers the whole view.
    background->size = {worldHeight * Renderer::LogicalWidth / Renderer::LogicalHeight, worldHeight};
    background->sortingOrder = -100;

    auto board = Node::Create<MatchBoard>(root.get());
    board->Context = Play();
    // The defaults go into the board's own copy and only where the play brought nothing, so a
    // caller can supply its own windows, boosters or analytics through SetPlay. For the boosters
    // HasActive alone decides.
    if (!board->Context.windows) board->Context.windows = std::make_shared<GuiPlayWindows>();
    if (!board->Context.boosters.HasActive) board->Context.boosters = StockBoosters();
    if (!board->Context.analytics) board->Context.analytics = std::make_shared<ManagerPlayAnalytics>();
    if (auto* ads = AdsControl::Instance()) ads->HideBanner();
    board->settings = Settings();
    board->backGround = background.get();
    board->cellSize = {CellSize, CellSize};
    // Between the header (down to 180) and the footer (from 796): its middle is 8 px below centre.
    board->localPosition = {0, -0.08f, 0};
    if (level) {
        // Fit the level's grid into the board area below the header.
        const float scale = level->Scale() > 0 ? level->Scale() : 1;
        // The grid's full width with the gaps between cells, in world units. A level scale of zero
        // or below counts as 1.
        const float w = static_cast<float>(level->HorSize()) * (CellSize + level->DistX()) * scale;
        const float h = static_cast<float>(level->VertSize()) * (CellSize + level->DistY()) * scale;
        // The tighter side decides: a grid 1.25 times BoardWidth gives 0.8, unless the height asks
        // for less. The 1 in the list keeps small grids from being enlarged, and an empty side
        // counts as fitting.
        const float fit = std::min({1.0f, w > 0 ? BoardWidth / w : 1.0f, h > 0 ? BoardHeight / h : 1.0f});
        board->localScale = {fit, fit, 1};
    }
    // A child of the board, so the grid takes on the board's offset and fit scale.
    auto container = Node::Create<Node>(board.get(), "GridContainer");
    board->GridContainer = container.get();
    board->spawnerTemplate = [] { return std::make_shared<Node>("Spawner"); };
    board->SoundPlayMakeBomb = [] { Creator::PlaySound("make_bomb"); };
    board->SoundPlayGetParts = [] { Creator::PlaySound("get_parts"); };
    board->SoundPlayFill = [] { Creator::PlaySound("fill"); };
    if (auto* audio = Audio::Instance()) audio->PlayMusic("sound/music_board.ogg");

    auto hud = Node::Create<Canvas>(root.get(), "Hud", 0);
    auto header = Node::Create<MatchHeader>(hud.get());
    Node::Create<InGamePurchaser>(root.get(), State().products.value_or(std::vector<ShopThingDataInGame>{}));
    Node::Create<FooterGUIController>(hud.get());
    Node::Create<FocusPause>(root.get());
    Node::Create<SceneKeys>(root.get(), true);
    auto cursor = Node::Create<KeyboardCursor>(root.get());
    // A notice at the top leaves the board playable, by keys too; a focused footer button takes
    // the keys from it.
    cursor->Enabled = [] {
        // Looked up on each call, since windows and focus change during play. A manager that does
        // not exist blocks nothing.
        auto* gui = MatchGUIController::Instance();
        auto* keys = SceneKeys::Instance();
        return (!gui || !gui->TopPopUp()) && (!keys || !keys->HasFocus());
    };
    auto flyTarget = Node::Create<Node>(root.get(), "FlyTarget");
    // Needs the header built already. The point is computed once here and does not follow later
    // changes of the camera or the layout.
    flyTarget->SetPosition(CanvasToWorld(header->CanvasRect().Center()));
    auto partsTarget = Node::Create<Node>(root.get(), "PartsFlyTarget");
    // Canvas y 822 is below 796, where the footer begins, so collected parts fly into the footer.
    // Combos share this target.
    partsTarget->SetPosition(CanvasToWorld({246, 822}));
    board->flyTarget = flyTarget.get();
    board->partsFlyTarget = partsTarget.get();
    board->comboFlyTarget = partsTarget.get();

    // ShowText is static and outlasts this scene. A strong handle in it would keep the HUD alive
    // after the scene is gone; with a weak one, a late flyer simply gets no label.
    std::weak_ptr<Canvas> weakHud = hud;
    BoardFlyer::ShowText = [weakHud](BoardFlyer& flyer) {
        if (auto h = LockAlive(weakHud))
            Node::Create<FlyerLabel>(h.get(), flyer.weak_from_this(), flyer.text);
    };
}

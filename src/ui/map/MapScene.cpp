/*
 * Runs the map screen: it draws the overview, puts a button over each location, and opens the
 * location panel and the windows from their clicks. awake() builds everything once, then update()
 * moves the camera with the map, places the buttons, and runs the logo and the tutorial's hands.
 * `locations` and `locationButtons` run in parallel, so entry i of one belongs to entry i of the
 * other. `locationView` is null while no location is open, and that decides what the back button
 * does and whether the location buttons show.
 */
#include "ui/map/MapScene.h"

#include "contracts/ContractLoop.h"
#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/Storage.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/BoostersHolder.h"
#include "player/MatchPlayer.h"
#include "services/AdsControl.h"
#include "ui/MatchGUIController.h"
#include "ui/SaveWarning.h"
#include "ui/SceneKeys.h"
#include "ui/map/AwayWindow.h"
#include "ui/map/LocationView.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapWidgets.h"
#include "ui/map/MapWindows.h"
#include "ui/map/MapWorld.h"
#include "ui/map/PlantWindows.h"
#include "ui/map/RewardFlights.h"
#include "ui/map/SettingsWindow.h"
#include "ui/map/StatisticsWindow.h"
#include "ui/map/StorageWindow.h"
#include "ui/map/TrainingWindow.h"
#include "ui/map/Tutorial.h"
#include "ui/map/UpgradeWindow.h"

#include <algorithm>

using namespace MapLook;

namespace {
MapScene* instance = nullptr;

// Where each location sits on the drawn map (world units, the overview centred on 0, 0).
Vec3 LocationSpot(unsigned locNumber) {
    static constexpr Vec3 spots[] = {
        {-1.2f, 2.1f, 0}, {1.25f, 0.75f, 0}, {-1.15f, -0.75f, 0}, {1.2f, -2.15f, 0}};
    // Numbers start at 1, so 2 gives {1.25, 0.75}. A number outside the table is put in the middle
    // column, one unit lower for each step: 5 gives y = 3 - 5 = -2.
    if (locNumber >= 1 && locNumber <= std::size(spots)) return spots[locNumber - 1];
    return {0, 3.0f - static_cast<float>(locNumber), 0};
}

constexpr Color Unblocked{1, 1, 1, 1};
constexpr Color BlockedGrey{0.87f, 0.87f, 0.87f, 1};
// Seconds since the logo appeared: it fades in until the first, stays until the second and is gone
// at the third.
constexpr float LogoIn = 1, LogoOut = 3, LogoEnd = 4;
} // namespace

MapScene* MapScene::Instance() {
    return instance;
}

void MapScene::Build(Node& sceneRoot) {
    Node::Create<MapScene>(&sceneRoot);
}

void MapScene::awake() {
    instance = this;
    std::string error;
    // If the world can't be made, nothing is built: `map` stays null and update() returns at once.
    if (!MapWorld::Ensure(error)) {
        Log::Error(error);
        return;
    }
    // Boosters picked for a play are dropped on the way back to the map.
    if (auto* p = MatchPlayer::Instance(); p && p->BoostHolder()) p->BoostHolder()->ClearUse();
    // Fills `locations`, which the loop over the buttons below goes through.
    BuildOverview();
    Node::Create<SceneKeys>(this, false);

    auto canvas = Node::Create<Canvas>(this, "Hud", 0);
    hud = canvas.get();
    header = Node::Create<MapHeader>(hud).get();
    header->settingsButton->ClickEvent.AddListener([] { SettingsWindow::Open(); });
    header->statisticsButton->ClickEvent.AddListener([] { StatisticsWindow::Open(); });
    for (const auto& w : locations) {
        auto l = LockAlive(w);
        auto b = Node::Create<Button>(hud, "Location" + std::to_string(l->locNumber), Rect{0, 0, 170, 120});
        b->image = "art/map/location_" + std::to_string(l->locNumber) + ".svg";
        auto* name = Text(*b, {-30, 110, 230, 50}, "", 19, true);
        name->color = {1, 1, 1, 1};
        auto lockIcon = Node::Create<Image>(b.get(), "Lock", Rect{60, 30, 50, 56}, "art/ui/lock.svg");
        lockIcon->raycastTarget = false;
        // The scene keeps no location alive through its button; a tap on one that is gone does
        // nothing.
        std::weak_ptr<Location> weak = l;
        b->ClickEvent.AddListener([this, weak] {
            if (auto location = weak.lock()) Location_Click(location);
        });
        locationButtons.push_back(b.get());
        // Localize() also sets the lock, the colour and the alpha, so it serves a change of the
        // blocked state too.
        connections.push_back(l->ChangeBlockedStateEvent.Subscribe([this](bool) { Localize(); }));
    }
    // Has to come before Localize() at the end, which writes to the buttons made here without a
    // check.
    BuildBar(*hud);
    Node::Create<SaveWarning>(Node::Create<Canvas>(this, "SaveWarningCanvas", SaveWarning::CanvasOrder).get(),
                              Rect{120, 122, 300, 34});
    Node::Create<RewardFlights>(this);

    if (auto* p = Input::Instance())
        connections.push_back(p->BackEvent.Subscribe([this] {
            // The window in front takes the back button first.
            if (auto* gui = MatchGUIController::Instance(); gui && gui->TopPopUp()) {
                // A front window that isn't visible still uses up the press, so the press doesn't
                // close the location or ask about quitting behind it.
                if (auto* top = gui->TopPopUp(); top->IsVisible) top->Back();
                return;
            }
            if (locationView) {
                Back_Click();
                return;
            }
            MapWindows::Ask("quit_game_title", "quit_game_text", [] {
                auto* gui = MatchGUIController::Instance();
                // QuitAllowed() is asked when the callback runs and not when the question opens,
                // as its answer may have changed in between. Without a GUI manager nothing holds
                // the quit back.
                if (auto* engine = Engine::Instance(); engine && (!gui || gui->QuitAllowed())) engine->Quit();
            });
        }));
    if (auto* l = Localization())
        connections.push_back(l->LanguageChangeEvent.Subscribe([this] { Localize(); }));
    if (auto* ads = AdsControl::Instance()) ads->ShowBanner();
    if (auto* audio = Audio::Instance()) audio->PlayMusic("sound/music_map.ogg");

    // The first tutorial waits for the logo: with a cover, update() asks for it after the fade,
    // and without one it is asked for here.
    if (ShowLogo) {
        ShowLogo = false;
        auto cover = Node::Create<Canvas>(this, "LogoCanvas", 200);
        auto panel =
            Node::Create<Panel>(cover.get(), "Logo", Rect{0, 0, 540, 960}, Color{0.96f, 0.98f, 0.95f, 1});
        Icon(*panel, {120, 300, 300, 300}, "art/ui/logo.svg");
        auto* title = Text(*panel, {20, 620, 500, 80}, Tr("game_title"), 52, true);
        title->color = {0.12f, 0.42f, 0.22f, 1};
        panel->alpha = 0;
        logo = panel.get();
    } else if (auto* gui = MatchGUIController::Instance()) {
        gui->ShowTutorial("tutorial_first_start");
    }
    // The captions of the buttons made above are empty until this call.
    Localize();
}

void MapScene::BuildOverview() {
    // Without an engine a height of 10 is assumed, which makes the background 9 by 14.
    const float worldHeight = Engine::Instance() ? Engine::Instance()->GetCamera().worldHeight : 10.0f;
    auto background = Node::Create<Sprite>(this, "MapBackground", "art/map/map.svg");
    // Larger than the screen, so that a flight to a location still shows map around it.
    background->size = {worldHeight * 0.9f, worldHeight * 1.4f};
    background->sortingOrder = -100;

    auto m = Node::Create<LocationsMap>(this);
    map = m.get();
    for (const auto& settings : ContractLoop::Locations()) {
        auto l = Node::Create<Location>(map, settings);
        l->SetPosition(LocationSpot(settings.locNumber));
        // Kept in the order of ContractLoop::Locations(); the buttons are made in the same order
        // later.
        locations.push_back(l);
    }
}

void MapScene::BuildBar(Canvas& canvas) {
    auto bar = Node::Create<Panel>(&canvas, "Bar", Rect{0, 780, 540, 120}, Color{0.1f, 0.32f, 0.22f, 1});
    // Makes one of the bar's square buttons. The icon is centred, 26 + 48 + 26 = 100, and the
    // label is moved to the strip below it, from 58 to 100 of the height of 104.
    auto tile = [&](float x, const char* name, const char* image) {
        auto* b = MakeButton(*bar, {x, 8, 100, 104}, name, {1, 1, 1, 0.14f}, 14);
        Icon(*b, {26, 6, 48, 48}, image);
        b->PlaceLabel({0, 58, 100, 42});
        return b;
    };
    storageButton = tile(8, "Storage", "art/ui/storage.svg");
    storageButton->ClickEvent.AddListener([this] { Storage_Click(); });
    plantsButton = tile(114, "Plants", "art/ui/plant.svg");
    plantsButton->ClickEvent.AddListener([this] { Plants_Click(); });
    quickPlayButton = MakeButton(*bar, {222, 12, 200, 96}, "QuickPlay", Orange, 30);
    quickPlayButton->ClickEvent.AddListener([this] { QuickPlay_Click(); });
    trainingButton = tile(432, "Training", "art/ui/training.svg");
    trainingButton->ClickEvent.AddListener([this] { Training_Click(); });

    // Order 1 puts the panel of an open location over the hud, which has order 0.
    panels = Node::Create<Canvas>(this, "Panels", 1).get();
    // Over the open location's panel.
    auto controls = Node::Create<Canvas>(this, "Controls", 2);
    backButton = MakeButton(*controls, {14, 712, 150, 56}, "Back", Grey, 20);
    backButton->ClickEvent.AddListener([this] { Back_Click(); });
    upgradeButton = MakeButton(*controls, {376, 712, 150, 56}, "MapUpgrade", Blue, 20);
    upgradeButton->ClickEvent.AddListener([this] { Upgrade_Click(); });
    // These two belong to an open location: ShowLocationPanel() turns them on and
    // CloseLocationPanel() turns them off.
    backButton->SetActive(false);
    upgradeButton->SetActive(false);
}

// Sets all the texts of the bar and the controls, and the name and the blocked look of each
// location button. It can be called again at any time after awake() has built the buttons.
void MapScene::Localize() {
    quickPlayButton->SetText(Tr("map_quick_play"));
    storageButton->SetText(Tr("map_storage"));
    plantsButton->SetText(Tr("map_plants"));
    trainingButton->SetText(Tr("map_training"));
    backButton->SetText(Tr("button_back"));
    upgradeButton->SetText(Tr("map_upgrade"));
    for (std::size_t i = 0; i < locationButtons.size() && i < locations.size(); ++i) {
        auto l = LockAlive(locations[i]);
        if (!l) continue;
        auto* b = locationButtons[i];
        if (auto* name = dynamic_cast<Label*>(b->FindChild("Text")))
            name->text = Tr(std::to_string(l->locNumber) + "_location_name");
        b->color = l->Blocked() ? BlockedGrey : Unblocked;
        if (auto* lockIcon = b->FindChild("Lock")) lockIcon->SetActive(l->Blocked());
        // The name stands in the separate caption under the picture, so the button's own label is
        // kept empty.
        b->GetLabel().text.clear();
        // A blocked location is drawn darker, like a disabled button.
        b->alpha = l->Blocked() ? 0.8f : 1.0f;
    }
}

void MapScene::PlaceLocationButtons() {
    auto* engine = Engine::Instance();
    for (std::size_t i = 0; i < locationButtons.size() && i < locations.size(); ++i) {
        auto l = LockAlive(locations[i]);
        if (!l) continue;
        // Without an engine a world unit counts as 96 canvas units around the centre 270, 480,
        // with y turned over because the canvas counts downwards. The spot {1.25, 0.75} becomes
        // 390, 408.
        const Vec2 at = engine ? engine->GetCamera().WorldToCanvas(l->GetPosition())
                               : Vec2{270 + l->GetPosition().x * 96, 480 - l->GetPosition().y * 96};
        // Takes off half of the button's 170 by 120, so that its centre lies on the spot.
        locationButtons[i]->localPosition = {at.x - 85, at.y - 60, 0};
        locationButtons[i]->SetActive(!locationView && LocationsMap::IsInitPos);
    }
}

void MapScene::update() {
    if (!map) return;
    if (auto* engine = Engine::Instance()) {
        const Vec3 c = map->CameraPosition();
        engine->GetCamera().position = {c.x, c.y};
    }
    // Must follow the camera's move, since WorldToCanvas() depends on it; placed before, the
    // buttons would trail the map by a frame.
    PlaceLocationButtons();
    UpdateTutorial();
    shownTime += Time::unscaledDeltaTime();
    // `shownTime` runs under the logo as well. If GatherSeconds has passed by the time the logo
    // goes, the gathering ends on the next frame.
    if (!logo && shownTime >= AwaySummary::GatherSeconds && AwaySummary::Gathering()) AwaySummary::End();
    // ShowLocationPanel() starts the view at alpha 0, and this brings it to 1 in 0.3 seconds.
    if (locationView && locationView->alpha < 1)
        locationView->alpha = std::min(1.0f, locationView->alpha + Time::unscaledDeltaTime() / 0.3f);
    if (logo) {
        logoTime += Time::unscaledDeltaTime();
        // At 0.5 seconds the alpha is 0.5, at 2 it is 1, and at 3.5 it is 4 - 3.5 = 0.5.
        logo->alpha = logoTime < LogoIn    ? logoTime / LogoIn
                      : logoTime < LogoOut ? 1
                                           : std::max(0.0f, LogoEnd - logoTime);
        if (logoTime >= LogoEnd) {
            // The whole canvas goes, not just the panel on it. `logo` points into that canvas, so
            // it is cleared right after.
            if (auto* canvas = FindChild("LogoCanvas")) canvas->Destroy();
            logo = nullptr;
            if (auto* gui = MatchGUIController::Instance()) gui->ShowTutorial("tutorial_first_start");
        }
    }
}

namespace {
Vec2 CentreOf(const UiElement* e) {
    return e ? e->CanvasRect().Center() : Vec2{};
}

bool WindowOpen() {
    auto* gui = MatchGUIController::Instance();
    return gui && !gui->HasNoPopUp();
}

// The list holds weak references, so a window that has already gone is passed over.
bool WindowShown(std::string_view name) {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return false;
    for (const auto& w : gui->PopupsList())
        if (auto p = LockAlive(w); p && p->Name() == name) return true;
    return false;
}
} // namespace

// Puts up the hand for the first tutorial step that is due. Each branch gives the step's name, a
// function that finds the place to point at, and one that tells when the step is finished.
void MapScene::UpdateTutorial() {
    // The map's hands live on its own tutorial canvas: a look there, not through the whole map, each frame.
    auto* canvas = FindChild("TutorialCanvas");
    // This runs every frame, so a hand already on the canvas ends it here; the next step has to
    // wait until that hand is gone.
    if (logo || Tutorial::Skipped() || (canvas && canvas->FindChild("TutorialHand"))) return;
    std::string step;
    TutorialHand::Point target;
    std::function<bool()> finished;
    auto* storage = Storage::Instance();
    if (!Tutorial::Done(Tutorial::Contract)) {
        // A location's contracts, then the play button.
        step = std::string(Tutorial::Contract);
        // The place is worked out at each call, so one hand can lead through the step: it points
        // at the first location's button, then at the play button once a location is open. It
        // returns false while a window is open, as the target may be covered.
        target = [this](Vec2& at, Vec2&) {
            if (WindowOpen()) return false;
            at = CentreOf(locationView              ? static_cast<UiElement*>(quickPlayButton)
                          : locationButtons.empty() ? nullptr
                                                    : locationButtons.front());
            return true;
        };
        // The step is finished when a scene starts to load.
        finished = [] { return SceneManager::Get().IsLoading(); };
    } else if (!Tutorial::Done(Tutorial::Storage) && storage && storage->GetOccupiedVolume() > 0) {
        step = std::string(Tutorial::Storage);
        target = [this](Vec2& at, Vec2&) {
            at = CentreOf(storageButton);
            return !WindowOpen();
        };
        finished = [] { return WindowShown("StorageWindow"); };
    } else if (Tutorial::Done(Tutorial::Storage) && !Tutorial::Done(Tutorial::Plants)) {
        // The storage step is tested again because the branch above is also passed over when the
        // storage is empty; without the test, the plants would come before the storage.
        step = std::string(Tutorial::Plants);
        target = [this](Vec2& at, Vec2&) {
            at = CentreOf(plantsButton);
            return !WindowOpen();
        };
        finished = [] { return WindowShown("PlantsWindow") || WindowShown("PlantWindow"); };
    } else {
        return;
    }
    // Made when the first hand is needed and used again for later ones.
    if (!canvas) canvas = Node::Create<Canvas>(this, "TutorialCanvas", TutorialHand::CanvasOrder).get();
    Node::Create<TutorialHand>(canvas, step, target, finished);
}

void MapScene::onDestroy() {
    connections.clear();
    // The camera belongs to the engine and outlives this scene, so it is put back to the centre
    // for the next one.
    if (auto* engine = Engine::Instance()) engine->GetCamera().position = {0, 0};
    // If another map scene has already registered itself, its pointer is left in place.
    if (instance == this) instance = nullptr;
}

// The map hears of a tap on a blocked location too, but the panel opens just for one that isn't
// blocked.
void MapScene::Location_Click(const std::shared_ptr<Location>& location) {
    if (!map->controlsActive) return;
    map->Location_Click(location);
    if (!location->Blocked()) ShowLocationPanel(location);
}

void MapScene::ShowLocationPanel(const std::shared_ptr<Location>& location) {
    // A second call for the open location keeps its view, with its list position and open
    // description.
    if (locationView && locationView->GetLocation() == location) return;
    CloseLocationPanel();
    // Added to its parent before RunAwake(), so that awake() runs on a view that is already in the
    // tree.
    auto view = std::make_shared<LocationView>(location);
    panels->AddChild(view);
    view->RunAwake();
    view->alpha = 0;
    locationView = view.get();
    backButton->SetActive(true);
    upgradeButton->SetActive(true);
}

// May be called with no location open; it then just hides the two buttons again.
void MapScene::CloseLocationPanel() {
    if (locationView) locationView->Destroy();
    locationView = nullptr;
    backButton->SetActive(false);
    upgradeButton->SetActive(false);
}

void MapScene::Back_Click() {
    if (!locationView) return;
    // The location is reached through the view, so this has to come before CloseLocationPanel(),
    // which clears `locationView`.
    locationView->GetLocation()->BackToInit();
    CloseLocationPanel();
    map->CameraMoveToInit({});
}

void MapScene::QuickPlay_Click() {
    // The click may start a scene load or just select a location. The panel is opened in the
    // second case alone, when the map has a current location and nothing is loading.
    map->ForceStartClick();
    if (map->location && map->location->IsCurrent() && !SceneManager::Get().IsLoading())
        ShowLocationPanel(map->location);
}

// The storage and the plants cover the map: the open location's panel closes under them.
void MapScene::Storage_Click() {
    CloseLocationPanel();
    StorageWindow::Open();
}

void MapScene::Plants_Click() {
    CloseLocationPanel();
    PlantsWindow::Open();
}

void MapScene::Upgrade_Click() {
    // With no location open the window gets a null tool.
    auto tool = locationView ? MapWorld::ToolOf(locationView->GetLocation()->Tool().get()) : nullptr;
    UpgradeWindow::Open(tool, nullptr);
}

void MapScene::Training_Click() {
    TrainingWindow::Open();
}

#include "app/MapBot.h"

#include "app/BoardDriver.h"
#include "app/StateDump.h"
#include "board/SpawnController.h"
#include "contracts/Contract.h"
#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/GarbageItem.h"
#include "economy/GarbageSettings.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "economy/Tool.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollList.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"
#include "ui/WarningMessController.h"
#include "ui/map/LocationView.h"
#include "ui/map/MapPopup.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWindows.h"
#include "ui/map/MapWorld.h"

#include <algorithm>

namespace {
bool Within(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// The windows in front of the map, topmost first.
std::vector<std::shared_ptr<PopUpsController>> OpenWindows() {
    std::vector<std::shared_ptr<PopUpsController>> open;
    auto* gui = MatchGUIController::Instance();
    if (!gui) return open;
    const auto& popups = gui->PopupsList();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (auto w = LockAlive(*it); w && w->IsVisible) open.push_back(w);
    return open;
}

// The map is built, and its logo no longer covers it.
// The open window of that name, under notices or not; null when none.
Node* OpenWindow(std::string_view name) {
    for (const auto& w : OpenWindows())
        if (w->Name() == name) return w.get();
    return nullptr;
}

// The topmost window that asks for an answer; null when none. Notices take no presses and go by
// themselves.
std::shared_ptr<PopUpsController> FrontWindow() {
    for (auto& w : OpenWindows())
        if (!dynamic_cast<TopNotice*>(w.get())) return w;
    return nullptr;
}

bool MapStands() {
    auto* map = LocationsMap::Instance();
    auto* scene = MapScene::Instance();
    return SceneManager::Get().ActiveScene() == MapScene::Index && !SceneManager::Get().IsLoading() &&
           scene && !scene->FindChild("LogoCanvas") && map && map->GetLocation(1) != nullptr;
}

// The storage is this full before the bot empties it.
constexpr float EmptyAt = 0.5f;
// Seconds of the longest tool upgrade the bot starts.
constexpr int LongestToolUpgrade = 20 * 60;
// Parts the bot keeps when it pays for an upgrade.
constexpr int PartsKeptForRepairs = 3;
// A contract lost this often is refused.
constexpr int LossesBeforeRefusal = 2;
} // namespace

Button* MapBot::Find(const std::string& name, const Node* inside) {
    for (auto* b : PressableButtons())
        if (b->Name() == name && (!inside || Within(b, inside))) return b;
    return nullptr;
}

void MapBot::Reveal(const Button& button) {
    const ScrollList* list = nullptr;
    for (const Node* n = button.Parent(); n && !list; n = n->Parent())
        list = dynamic_cast<const ScrollList*>(n);
    if (!list) return;
    for (int drag = 0; drag < 20; ++drag) {
        const Rect view = list->CanvasRect();
        const Rect r = button.CanvasRect();
        const float off = r.Center().y - view.Center().y;
        if (r.y >= view.y && r.y + r.h <= view.y + view.h) return;
        // Drag up to see what lies below, down for what lies above, by at most half the list.
        const float by = std::clamp(off, -view.h / 2, view.h / 2);
        const Vec2 from{view.Center().x, view.Center().y + by / 2};
        driver.DragCanvas(from, {from.x, from.y - by});
        driver.RunFrames(1);
    }
}

bool MapBot::Press(Button* button, int framesAfter) {
    if (!button) return false;
    Reveal(*button);
    if (!Pressable(*button)) {
        Log::Info("bot: " + button->Name() + " cannot be pressed");
        return false;
    }
    Log::Info("bot presses " + button->Name());
    driver.Click(*button);
    driver.RunFrames(framesAfter);
    return true;
}

bool MapBot::Press(const std::string& name, const Node* inside, int framesAfter) {
    return Press(Find(name, inside), framesAfter);
}

bool MapBot::OpenFromMap(Button* button, std::string_view window) {
    // The windows the map queued (a level's news, the rate prompt) come one after another and may
    // come up over the one pressed for: a player answers them and presses again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!CloseWindows() || !Press(button)) return false;
        const auto front = FrontWindow();
        if (front && front->Name() == window) return true;
    }
    return false;
}

bool MapBot::WaitForMap() {
    if (driver.RunUntil(MapStands, 30 * 20)) {
        driver.RunFrames(15); // what the map shows when it comes: the tutorial, rewards
        return true;
    }
    stopped = "the map did not come back";
    return false;
}

bool MapBot::CloseWindows() {
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The board's windows are the board bot's.
        if (SceneManager::Get().ActiveScene() != MapScene::Index || SceneManager::Get().IsLoading())
            return true;
        // The tutorial's hand asks nothing a bot needs.
        if (Press("SkipTutorialButton")) continue;
        const auto w = FrontWindow();
        if (!w) return true;
        // A level's reward, a new kind or plant, a finished upgrade, a full storage: the last
        // button goes on (gets the reward, plays anyway).
        if (auto* m = dynamic_cast<MapMessage*>(w.get()); m && !m->buttons.empty()) {
            Press(m->buttons.back());
            continue;
        }
        // A message (the tutorial's, a question): OK or yes.
        if (auto* q = dynamic_cast<MessageWindow*>(w.get()); q && (q->yesButton || q->noButton)) {
            Press(q->yesButton ? q->yesButton : q->noButton);
            continue;
        }
        if (auto* p = dynamic_cast<MapPopup*>(w.get()); p && p->closeButton) {
            Press(p->closeButton);
            continue;
        }
        if (std::find(unknown.begin(), unknown.end(), w->Name()) == unknown.end())
            unknown.push_back(w->Name());
        // Back, as a player would try first.
        w->Back();
        driver.RunFrames(10);
    }
    stopped =
        "a window that does not close: " + (OpenWindows().empty() ? "?" : OpenWindows().front()->Name());
    return false;
}

void MapBot::EmptyStorage() {
    auto* storage = Storage::Instance();
    auto* catalogue = GarbageSettings::Instance();
    if (!storage || !catalogue || !storage->Data() || storage->GetFullVolume() <= 0) return;
    if (storage->GetOccupiedVolume() < EmptyAt * storage->GetFullVolume()) return;
    if (!OpenFromMap(MapScene::Instance()->storageButton, "StorageWindow")) return;
    // One action a pass: the window builds its lines again after each.
    for (int pass = 0; pass < 40; ++pass) {
        const auto front = FrontWindow();
        if ((!front || front->Name() != "StorageWindow") &&
            !OpenFromMap(MapScene::Instance()->storageButton, "StorageWindow"))
            break;
        Node* window = OpenWindow("StorageWindow");
        auto* player = MatchPlayer::Instance();
        // The lines stand in the order of the stored kinds that have pieces.
        const auto rows = window->FindAll<Node>();
        std::vector<Node*> lines;
        for (auto* n : rows)
            if (n->Name() == "StorageLine" && n->ActiveInHierarchy()) lines.push_back(n);
        std::size_t row = 0;
        Button* action = nullptr;
        for (const auto& entry : storage->Data()->garbage.ObjectsList()) {
            const GarbageItem* item = catalogue->GetByID(entry->id);
            if (!item || entry->Count() <= 0) continue;
            Node* line = row < lines.size() ? lines[row] : nullptr;
            ++row;
            if (!line || item->GetBlocksCount(entry->Count()) <= 0) continue;
            const Plant* plant = storage->GetPlantForInputItem(item->ID);
            if (item->CanSell() && plant && !plant->Blocked() &&
                plant->QueueLength() < plant->MaxQueueLength())
                action = Find("RecycleButton", line);
            else if (item->CanSell())
                action = Find("SellButton", line);
            else if (item->CanUtilize() && player && player->Coins() >= -item->GetPrice())
                action = Find("UtilizeButton", line);
            if (action) break;
        }
        if (!action || !Press(action, 3)) break;
    }
    CloseWindows();
}

void MapBot::BuyPlants() {
    auto* storage = Storage::Instance();
    auto* player = MatchPlayer::Instance();
    if (!storage || !player) return;
    for (auto* plant : storage->Plants()) {
        if (!plant->Blocked() || plant->BlockedByLevel()) continue;
        if (!OpenFromMap(MapScene::Instance()->plantsButton, "PlantsWindow")) return;
        // The plant's line, in the order the window lists them.
        auto plants = storage->Plants();
        const auto at = std::find(plants.begin(), plants.end(), plant) - plants.begin();
        Node* window = OpenWindow("PlantsWindow");
        std::vector<Button*> lines;
        if (window)
            for (auto* b : window->FindAll<Button>())
                if (b->Name() == "PlantLine") lines.push_back(b);
        if (at < static_cast<long>(lines.size()) && Press(lines[static_cast<std::size_t>(at)]))
            Press("BuyButton", OpenWindow("PlantWindow"));
        CloseWindows();
        return; // one plant a visit: the coins go to the storage and the tool too
    }
}

void MapBot::UpgradeStorage() {
    auto* storage = Storage::Instance();
    auto* player = MatchPlayer::Instance();
    if (!storage || !player || storage->UpdateInProgress()) return;
    const StorageLevel* next = storage->GetLevelData(storage->Level() + 1);
    // Parts for a few repairs of a worn tool stay in hand.
    if (!next || player->Coins() < static_cast<float>(next->coins) ||
        player->Parts() < next->parts + PartsKeptForRepairs)
        return;
    if (storage->GetOccupiedVolume() < EmptyAt * storage->GetFullVolume()) return;
    if (OpenFromMap(MapScene::Instance()->storageButton, "StorageWindow") && Press("StorageUpgradeButton"))
        Press("UpgradeStorageButton");
    CloseWindows();
}

void MapBot::UpgradeTool(Location& location) {
    const auto tool = MapWorld::ToolOf(location.Tool().get());
    auto* player = MatchPlayer::Instance();
    if (!tool || !player || tool->UpdateInProgress() ||
        player->Coins() < static_cast<float>(tool->GetUpdatePrice()))
        return;
    // A running upgrade hides the parts repair, so only a fresh tool starts one, and only a short one.
    const auto level = static_cast<std::size_t>(tool->Level());
    if (tool->Force() < tool->MaxForce() || level + 1 >= tool->levels.size()) return;
    if (std::max(tool->levels[level].updateTimeToNextLevel, tool->levels[level + 1].updateTimeToNextLevel) >
        LongestToolUpgrade)
        return;
    if (OpenFromMap(MapScene::Instance()->upgradeButton, "UpgradeWindow"))
        Press("UpgradeToolButton", OpenWindow("UpgradeWindow"));
    CloseWindows();
}

void MapBot::RepairTool(Location& location, ContractPlay& played) {
    const auto tool = MapWorld::ToolOf(location.Tool().get());
    if (!tool || tool->Force() > 0) return;
    const int parts = MatchPlayer::Instance() ? MatchPlayer::Instance()->Parts() : 0;
    if (OpenFromMap(MapScene::Instance()->upgradeButton, "UpgradeWindow")) {
        Node* window = OpenWindow("UpgradeWindow");
        for (auto* b : PressableButtons())
            if (b->Name().starts_with("Repair") && window && Within(b, window)) {
                Press(b);
                break;
            }
    }
    CloseWindows();
    if (tool->Force() <= 0)
        played.deadEnds.push_back("worn tool in location " + std::to_string(location.locNumber) +
                                  " with no repair (" + std::to_string(parts) + " parts)");
}

std::shared_ptr<Location> MapBot::ChooseLocation() const {
    auto* map = LocationsMap::Instance();
    std::shared_ptr<Location> chosen;
    for (unsigned n = 1; map && map->GetLocation(n); ++n) {
        auto l = map->GetLocation(n);
        if (onlyLocation && n != onlyLocation) continue;
        if (!l->Blocked() && !l->AvailableContracts().empty()) chosen = l;
    }
    return chosen;
}

void MapBot::Chores(ContractPlay& played) {
    // Room is bought while the storage shows it is needed, before the bot empties it.
    UpgradeStorage();
    EmptyStorage();
    if (contractsPlayed % 3 == 0) BuyPlants();
    auto* storage = Storage::Instance();
    if (storage && storage->Data() && storage->GetOccupiedVolume() >= storage->GetFullVolume() &&
        storage->GetFullVolume() > 0) {
        std::string held;
        for (const auto& entry : storage->Data()->garbage.ObjectsList())
            if (entry->Count() > 0)
                held += ' ' + std::to_string(entry->id) + " x" + std::to_string(entry->Count());
        played.deadEnds.push_back("a full storage with nothing to sell or utilize (" + held.substr(1) + ")");
    }
}

bool MapBot::StartContract(Location& location, ContractPlay& played) {
    auto* scene = MapScene::Instance();
    const auto& buttons = scene->locationButtons;
    const std::size_t index = location.locNumber - 1;
    auto* open = scene->OpenLocation();
    if (open && open->GetLocation().get() != &location) {
        Press(scene->backButton, 30);
        open = nullptr;
    }
    const auto opened = [] { return MapScene::Instance() && MapScene::Instance()->OpenLocation(); };
    // A window the map queued (a finished upgrade) may take the press: it is answered, and the
    // location pressed again.
    for (int attempt = 0; attempt < 2 && !open && !opened(); ++attempt) {
        if (!CloseWindows() || index >= buttons.size() || !Press(buttons[index], 3)) return false;
        driver.RunUntil(opened, 90);
    }
    if (!opened()) {
        const Json state = DumpGameState();
        Log::Info("bot: no location panel under " + DumpJson(state["windows"]) + ", " +
                  DumpJson(state["buttons"]));
        return false;
    }
    driver.RunFrames(30); // the camera's flight
    RepairTool(location, played);
    UpgradeTool(location);
    auto* view = MapScene::Instance()->OpenLocation();
    if (!view) return false;
    // A started contract first, else the first one not lost too often; the rest of those refused.
    const auto contracts = location.AvailableContracts();
    std::size_t pick = contracts.size();
    for (std::size_t i = 0; i < contracts.size() && pick == contracts.size(); ++i)
        if (contracts[i]->isStarted) pick = i;
    for (std::size_t i = 0; i < contracts.size(); ++i) {
        if (losses[contracts[i]->id] < LossesBeforeRefusal) {
            if (pick == contracts.size()) pick = i;
            continue;
        }
        auto* player = MatchPlayer::Instance();
        if (player && player->Coins() >= static_cast<float>(contracts[i]->getCalculatedRefusePrice()) &&
            i < view->Lines().size() && Press(view->Lines()[i]) && Press(view->refuseButton)) {
            CloseWindows();
            return StartContract(location, played); // the list changed under the lines
        }
    }
    if (pick == contracts.size()) pick = 0;
    const auto contract = contracts[pick];
    if (pick >= view->Lines().size() || !Press(view->Lines()[pick])) return false;
    Press(view->closeButton);
    played.location = static_cast<int>(location.locNumber);
    played.volume = contract->IsVolume();
    played.layout = contract->map.map;
    played.threeStarMoves = contract->Moves();
    // Play; a storage too full for what the contract may bring asks first, and the bot plays anyway.
    if (!Press(scene->quickPlayButton, 3)) return false;
    // The windows the map queued (a level's news) come first and may take the press: Play again.
    int quiet = 0, presses = 1;
    for (int i = 0; i < 30 * 20 && !MatchBoard::Instance(); ++i) {
        const bool onMap =
            SceneManager::Get().ActiveScene() == MapScene::Index && !SceneManager::Get().IsLoading();
        if (onMap && !OpenWindows().empty() && !CloseWindows()) return false;
        quiet = onMap && OpenWindows().empty() ? quiet + 1 : 0;
        if (quiet > 30 && presses < 3 && Press(scene->quickPlayButton, 3)) {
            ++presses;
            quiet = 0;
        }
        driver.RunFrames(1);
    }
    return MatchBoard::Instance() != nullptr;
}

void MapBot::LeavePlay() {
    if (SceneManager::Get().ActiveScene() != MatchScene::Index) return;
    for (const auto& w : OpenWindows())
        if (auto* repair = dynamic_cast<ToolRepairWindow*>(w.get())) Press(repair->mapButton, 30);
    if (SceneManager::Get().ActiveScene() == MatchScene::Index && Press("MapButton", nullptr, 30))
        for (const auto& w : OpenWindows())
            if (auto* q = dynamic_cast<MessageWindow*>(w.get()); q && q->yesButton) Press(q->yesButton, 10);
}

bool MapBot::PlayContract(ContractPlay& played, int maxFrames) {
    if (!WaitForMap() || !CloseWindows()) return false;
    Chores(played);
    auto location = ChooseLocation();
    if (!location) {
        played.deadEnds.push_back("no contract to play");
        return false;
    }
    auto* player = MatchPlayer::Instance();
    played.difficulty = player ? player->DiffLevel() + 1 : 0;
    if (!StartContract(*location, played)) {
        if (stopped.empty())
            stopped = "the contract of location " + std::to_string(location->locNumber) + " did not start";
        return false;
    }
    const auto contract = Location::CurrentContract;
    const int movesBefore = contract ? contract->completeMoves : 0;
    BoardBot bot(driver, strategy);
    const auto result = bot.PlayLevel(maxFrames);
    ++contractsPlayed;
    played.won = result.won;
    played.frames = result.frames;
    played.moves = contract ? contract->completeMoves : result.moves;
    played.movesLimit = bot.MovesLimit() > 0 ? bot.MovesLimit() + movesBefore : 0;
    if (result.won && contract) played.stars = contract->GetStars();
    if (!result.won && !result.toolWorn && contract) ++losses[contract->id];
    auto* spawn = SpawnController::Instance();
    played.ranDry = spawn && spawn->IsEmpty();
    if (!result.won && !result.lost && !result.toolWorn)
        played.deadEnds.push_back(played.ranDry ? "a board out of pieces with no move"
                                                : "a board with no move and no offer");
    LeavePlay();
    if (!WaitForMap()) return false;
    driver.RunFrames(3); // the location settles the done contract
    if (!CloseWindows()) return false;
    if (player) {
        played.coins = player->Coins();
        played.parts = player->Parts();
        played.experience = player->Experience();
        played.level = player->DiffLevel() + 1;
    }
    if (auto* storage = Storage::Instance()) {
        played.storageUsed = storage->GetOccupiedVolume();
        played.storageFull = storage->GetFullVolume();
    }
    return true;
}

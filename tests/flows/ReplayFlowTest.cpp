#include "app/BoardBot.h"
#include "app/BoardDriver.h"
#include "app/GameRunner.h"
#include "app/InputRecording.h"
#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/SceneManager.h"
#include "platform/TempDir.h"
#include "platform/ui/Button.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sqlite3.h>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// One level that a first-move player wins: three bottles laid out so that one swap lines them
// up, and three to collect.
constexpr const char* EasyLevel = R"({
  "vertSize": 5,
  "horSize": 5,
  "scale": 1.4,
  "backGroundNumber": 0,
  "levelMission": {
    "description": "Sort three bottles",
    "timeConstrain": 0,
    "movesConstrain": 5,
    "scoreTarget": 0,
    "targets": {"list": [{"id": 1000, "count": 3}]}
  },
  "featuredCells": [
    {"id": 1000, "row": 0, "column": 0},
    {"id": 1000, "row": 0, "column": 1},
    {"id": 1000, "row": 1, "column": 2}
  ]
})";

Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto j = ParseJson(text.str());
    return j ? *j : Json();
}

// Every stored key and value, in key order.
std::map<std::string, std::string> StoredValues(const fs::path& db) {
    std::map<std::string, std::string> values;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return values;
    }
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT key, value FROM prefs", -1, &query, nullptr) == SQLITE_OK)
        while (sqlite3_step(query) == SQLITE_ROW) {
            const auto* value = sqlite3_column_text(query, 1);
            values[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
                value ? reinterpret_cast<const char*>(value) : "";
        }
    sqlite3_finalize(query);
    sqlite3_close(handle);
    return values;
}

// In the scene or in its windows (which the GUI manager keeps under the persistent root).
Button* FindButton(std::string_view name) {
    for (Node* root : {&SceneManager::Get().Root(), &SceneManager::Get().Persistent()})
        for (auto* b : root->FindAll<Button>())
            if (b->Name() == name) return b;
    return nullptr;
}

// "x y" of a screen position in a dump.
std::string ScreenPoint(const Json& point) {
    return DumpJson(point[0]) + " " + DumpJson(point[1]);
}

// Where a dump says the button is; empty when it lists none such.
std::string ButtonAt(const Json& dump, std::string_view name, std::string_view text) {
    for (const auto& b : dump["buttons"])
        if (b["name"] == name && b["text"] == text) return ScreenPoint(b["screen"]);
    return {};
}

bool VictoryShown() {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return false;
    for (const auto& weak : gui->PopupsList())
        if (auto w = LockAlive(weak); w && w->IsVisible && dynamic_cast<VictoryWindow*>(w.get())) return true;
    return false;
}

// The logo fades out in 4 s and the first tip shows: it is answered.
void PastLogoAndTip(BoardDriver& driver) {
    driver.RunFrames(130);
    for (const auto& weak : MatchGUIController::Instance()->PopupsList())
        if (auto tip = std::dynamic_pointer_cast<MessageWindow>(LockAlive(weak)); tip && tip->yesButton)
            driver.Click(*tip->yesButton);
    driver.RunFrames(10);
}
} // namespace

// The game as `sortopolis --root` starts it, on a content folder whose one level is easily won,
// recorded while a bot plays and then replayed from the file.
class ReplayFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        MatchPlayer::CurrentLevel = 0; // as in a new process
        ASSERT_FALSE(folder.empty());
        root = folder / "root";
        fs::create_directories(root);
        // All the game's content but its levels.
        fs::copy(fs::path(RM_SOURCE_ROOT) / "content", root / "content", fs::copy_options::recursive);
        fs::remove_all(root / "content" / "levels");
        fs::create_directories(root / "content" / "levels");
        std::ofstream(root / "content" / "levels" / "level_01.json") << EasyLevel;
        // The locations' level pools hold that one level instead of theirs.
        for (const auto& file : fs::directory_iterator(root / "content" / "locations")) {
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            in.close();
            std::ofstream(file.path())
                << std::regex_replace(text.str(), std::regex("\"level_\\d+\""), "\"level_01\"");
        }
        fs::create_directory_symlink(fs::path(RM_SOURCE_ROOT) / "assets", root / "assets");
    }

    [[nodiscard]] AppOptions Options(const std::string& dataName) const {
        AppOptions o;
        o.headless = true;
        o.root = root;
        o.dataDir = folder / dataName;
        return o;
    }

    // Replays the file into a data folder of its own; the exit code.
    int Replay(const fs::path& file, const std::string& dataName) const {
        auto o = Options(dataName);
        o.replay = file;
        return RunGame(o);
    }

    // Writes `lines` as a replay file and plays it into a fresh data folder.
    Json ReplayLines(const std::string& name, const std::string& lines, const fs::path& dump) const {
        const fs::path file = folder / (name + ".txt");
        std::ofstream(file) << lines;
        EXPECT_EQ(Replay(file, name), 0) << lines;
        return ReadJson(dump);
    }

    TempDir scratch;
    const fs::path& folder = scratch.path;
    fs::path root;
};

TEST_F(ReplayFlow, AReplayedWonLevelEndsWonWithTheSameMovesAndTheSameStoredProfile) {
    const fs::path recorded = folder / "recorded.txt";
    Json winDump, endDump;
    std::int64_t winFrame = -1;
    BoardBot::Result played;
    auto o = Options("recorded");
    o.record = recorded;
    o.seed = 11;
    const int code = RunGame(o, [&](Engine& engine) {
        auto watch = engine.FrameEndEvent.Subscribe([&](std::int64_t frame) {
            if (winFrame < 0 && VictoryShown()) {
                winFrame = frame;
                winDump = DumpGameState();
            }
        });
        BoardDriver driver(engine, engine.FrameTime());
        // Past the logo and the first tip; then the map's training levels, and the first of them.
        PastLogoAndTip(driver);
        Button* training = FindButton("TrainingButton");
        EXPECT_NE(training, nullptr);
        if (!training) return 0;
        driver.Click(*training);
        driver.RunFrames(10);
        Button* play = FindButton("LevelButton");
        EXPECT_NE(play, nullptr);
        if (!play) return 0;
        driver.Click(*play);
        EXPECT_TRUE(driver.RunUntil([] { return MatchBoard::Instance() != nullptr; }, 60));
        BoardBot bot(driver);
        played = bot.PlayLevel(3000);
        driver.RunFrames(30);
        endDump = DumpGameState();
        return static_cast<int>(engine.FrameCount());
    });
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(played.won);
    ASSERT_GE(winFrame, 0);
    ASSERT_EQ(winDump["board"]["result"], "won") << DumpJson(winDump["board"], 2);
    ASSERT_EQ(endDump["scene"], 0);
    ASSERT_EQ(endDump["profile"]["topPassedLevel"], 0);

    // The recording plus a dump at the victory and one at the end, before its end line.
    auto loaded = InputRecording::Load(recorded);
    ASSERT_TRUE(loaded.recording) << loaded.error;
    auto replay = *loaded.recording;
    EXPECT_EQ(replay.seed, 11u);
    ASSERT_FALSE(replay.events.empty());
    const RecordedEvent end = replay.events.back();
    ASSERT_EQ(end.kind, RecordedEvent::Kind::End);
    EXPECT_EQ(end.frame + 1, endDump["framesRun"].get<std::int64_t>());
    replay.events.pop_back();
    for (const auto& [frame, name] : {std::pair{winFrame, "win"}, std::pair{end.frame, "end"}}) {
        RecordedEvent dump;
        dump.frame = frame;
        dump.kind = RecordedEvent::Kind::Dump;
        dump.text = (folder / (std::string(name) + "-%.json")).string();
        replay.events.push_back(dump);
    }
    std::stable_sort(replay.events.begin(), replay.events.end(),
                     [](const RecordedEvent& a, const RecordedEvent& b) { return a.frame < b.frame; });
    replay.events.push_back(end);

    const auto stored = StoredValues(folder / "recorded" / "sortopolis.db");
    ASSERT_FALSE(stored.empty());
    for (const std::string run : {"1", "2"}) {
        SCOPED_TRACE("replay " + run);
        std::string text = replay.ToText();
        for (size_t at; (at = text.find("-%.json")) != std::string::npos;)
            text.replace(at, 7, "-" + run + ".json");
        const fs::path file = folder / ("replay-" + run + ".txt");
        std::ofstream(file) << text;
        ASSERT_EQ(Replay(file, "replay-" + run), 0);
        EXPECT_EQ(ReadJson(folder / ("win-" + run + ".json")), winDump);
        EXPECT_EQ(ReadJson(folder / ("end-" + run + ".json")), endDump);
        EXPECT_EQ(StoredValues(folder / ("replay-" + run) / "sortopolis.db"), stored);
    }
}

TEST_F(ReplayFlow, AHandWrittenFileOpensTheLevelMovesTheClockAndMakesAMove) {
    // The game's own first level, where one move does not finish the play.
    root = RM_SOURCE_ROOT;
    const std::string start = "seed 5\nstart 06/01/2026 10:00:00\n";
    // On the map, once the logo has gone: OK on the first tip, the training levels, then level 1.
    std::string lines = start +
                        "140 down 270 575\n141 up 270 575\n160 down 482 840\n161 up 482 840\n"
                        "180 down 90 310\n181 up 90 310\n240 dump " +
                        (folder / "briefing.json").string() + "\n";
    const Json briefing = ReplayLines("briefing", lines, folder / "briefing.json");
    ASSERT_EQ(briefing["scene"], MatchScene::Index);
    ASSERT_EQ(briefing["windows"], Json::array({"MissionWindow"}));
    const std::string go = ButtonAt(briefing, "PlayButton", "Play");
    ASSERT_FALSE(go.empty()) << DumpJson(briefing["buttons"], 2);
    EXPECT_TRUE(ButtonAt(briefing, "PauseButton", "II").empty()) << "the footer lies under the briefing";

    // Play on the briefing, three hours pass, and a picture of the board.
    lines += "250 down " + go + "\n251 up " + go + "\n320 clock +3h\n370 shot " +
             (folder / "board.png").string() + "\n370 dump " + (folder / "board.json").string() + "\n";
    const Json board = ReplayLines("board", lines, folder / "board.json");
    ASSERT_EQ(board["windows"], Json::array());
    const auto state = board["board"]["state"];
    ASSERT_TRUE(state == "idle" || state == "waiting") << state;
    EXPECT_EQ(board["wallClock"], "06/01/2026 13:00:12"); // 3 h and 370 frames of 1/30 s
    const int movesLeft = board["board"]["movesLeft"].get<int>();
    EXPECT_EQ(board["header"]["limit"], "Moves\n" + std::to_string(movesLeft));
    EXPECT_TRUE(fs::file_size(folder / "board.png") > 0);
    const auto& moves = board["board"]["possibleMoves"];
    ASSERT_FALSE(moves.empty());

    // The first possible move, dragged from cell to cell.
    const auto& from = moves[0]["fromScreen"];
    const auto& to = moves[0]["toScreen"];
    lines += "380 down " + ScreenPoint(from) + "\n382 move " + ScreenPoint(to) + "\n384 up " +
             ScreenPoint(to) + "\n470 dump " + (folder / "moved.json").string() + "\n";
    const Json moved = ReplayLines("moved", lines, folder / "moved.json");
    EXPECT_EQ(moved["board"]["movesLeft"], movesLeft - 1);
    EXPECT_EQ(moved["header"]["limit"], "Moves\n" + std::to_string(movesLeft - 1));
    EXPECT_NE(moved["board"]["cells"], board["board"]["cells"]);
}

// A contract played past its move budget, recorded and replayed: after every move the header shows
// the same budget, and its stars and the moves left before the next star is lost follow the
// contract's rule. The profile starts at level 7, where a contract's budget is its own (no bonus
// moves), and the contracts hand out many pieces and the tools last, so the play goes on until two
// stars are lost.
TEST_F(ReplayFlow, AReplayedContractPlayShowsItsMoveBudgetAndItsStarsFollowingTheMoves) {
    root = folder / "level7";
    fs::create_directories(root);
    fs::copy(fs::path(RM_SOURCE_ROOT) / "content", root / "content", fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(RM_SOURCE_ROOT) / "assets", root / "assets");
    auto edit = [](const fs::path& file, const std::function<std::string(const std::string&)>& change) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::ofstream(file) << change(text.str());
    };
    edit(root / "content" / "profile_settings.json", [](const std::string& t) {
        return std::regex_replace(t, std::regex("\"defExperienceCount\": 0"), "\"defExperienceCount\": 120");
    });
    for (const auto& file : fs::directory_iterator(root / "content" / "locations"))
        edit(file.path(), [](const std::string& t) {
            return std::regex_replace(t, std::regex("\"elementsCount\": (\\d+)"), "\"elementsCount\": $010");
        });
    edit(root / "content" / "tools.json", [](const std::string& t) {
        return std::regex_replace(t, std::regex("\"maxForce\": (\\d+)"),
                                  "\"maxForce\": $010"); // no worn tool
    });
    const fs::path recorded = folder / "contract.txt";
    std::vector<std::pair<std::int64_t, Json>> headers; // after each move: its frame and the header
    auto o = Options("contract");
    o.record = recorded;
    o.seed = 5;
    const int code = RunGame(o, [&](Engine& engine) {
        BoardDriver driver(engine, engine.FrameTime());
        PastLogoAndTip(driver);
        for (const char* name : {"SkipTutorialButton", "QuickPlayButton", "Choice1Button", "PlayButton"}) {
            if (Button* b = FindButton(name)) driver.Click(*b); // Choice1: play on a full storage
            driver.RunFrames(40);
        }
        BoardBot bot(driver);
        // Until the last star is all that is left, or the play ends.
        while (headers.empty() || headers.back().second["stars"] != 1) {
            if (headers.size() >= 60 || !driver.RunUntil([] { return BoardBot::WaitsForPlayer(); }, 600))
                break;
            const auto swap = bot.ChooseMove(*MatchBoard::Instance());
            if (!swap) break;
            driver.Swipe(*swap->from, *swap->to);
            if (!driver.RunUntil([] { return BoardBot::WaitsForPlayer(); }, 600)) break;
            headers.emplace_back(engine.FrameCount() - 1, DumpGameState()["header"]);
        }
        driver.RunFrames(5);
        return static_cast<int>(engine.FrameCount());
    });
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(headers.empty());
    ASSERT_TRUE(headers.front().second.contains("moveBudget")) << DumpJson(headers.front().second, 2);
    const int budget = headers.front().second["moveBudget"].get<int>();
    ASSERT_GT(budget, 2);
    ASSERT_LT(budget, 30) << "no bonus moves at level 7";
    ASSERT_EQ(headers.back().second["stars"], 1) << "the play ended before two stars were lost";
    for (size_t i = 0; i < headers.size(); ++i) {
        const int move = static_cast<int>(i) + 1;
        SCOPED_TRACE("move " + std::to_string(move));
        const Json& h = headers[i].second;
        // 3 stars up to the budget, 2 up to 1.5 × the budget, then the last one.
        const int stars = move <= budget ? 3 : 2 * move <= 3 * budget ? 2 : 1;
        const std::string left = stars == 3   ? std::to_string(budget - move)
                                 : stars == 2 ? std::to_string(3 * budget / 2 - move)
                                              : "\u2605";
        const std::string caption =
            stars == 1 ? "The last star stays yours" : "Moves for " + std::to_string(stars) + " stars";
        EXPECT_EQ(h["moveBudget"], budget);
        EXPECT_EQ(h["completeMoves"], move);
        EXPECT_EQ(h["stars"], stars);
        EXPECT_EQ(h["limit"], "") << "the level's own move count is not shown";
        EXPECT_EQ(h["starMoves"], caption + "\n" + left);
    }

    // The recording replayed, with a dump after each move: the same header, move for move.
    auto loaded = InputRecording::Load(recorded);
    ASSERT_TRUE(loaded.recording) << loaded.error;
    auto replay = *loaded.recording;
    const RecordedEvent end = replay.events.back();
    ASSERT_EQ(end.kind, RecordedEvent::Kind::End);
    replay.events.pop_back();
    for (size_t i = 0; i < headers.size(); ++i) {
        RecordedEvent dump;
        dump.frame = headers[i].first;
        dump.kind = RecordedEvent::Kind::Dump;
        dump.text = (folder / ("move-" + std::to_string(i + 1) + ".json")).string();
        replay.events.push_back(dump);
    }
    std::stable_sort(replay.events.begin(), replay.events.end(),
                     [](const RecordedEvent& a, const RecordedEvent& b) { return a.frame < b.frame; });
    replay.events.push_back(end);
    const fs::path file = folder / "contract-replay.txt";
    std::ofstream(file) << replay.ToText();
    ASSERT_EQ(Replay(file, "contract-replay"), 0);
    for (size_t i = 0; i < headers.size(); ++i)
        EXPECT_EQ(ReadJson(folder / ("move-" + std::to_string(i + 1) + ".json"))["header"], headers[i].second)
            << "move " << i + 1;
}

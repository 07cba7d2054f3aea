/*
 * Builds one JSON picture of the running game by asking the live objects (engine, scene manager,
 * board, header, player) for their current values. DumpGameState is the entry point: it has a
 * helper build each larger section and stores the result under that section's key. When the
 * engine, board, header or player is absent, its section becomes null or its key is left out, so a
 * dump can still be made. WriteGameState puts the same JSON into a file. PressableButtons and
 * Pressable serve callers that press buttons, and share the test in Takes and the same two root
 * nodes.
 */
#include "app/StateDump.h"

#include "board/GridCell.h"
#include "board/GridCellState.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "platform/DateTimeText.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "play/StarsGuiController.h"
#include "player/MatchPlayer.h"
#include "ui/KeyFocus.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchHeader.h"
#include "ui/PopUpsController.h"

#include <cmath>
#include <fstream>

namespace {
// These words are the dump's own vocabulary, independent of the enumerator spelling, so whatever
// reads a dump relies on them staying unchanged.
const char* StateName(MatchBoardState state) {
    switch (state) {
    case MatchBoardState::ShowEstimate:
        return "showEstimate";
    case MatchBoardState::Fill:
        return "fill";
    case MatchBoardState::Collect:
        return "collect";
    case MatchBoardState::Waiting:
        return "waiting";
    case MatchBoardState::Iddle:
        return "idle";
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new enumerator lacks a case.
    return "idle";
}

// The words do not follow the enumerators one to one: Win is written "won" and PreLoose
// "lastChance".
const char* ResultName(GameResult result) {
    switch (result) {
    case GameResult::None:
        return "none";
    case GameResult::WinAuto:
        return "winAuto";
    case GameResult::Win:
        return "won";
    case GameResult::PreLoose:
        return "lastChance";
    case GameResult::Loose:
        return "lost";
    }
    return "none";
}

// Hundredths of a pixel, as a recording writes positions.
Json Point(Vec2 p) {
    // 3.14159 becomes 314.159, then 314, then 3.14. The work is done in double because a float
    // 3.14 widened afterwards would read about 3.1400001.
    const auto round = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    return Json::array({round(p.x), round(p.y)});
}

// Without an engine there is no camera to project with, so every cell then gets the same default
// point.
Vec2 ScreenOf(const GridCell& cell) {
    auto* engine = Engine::Instance();
    return engine ? engine->GetCamera().WorldToCanvas(cell.GetPosition()) : Vec2{};
}

// Extends the cell's own snapshot, so a change to GridCellState::ToJson also changes the dump.
Json Cell(const GridCell& cell) {
    Json j = GridCellState(cell).ToJson();
    j["screen"] = Point(ScreenOf(cell));
    return j;
}

// The swaps that make a line: the piece at `from` goes to `to`.
Json PossibleMoves(MatchGrid& grid) {
    // A local helper, so the groups found here go away with it when the function returns.
    MatchGroupsHelper moves(&grid);
    moves.CreateGroups(2, true);
    Json list = Json::array();
    for (const auto& m : moves.mgList) {
        // Both cells are dereferenced below, and a group lacking either one does not describe a
        // whole swap.
        if (!m->est1 || !m->est2) continue;
        // est2 is where the piece stands and est1 where it goes. Board places are row first, then
        // column, while the screen points are x first, then y.
        list.push_back({{"from", Json::array({m->est2->Row, m->est2->Column})},
                        {"to", Json::array({m->est1->Row, m->est1->Column})},
                        {"fromScreen", Point(ScreenOf(*m->est2))},
                        {"toScreen", Point(ScreenOf(*m->est1))}});
    }
    return list;
}

// Keys depend on what the board has: the result, moves and time need a win controller, and the
// sizes, cells and moves need a grid. A reader has to test for a key before using it.
Json Board(MatchBoard& board) {
    Json j;
    j["state"] = StateName(board.MbState);
    j["canPlay"] = board.CanPlay();
    if (auto* w = board.WinContr.get()) {
        j["result"] = ResultName(w->Result);
        j["movesLeft"] = w->MovesRest;
        j["timeLeft"] = w->TimeRest;
    }
    // Starting from an explicit array makes a board without targets give [] and not null.
    Json targets = Json::array();
    for (const auto& t : board.Targets)
        targets.push_back({{"id", t->ID}, {"need", t->NeedCount}, {"collected", t->CurrCount}});
    j["targets"] = targets;
    if (board.grid) {
        j["rows"] = board.grid->vertSize;
        j["columns"] = board.grid->horSize;
        Json cells = Json::array();
        // Every entry is dereferenced without a test, so the grid's list must hold no null cells.
        for (const GridCell* c : board.grid->Cells)
            cells.push_back(Cell(*c));
        j["cells"] = cells;
        j["possibleMoves"] = PossibleMoves(*board.grid);
    }
    return j;
}

// What the header shows: the moves or time left (a contract play: its stars, its move budget and
// the moves left before a star is lost) and the count still missing of each target.
Json Header(const MatchHeader& header) {
    Json j;
    // A label that is missing or switched off is written as empty text, so "limit" is present in
    // every header section.
    j["limit"] =
        header.limitLabel && header.limitLabel->ActiveSelf() ? header.limitLabel->text : std::string{};
    // starMovesCaption is read under this same test, so it has to be set whenever starMovesLabel
    // is.
    if (header.starMovesLabel && header.stars) {
        j["stars"] = header.stars->shownStars;
        j["moveBudget"] = header.stars->moveBudget;
        j["completeMoves"] = header.stars->completeMoves;
        j["starMoves"] = header.starMovesCaption->text + "\n" + header.starMovesLabel->text;
    }
    // The counts are the labels' texts, not numbers. Children with another name, or without a
    // "Count" label, are passed over, so the list can be shorter than the board's target list.
    Json counters = Json::array();
    for (const auto& child : header.Children())
        if (child->Name() == "Target")
            if (auto* count = dynamic_cast<Label*>(child->FindChild("Count")))
                counters.push_back(count->text);
    j["targets"] = counters;
    return j;
}

Json Profile(const MatchPlayer& p) {
    return {{"coins", p.Coins()},
            {"diamonds", p.Diamonds()},
            {"parts", p.Parts()},
            {"life", p.Life()},
            {"experience", p.Experience()},
            {"diffLevel", p.DiffLevel()},
            {"topPassedLevel", p.TopPassedLevel()},
            {"levelsStars", p.LevelsStars()},
            {"levelsScores", p.LevelsScores()}};
}

Json Windows() {
    Json list = Json::array();
    // The popups are held by weak references, so each one is locked before its visibility and name
    // are read.
    if (auto* gui = MatchGUIController::Instance())
        for (const auto& weak : gui->PopupsList())
            if (auto w = LockAlive(weak); w && w->IsVisible) list.push_back(w->Name());
    return list;
}

// The buttons a press can reach now, where a script presses them: only those that a press at
// the listed place would press (on the screen, not under a window, not scrolled out of a list).
Json Buttons() {
    Json list = Json::array();
    Canvas::ArrangeAll(); // a headless run does not draw, which would have laid the lists out
    // The scene's buttons come first, then those under the persistent root, the same order as in
    // PressableButtons.
    for (Node* root : {&SceneManager::Get().Root(), &SceneManager::Get().Persistent()})
        for (Button* b : ReachableButtons(*root))
            list.push_back({{"name", b->Name()},
                            {"text", b->GetLabel().text},
                            {"screen", Point(b->CanvasRect().Center())}});
    return list;
}
} // namespace

namespace {
// The one definition of a button that accepts a press. Listing and single test both use it, so
// they cannot disagree on these three conditions.
bool Takes(const Button& b) {
    return b.ActiveInHierarchy() && b.interactable && !b.IsDestroyed();
}
} // namespace

// The pointers are borrowed from the node tree and hold only while those nodes live, so fetch a
// new list after anything that may remove buttons.
std::vector<Button*> PressableButtons() {
    // Lays the canvases out first, so that a caller reading the buttons' places gets current ones.
    Canvas::ArrangeAll();
    std::vector<Button*> list;
    // Only UI elements can be buttons, which spares a cast of every other node.
    auto collect = [&list](Node& root) {
        root.Visit([&list](Node& n) {
            if (!n.Is(NodeKind::UiElement)) return;
            if (auto* b = dynamic_cast<Button*>(&n); b && Takes(*b)) list.push_back(b);
        });
    };
    collect(SceneManager::Get().Root());
    collect(SceneManager::Get().Persistent());
    return list;
}

// Climbs from the button to its topmost ancestor, which costs the depth of the tree and not a
// visit to every node. A button in a detached tree ends at some other node and is refused.
bool Pressable(const Button& button) {
    if (!Takes(button)) return false;
    const Node* top = &button;
    while (top->Parent())
        top = top->Parent();
    // Compares addresses, so only the very two nodes that PressableButtons walks will do.
    return top == &SceneManager::Get().Root() || top == &SceneManager::Get().Persistent();
}

Json DumpGameState() {
    Json j;
    // Unlike the sections below, this key is left out entirely when there is no engine.
    if (auto* engine = Engine::Instance()) j["framesRun"] = engine->FrameCount();
    j["scene"] = SceneManager::Get().ActiveScene();
    j["wallClock"] = FormatDateTime(Clock().Now());
    j["gameTime"] = Time::time();
    auto* board = MatchBoard::Instance();
    // An empty Json is null, so "board" is present even when no match is loaded; "header" and
    // "profile" work alike.
    j["board"] = board ? Board(*board) : Json();
    // Searched under the scene's root only, so a header under the persistent root would not be
    // found.
    auto* header = SceneManager::Get().Root().FindFirst<MatchHeader>();
    j["header"] = header ? Header(*header) : Json();
    j["windows"] = Windows();
    j["buttons"] = Buttons();
    auto* player = MatchPlayer::Instance();
    j["profile"] = player ? Profile(*player) : Json();
    return j;
}

bool WriteGameState(const std::filesystem::path& path, std::string& error) {
    std::ofstream out(path);
    out << DumpJson(DumpGameState(), 2) << '\n';
    // Closing flushes what is still buffered, so a full disk shows up in the test below. A file
    // that could not be opened is caught there too, since writes to a failed stream do nothing.
    out.close();
    if (out) return true;
    error = "Cannot write the state to " + path.string();
    return false;
}

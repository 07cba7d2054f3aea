/*
 * Builds small boards from text pictures and draws them back, so that a test can compare a whole
 * board with one string. Build sorts the characters into the level's cell lists and creates the
 * grid from them and the catalogue; MakeController adds a piece supply in a fixed order, and Run
 * moves the tweens on. Picture reads the grid, so Build has to come first. Tweens and preferences
 * are shared between tests, which is why they are reset both before and after each one.
 */
#include "BoardFixture.h"

#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "sequencing/SimpleTween.h"

#include <sstream>
#include <vector>

std::shared_ptr<BoardObjectsSet> MakeCatalogue(int pieceKinds) {
    auto s = std::make_shared<BoardObjectsSet>();
    s->gridCellEven = "even";
    s->gridCellOdd = "odd";
    s->gridCellDisabledSprite = "disabled";
    s->blockedObjects.resize(1);
    s->blockedObjects[0].ObjectImage = "blocker";
    s->matchObjects.resize(pieceKinds);
    for (int i = 0; i < pieceKinds; ++i) {
        s->matchObjects[i].ObjectImage = std::string(1, static_cast<char>('A' + i));
        s->matchObjects[i].VerticalGift = "giftV";
        s->matchObjects[i].HorizontalGift = "giftH";
        s->matchObjects[i].CrossGift = "giftR";
        s->matchObjects[i].canUseAsTarget = true;
    }
    s->overlayObjects.resize(2);
    s->overlayObjects[0].ObjectImage = "net";
    s->overlayObjects[0].blockMatch = true;
    s->overlayObjects[0].protectionStateImages = {"net1", "net2"};
    s->overlayObjects[1].ObjectImage = "film";
    s->underlayObjects.resize(1);
    s->underlayObjects[0].ObjectImage = "puddle";
    s->underlayObjects[0].protectionStateImages = {"puddle1"};
    s->boosterObjects.resize(1);
    s->fallingObject.ObjectImage = "falling";
    s->fallingObject.canUseAsTarget = true;
    // Ids are assigned last, when the lists have their final sizes; the constants in namespace
    // kind have to agree with the result.
    s->AssignIds();
    return s;
}

char KindChar(int id) {
    if (id >= kind::A && id <= kind::F) return static_cast<char>('A' + (id - kind::A));
    return '?';
}

void BoardTest::SetUp() {
    Log::SetQuiet(true);
    SimpleTween::Reset();
    Prefs().DeleteAll();
    root = Node::Create<Node>(nullptr, "board");
}

void BoardTest::TearDown() {
    // The controller is a child of root, so it is destroyed and released before root goes.
    if (controller) controller->Destroy();
    controller.reset();
    root->Destroy();
    grid.reset();
    SimpleTween::Reset();
    Prefs().DeleteAll();
}

MatchGrid& BoardTest::Build(std::string_view picture) {
    std::vector<std::string> rows;
    std::string row;
    for (char ch : picture) {
        if (ch == '/') {
            rows.push_back(row);
            row.clear();
        } else {
            row += ch;
        }
    }
    // No '/' follows the last row, so it is added here: "A/." gives "A" and ".". An empty picture
    // still gives one empty row, which keeps rows[0] valid below.
    rows.push_back(row);
    level = std::make_unique<LevelConstructSet>();
    level->vertSize = static_cast<int>(rows.size());
    level->horSize = static_cast<int>(rows[0].size());
    level->scale = 1;
    for (int r = 0; r < level->vertSize; ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << "picture row " << r;
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const char ch = rows[r][c];
            if (ch >= 'A' && ch <= 'F') level->featuredCells.emplace_back(kind::A + (ch - 'A'), r, c);
            if (ch >= 'a' && ch <= 'f') {
                // A small letter fills two lists for the same cell: 'b' gives piece 999 + 1 = 1000
                // and the blocking overlay on top of it.
                level->featuredCells.emplace_back(kind::A + (ch - 'a'), r, c);
                level->overlayCells.emplace_back(kind::BlockingOverlay, r, c);
            }
            if (ch == '#') level->blockedCells.emplace_back(kind::Blocker, r, c);
            if (ch == 'x') level->disabledCells.emplace_back(BoardObjectsSet::DisabledID, r, c);
        }
    }
    grid = MatchGrid::Create(*level, *set, root.get(), 0, GameMode::Play);
    return *grid;
}

std::string BoardTest::Picture() const {
    std::string out;
    for (int r = 0; r < grid->vertSize; ++r) {
        if (r > 0) out += '/';
        for (int c = 0; c < grid->horSize; ++c) {
            const GridCell* cell = At(r, c);
            char ch = '.';
            // The order decides what is drawn: a disabled cell is 'x' whatever else it holds. '*'
            // marks a cell without a piece that is still not free; Build gives it no meaning, so
            // it stands out in a comparison.
            if (cell->IsDisabled)
                ch = 'x';
            else if (cell->Blocked())
                ch = '#';
            else if (const MatchObject* m = cell->Match()) {
                ch = KindChar(m->GetID());
                if (cell->Overlay() && cell->Overlay()->BlockMatch()) ch = static_cast<char>(ch - 'A' + 'a');
            } else if (!cell->IsDynamicFree())
                ch = '*';
            out += ch;
        }
    }
    return out;
}

SpawnController& BoardTest::MakeController(std::vector<int> stack, std::vector<int> kinds) {
    controller = Node::Create<SpawnController>(root.get());
    controller->goSet = set.get();
    // Started without a contract or mission it has an empty stack; then it gets the given one.
    controller->RunStartIfNeeded();
    controller->mStack = std::move(stack);
    for (int id : kinds)
        controller->fieldObjects.push_back({id, 1, 0});
    return *controller;
}

void BoardTest::Run(float seconds) {
    const float frame = 1.0f / 60;
    // A part of a frame counts as a whole one: 0.02 s runs two frames. The small margin keeps a
    // tiny rounding shortfall in the sum from adding another.
    for (float t = 0; t < seconds - 1e-6f; t += frame)
        SimpleTween::Pass(frame);
}

/*
 * Builds the board of each level in the game's content and requires a fill path on each cell that
 * is neither disabled nor blocked. Spawners are created in the configured style before the fill
 * paths, because a path is a way to a spawner and depends on where they stand.
 */
#include "board/ContentLoader.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// The spawner placement the game is configured with.
SpawnerStyle ContentSpawnerStyle() {
    std::ifstream in(std::string(RM_SOURCE_ROOT) + "/content/board_settings.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto j = ParseJson(text.str());
    // A missing key, like text that does not parse, leaves this empty. An empty optional equals
    // neither name, so the style falls back to AllEnabled.
    const auto style = j ? JsonString(*j, "spawnerStyle") : std::nullopt;
    if (style == "AllEnabledAlign") return SpawnerStyle::AllEnabledAlign;
    if (style == "DisabledAligned") return SpawnerStyle::DisabledAligned;
    return SpawnerStyle::AllEnabled;
}
} // namespace

// A cell without a way to a spawner would stay empty for the rest of a level once emptied.
TEST(LevelFillPathsTest, EveryOpenCellOfEveryLevelHasAFillPath) {
    Log::SetQuiet(true);
    const auto loaded = ContentLoader::Load(RM_SOURCE_ROOT);
    ASSERT_TRUE(loaded) << loaded.error;
    const GameConstructSet& content = *loaded.content;
    // With no levels the loop would check nothing and the test would still pass.
    ASSERT_GT(content.LevelCount(), 0);
    const SpawnerStyle style = ContentSpawnerStyle();
    for (int i = 0; i < content.LevelCount(); ++i) {
        const LevelConstructSet* layout = content.GetLevelConstructSet(i);
        auto board = Node::Create<Node>(nullptr, "board");
        auto grid = MatchGrid::Create(*layout, *content.GOSet(), board.get(), 0, GameMode::Play);
        grid->CreateSpawners(nullptr, style, board->LossyScale(), board.get());
        grid->CreateFillPaths();
        for (const GridCell* c : grid->Cells) {
            if (c->IsDisabled || c->Blocked()) continue;
            EXPECT_TRUE(c->fillPath.has_value()) << "level index " << i << ": " << c->ToString();
        }
        board->Destroy();
    }
}

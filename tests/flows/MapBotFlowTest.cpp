#include "MapFlowFixture.h"
#include "app/MapBot.h"
#include "ui/PopUpsController.h"

#include <algorithm>

namespace {
// A window no bot was told about, which the back key does not close either.
class StrangeWindow : public PopUpsController {
  public:
    StrangeWindow() : PopUpsController("StrangeWindow") {}
    void Back() override {}
};
} // namespace

// A window the bot does not know stops the run with its name after a bounded time, instead of
// leaving the bot waiting for ever.
TEST_F(MapFlow, AWindowTheMapBotDoesNotKnowIsReportedNotWaitedFor) {
    MatchGUIController::Instance()->ShowPopUp([] { return std::make_shared<StrangeWindow>(); }, nullptr,
                                              nullptr);
    driver->RunFrames(10);
    MapBot bot(*driver, BotStrategy::Greedy);
    ContractPlay played;
    const auto before = engine->FrameCount();
    EXPECT_FALSE(bot.PlayContract(played, 30 * 60));
    EXPECT_LT(engine->FrameCount() - before, 30 * 60) << "frames run before giving up";
    ASSERT_EQ(bot.UnknownWindows().size(), 1u);
    EXPECT_EQ(bot.UnknownWindows().front(), "StrangeWindow");
    EXPECT_NE(bot.Stopped().find("StrangeWindow"), std::string::npos) << bot.Stopped();
    EXPECT_EQ(SceneManager::Get().ActiveScene(), MapScene::Index) << "no contract was started under it";
}

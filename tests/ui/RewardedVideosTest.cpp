/*
 * Checks what a rewarded video gives and what the player is told when none can be shown. The
 * repair reward goes to the current tool of the location if there is one, otherwise to the tool of
 * the play, and both ways are run with the same numbers. Without an ad network the reward callback
 * must stay silent and a notice must appear instead. Notices are read back as plain strings from
 * the list of open windows.
 */
#include "ui/RewardedVideos.h"

#include "UiServicesFixture.h"
#include "economy/Tool.h"
#include "platform/ui/Label.h"
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"
#include "services/AdsControl.h"
#include "ui/MatchWindows.h"

#include <algorithm>

namespace {
// Stands in for the play's tool with plain fields, so the test can read the force directly.
class PlayedTool : public PlayTool {
  public:
    PlayedTool(int force, int max) : force(force), max(max) {}
    int Force() const override { return force; }
    int MaxForce() const override { return max; }
    // Keeps the force between 0 and the maximum: 2 + 5 with a maximum of 6 gives 6.
    void AddForce(int count) override { force = std::clamp(force + count, 0, max); }
    int force, max;
};

// The texts of the open message windows: caption and message.
std::vector<std::string> Notices(const MatchGUIController& gui) {
    // Windows of other types and those already destroyed are left out. The bar between the two
    // texts means that an empty caption shows as a leading bar.
    std::vector<std::string> shown;
    for (const auto& weak : gui.PopupsList())
        if (auto m = std::dynamic_pointer_cast<MessageWindow>(LockAlive(weak)))
            shown.push_back(m->captionLabel->text + "|" + m->messageLabel->text);
    return shown;
}
} // namespace

TEST_F(LocalizedUi, TheRepairVideoAddsFiveForceUpToTheMaximum) {
    struct Case {
        int force, max, expected;
    };
    // The middle case reaches the limit: 2 + 5 would be 7, but the maximum is 6.
    const Case cases[] = {{2, 10, 7}, {2, 6, 6}, {0, 10, 5}};
    for (const auto& c : cases) {
        // The location's tool, when the player is in one.
        ToolSettings settings;
        settings.levels = {{0, 0, c.max, 0, 0}};
        auto tool = std::make_shared<Tool>(settings);
        auto location = Node::Create<Node>(&SceneManager::Get().Root(), "Location");
        tool->LoadTool(*location, 1, false);
        tool->SetForceCount(c.force);
        Tool::SetCurrentTool(tool);
        RewardedVideos::RepairCurrentTool();
        EXPECT_EQ(tool->Force(), c.expected) << c.force << " of " << c.max;
        // Needed for the second half: as long as a current tool is set, the play's tool is not the
        // one repaired.
        Tool::SetCurrentTool(nullptr);
        location->Destroy();

        // Else the tool the play was given.
        auto played = std::make_shared<PlayedTool>(c.force, c.max);
        PlayContext play;
        play.tool = played;
        MatchScene::SetPlay(play);
        RewardedVideos::RepairCurrentTool();
        EXPECT_EQ(played->force, c.expected) << c.force << " of " << c.max;
    }
}

TEST_F(LocalizedUi, WithoutAVideoTheRewardIsNotGrantedAndTheNoticeSaysSo) {
    // An ad controller with no network: no request can show a video.
    AdsControl::Instance()->Destroy();
    Node::Create<AdsControl>(&SceneManager::Get().Persistent(), AdsSettings{}, nullptr, nullptr);
    bool repaired = false;
    RewardedVideos::ToolRepair([&] { repaired = true; });
    Frames(10);
    EXPECT_FALSE(repaired);
    EXPECT_EQ(Notices(*gui), std::vector<std::string>{"|Rewarded ad not loaded"});
    // 60 frames for the 2 s of the notice and 15 more for it to close.
    Frames(2 * 30 + 15);
    EXPECT_TRUE(Notices(*gui).empty()) << "the notice stays for 2 s";

    // This reward reports its failure through another message, with a caption and the name passed
    // in here.
    RewardedVideos::Life(1, "Life");
    Frames(10);
    EXPECT_EQ(Notices(*gui), std::vector<std::string>{"Sorry.|Life - not received."})
        << "the video shop's own message";
}

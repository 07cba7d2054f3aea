#include "ui/MatchWindows.h"

#include "board/BoardObjectsSet.h"
#include "board/LevelConstructSet.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

#include <cmath>

namespace {
Label* Text(Node& parent, Rect r, std::string text, int size, bool bold = false) {
    auto* l = Node::Create<Label>(&parent, "Text", r, std::move(text)).get();
    l->fontSize = size;
    l->bold = bold;
    l->wrap = true;
    return l;
}

Button* MakeButton(Node& parent, Rect r, std::string text, Color color) {
    auto* b = Node::Create<Button>(&parent, text + "Button", r, text).get();
    b->color = color;
    b->GetLabel().fontSize = 26;
    b->GetLabel().bold = true;
    return b;
}

constexpr Color Green{0.25f, 0.62f, 0.33f, 1};
constexpr Color Blue{0.22f, 0.45f, 0.72f, 1};
constexpr Color Grey{0.4f, 0.42f, 0.46f, 1};

std::string Money(float price) {
    const float rounded = std::round(price * 100) / 100;
    std::string s = std::to_string(rounded);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
} // namespace

MessageWindow::MessageWindow(std::string caption, std::string message, std::string yesText,
                             std::string noText)
    : PopUpsController("MessageWindow", {50, 330, 440, 300}) {
    Panel& box = Box();
    captionLabel = Text(box, {20, 16, 400, 50}, std::move(caption), 30, true);
    messageLabel = Text(box, {20, 70, 400, 130}, std::move(message), 22);
    const bool two = !yesText.empty() && !noText.empty();
    if (!yesText.empty()) {
        yesButton = MakeButton(box, {two ? 30.0f : 130.0f, 215, 180, 60}, yesText, Green);
        yesButton->ClickEvent.AddListener([this] {
            answer = Answer::Yes;
            CloseWindow();
        });
    }
    if (!noText.empty()) {
        noButton = MakeButton(box, {two ? 230.0f : 130.0f, 215, 180, 60}, noText, Grey);
        noButton->ClickEvent.AddListener([this] {
            answer = Answer::No;
            CloseWindow();
        });
    }
}

MissionWindow::MissionWindow() : PopUpsController("MissionWindow", {40, 230, 460, 480}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 420, 50}, "Mission", 32, true);
    descriptionLabel = Text(box, {20, 64, 420, 40}, "", 20);
    descriptionLabel->color = {0.8f, 0.85f, 0.9f, 1};
    limitLabel = Text(box, {20, 102, 420, 36}, "", 24);
    playButton = MakeButton(box, {250, 395, 180, 64}, "Play", Green);
    mapButton = MakeButton(box, {30, 395, 180, 64}, "Map", Grey);
    playButton->ClickEvent.AddListener([this] { CloseWindow(); });
    mapButton->ClickEvent.AddListener([this] {
        toMap = true;
        CloseWindow();
    });
}

void MissionWindow::RefreshWindow() {
    auto* board = MatchBoard::Instance();
    if (!board) return;
    const auto contract = MatchScene::Play().contract;
    if (contract)
        titleLabel->text = "Contract: " + std::to_string(contract->ElementsCount()) + " pieces";
    else if (const auto* lc = board->LcSet(); lc && lc->levelMission)
        descriptionLabel->text = lc->levelMission->Description();
    if (const auto* w = board->WinContr.get()) {
        if (contract)
            limitLabel->text = "Moves for 3 stars: " + std::to_string(contract->Moves());
        else if (w->IsTimeLevel)
            limitLabel->text = "Time: " + std::to_string(w->timeCostrain) + " s";
        else
            limitLabel->text = "Moves: " + std::to_string(w->movesCostrain);
    }
    if (FindChild("Targets")) return;
    auto* list = Node::Create<UiElement>(&Box(), "Targets", Rect{20, 150, 420, 230}).get();
    list->raycastTarget = false;
    const BoardObjectsSet* set = board->MatchSet();
    int i = 0;
    for (const auto& t : board->Targets) {
        if (t->NeedCount <= 0) continue;
        const float x = static_cast<float>(i % 4) * 105.0f;
        const float y = static_cast<float>(i / 4) * 125.0f;
        auto* icon = Node::Create<Image>(list, "Icon", Rect{x + 12, y, 80, 80},
                                         set ? t->GetImage(*set) : std::string{})
                         .get();
        icon->raycastTarget = false;
        Text(*list, {x, y + 82, 105, 36}, "x" + std::to_string(t->NeedCount), 24, true);
        ++i;
    }
    if (i == 0) Text(*list, {0, 80, 420, 60}, "Collect what you can!", 24);
}

VictoryWindow::VictoryWindow() : PopUpsController("VictoryWindow", {40, 260, 460, 400}) {
    Panel& box = Box();
    Text(box, {20, 16, 420, 56}, "Victory!", 38, true);
    starsLabel = Text(box, {20, 80, 420, 60}, "", 40, true);
    rewardLabel = Text(box, {20, 150, 420, 130}, "", 24);
    continueButton = MakeButton(box, {120, 310, 220, 64}, "Continue", Green);
    continueButton->ClickEvent.AddListener([this] { CloseContract_Click(); });
}

void VictoryWindow::RefreshWindow() {
    auto* p = MatchPlayer::Instance();
    const int stars = p ? p->StarCount() : 0;
    std::string s;
    for (int i = 1; i <= 3; ++i)
        s += i <= stars ? "\u2605" : "\u2606";
    starsLabel->text = s;
    if (const auto contract = MatchScene::Play().contract) {
        std::string reward = "+" + std::to_string(p ? p->GetExperienceByStars() : 0) + " experience\n" +
                             Money(contract->Price()) + "$";
        if (contract->FeatureReward() > 0)
            reward += "   +" + std::to_string(contract->FeatureReward()) + " parts";
        if (stars > 2) reward += "\nBonus: an extra contract!";
        rewardLabel->text = reward;
    } else {
        rewardLabel->text = "Level complete";
    }
}

void VictoryWindow::CloseContract_Click() {
    auto* p = MatchPlayer::Instance();
    if (const auto contract = MatchScene::Play().contract; contract && p) {
        Log::Info("add stars:" + std::to_string(p->StarCount()));
        p->AddParts(contract->FeatureReward());
        p->AddCoins(contract->Price());
        contract->CompleteContract(p->StarCount());
    }
    CloseWindow();
    auto* gui = MatchGUIController::Instance();
    if (!gui) {
        SceneManager::Get().LoadScene(0);
        return;
    }
    gui->AddMatchMapEndAction([](Action continuation) {
        SceneManager::Get().LoadScene(0);
        if (continuation) continuation();
    });
    gui->PlayMatchMapEndActions();
}

LooseWindow::LooseWindow() : PopUpsController("LooseWindow", {50, 330, 440, 300}) {
    Panel& box = Box();
    Text(box, {20, 16, 400, 56}, "Level failed", 34, true);
    Text(box, {20, 80, 400, 110}, "No moves or time left.", 24);
    replayButton = MakeButton(box, {230, 210, 180, 64}, "Replay", Green);
    mapButton = MakeButton(box, {30, 210, 180, 64}, "Map", Grey);
    replayButton->ClickEvent.AddListener([this] { Replay_Click(); });
    mapButton->ClickEvent.AddListener([this] { Map_Click(); });
}

void LooseWindow::Replay_Click() {
    MatchBoard::showMission = false;
    CloseWindow();
    SceneManager::Get().LoadScene(1);
}

void LooseWindow::Map_Click() {
    CloseWindow();
    SceneManager::Get().LoadScene(0);
}

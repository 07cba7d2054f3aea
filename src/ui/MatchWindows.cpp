#include "ui/MatchWindows.h"

#include "board/BoardObjectsSet.h"
#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"
#include "board/objects/Creator.h"
#include "economy/Tool.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "play/InGamePurchaser.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/RewardedVideos.h"
#include "ui/SceneLoader.h"
#include "ui/SoundSettings.h"
#include "ui/map/MapWidgets.h"

#include <algorithm>
#include <cmath>

namespace {
using MapLook::Blue;
using MapLook::Green;
using MapLook::Grey;
using MapLook::Text;

Button* MakeButton(Node& parent, Rect r, std::string name, Color color) {
    auto* b = Node::Create<Button>(&parent, name + "Button", r).get();
    b->color = color;
    b->GetLabel().fontSize = 26;
    b->GetLabel().bold = true;
    return b;
}

std::string Money(float price) {
    const float rounded = std::round(price * 100) / 100;
    std::string s = std::to_string(rounded);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The description of a mission level from the tables, or as the level file wrote it when the
// tables have none for it.
std::string MissionDescription(const LevelConstructSet& level) {
    if (auto content = MatchScene::Content()) {
        const auto& levels = content->levelSets;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].get() == &level) {
                const std::string key = "level_" + std::to_string(i + 1) + "_description";
                if (auto* l = Localization(); l && l->HasText(key)) return l->Translate(key);
            }
    }
    return level.levelMission ? level.levelMission->Description() : std::string{};
}
} // namespace

MessageWindow::MessageWindow(std::string c, std::string m, std::string yes, std::string no, bool tr)
    : PopUpsController("MessageWindow", {50, 330, 440, 300}), caption(std::move(c)), message(std::move(m)),
      yesText(std::move(yes)), noText(std::move(no)), translate(tr) {
    Panel& box = Box();
    captionLabel = Text(box, {20, 16, 400, 50}, "", 30, true);
    messageLabel = Text(box, {20, 70, 400, 130}, "", 22);
    const bool two = !yesText.empty() && !noText.empty();
    if (!yesText.empty()) {
        yesButton = MakeButton(box, {two ? 30.0f : 130.0f, 215, 180, 60}, "Yes", Green);
        yesButton->ClickEvent.AddListener([this] {
            answer = Answer::Yes;
            CloseWindow();
        });
    }
    if (!noText.empty()) {
        noButton = MakeButton(box, {two ? 230.0f : 130.0f, 215, 180, 60}, "No", Grey);
        noButton->ClickEvent.AddListener([this] {
            answer = Answer::No;
            CloseWindow();
        });
    }
    RefreshWindow();
}

std::string MessageWindow::Shown(const std::string& text) const {
    return translate ? Tr(text) : text;
}

void MessageWindow::RefreshWindow() {
    captionLabel->text = Shown(caption);
    messageLabel->text = Shown(message);
    if (yesButton) yesButton->SetText(Shown(yesText));
    if (noButton) noButton->SetText(Shown(noText));
}

MissionWindow::MissionWindow() : PopUpsController("MissionWindow", {40, 230, 460, 480}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 420, 50}, "", 32, true);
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

void MissionWindow::Back() {
    toMap = true;
    CloseWindow();
}

void MissionWindow::RefreshWindow() {
    titleLabel->text = Tr("mission_title");
    playButton->SetText(Tr("button_play"));
    mapButton->SetText(Tr("button_map"));
    auto* board = MatchBoard::Instance();
    if (!board) return;
    const auto contract = MatchScene::Play().contract;
    if (contract)
        titleLabel->text = TrFormat("mission_contract_title", std::to_string(contract->ElementsCount()));
    else if (const auto* lc = board->LcSet(); lc && lc->levelMission)
        descriptionLabel->text = MissionDescription(*lc);
    if (const auto* w = board->WinContr.get()) {
        if (contract)
            limitLabel->text = TrFormat("mission_moves_for_stars", std::to_string(contract->Moves()));
        else if (w->IsTimeLevel)
            limitLabel->text = TrFormat("mission_time", std::to_string(w->timeCostrain));
        else
            limitLabel->text = TrFormat("mission_moves", std::to_string(w->movesCostrain));
    }
    if (emptyLabel) emptyLabel->text = Tr("mission_collect_any");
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
    if (i == 0) emptyLabel = Text(*list, {0, 80, 420, 60}, Tr("mission_collect_any"), 24);
}

VictoryWindow::VictoryWindow() : PopUpsController("VictoryWindow", {40, 260, 460, 400}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 420, 56}, "", 38, true);
    starsLabel = Text(box, {20, 80, 420, 60}, "", 40, true);
    rewardLabel = Text(box, {20, 150, 420, 130}, "", 24);
    continueButton = MakeButton(box, {120, 310, 220, 64}, "Continue", Green);
    continueButton->ClickEvent.AddListener([this] { CloseContract_Click(); });
}

void VictoryWindow::RefreshWindow() {
    titleLabel->text = Tr("victory_title");
    continueButton->SetText(Tr("button_continue"));
    auto* p = MatchPlayer::Instance();
    const int stars = p ? p->StarCount() : 0;
    ShowStars();
    if (const auto contract = MatchScene::Play().contract) {
        std::string reward =
            TrFormat("victory_experience", std::to_string(p ? p->GetExperienceByStars() : 0)) + "\n" +
            TrFormat("cost", Money(contract->Price()));
        if (contract->FeatureReward() > 0)
            reward += "   " + TrFormat("victory_parts", std::to_string(contract->FeatureReward()));
        if (stars > 2) reward += "\n" + Tr("victory_bonus_contract");
        rewardLabel->text = reward;
    } else {
        rewardLabel->text = Tr("victory_level_complete");
    }
}

void VictoryWindow::ShowStars() {
    std::string s;
    for (int i = 1; i <= 3; ++i)
        s += i <= shownStars ? "\u2605" : "\u2606";
    starsLabel->text = s;
}

void VictoryWindow::update() {
    PopUpsController::update();
    auto* p = MatchPlayer::Instance();
    if (!IsVisible || !p || shownStars >= std::min(3, p->StarCount())) return;
    revealTime += Time::unscaledDeltaTime();
    if (revealTime < StarInterval * static_cast<float>(shownStars + 1)) return;
    ++shownStars;
    Creator::PlaySound("get_star");
    ShowStars();
}

// The win was paid and saved when it happened (MatchBoard::SettleWin): closing only moves on.
void VictoryWindow::CloseContract_Click() {
    CloseWindow();
    auto* gui = MatchGUIController::Instance();
    if (!gui) {
        SceneLoader::Load(0);
        return;
    }
    gui->AddMatchMapEndAction([](Action continuation) {
        SceneLoader::Load(0);
        if (continuation) continuation();
    });
    gui->PlayMatchMapEndActions();
}

LooseWindow::LooseWindow() : PopUpsController("LooseWindow", {50, 330, 440, 300}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 400, 56}, "", 34, true);
    textLabel = Text(box, {20, 80, 400, 110}, "", 24);
    replayButton = MakeButton(box, {230, 210, 180, 64}, "Replay", Green);
    mapButton = MakeButton(box, {30, 210, 180, 64}, "Map", Grey);
    replayButton->ClickEvent.AddListener([this] { Replay_Click(); });
    mapButton->ClickEvent.AddListener([this] { Map_Click(); });
}

void LooseWindow::RefreshWindow() {
    titleLabel->text = Tr("failed_title");
    textLabel->text = Tr("failed_text");
    replayButton->SetText(Tr("button_replay"));
    mapButton->SetText(Tr("button_map"));
}

void LooseWindow::Replay_Click() {
    MatchBoard::showMission = false;
    CloseWindow();
    SceneLoader::Load(1);
}

void LooseWindow::Map_Click() {
    CloseWindow();
    SceneLoader::Load(0);
}

ToolRepairWindow::ToolRepairWindow() : PopUpsController("ToolRepairWindow", {50, 300, 440, 360}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 400, 50}, "", 30, true);
    textLabel = Text(box, {20, 70, 400, 170}, "", 22);
    videoButton = MakeButton(box, {230, 270, 190, 64}, "Video", Green);
    videoButton->GetLabel().fontSize = 20;
    videoButton->GetLabel().wrap = true;
    mapButton = MakeButton(box, {20, 270, 190, 64}, "Map", Grey);
    videoButton->ClickEvent.AddListener([this] { Video_Click(); });
    mapButton->ClickEvent.AddListener([this] { Map_Click(); });
    videoButton->SetActive(Tool::CurrentTool() || MatchScene::Play().tool);
}

void ToolRepairWindow::RefreshWindow() {
    titleLabel->text = Tr("tool_repair_title");
    textLabel->text = Tr("tool_repair_text");
    videoButton->SetText(Tr("tool_repair_video"));
    mapButton->SetText(Tr("button_map"));
}

void ToolRepairWindow::Video_Click() {
    std::weak_ptr<Node> self = weak_from_this();
    RewardedVideos::ToolRepair([this, self] {
        if (!Alive(self)) return;
        repaired = true;
        CloseWindow();
    });
}

void ToolRepairWindow::Map_Click() {
    CloseWindow();
}

PauseWindow::PauseWindow() : PopUpsController("PauseWindow", {50, 270, 440, 380}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 400, 50}, "", 34, true);
    soundLabel = Text(box, {30, 86, 220, 52}, "", 24);
    soundLabel->align = TextAlign::Left;
    musicLabel = Text(box, {30, 150, 220, 52}, "", 24);
    musicLabel->align = TextAlign::Left;
    volumeLabel = Text(box, {30, 214, 150, 52}, "", 24);
    volumeLabel->align = TextAlign::Left;
    soundButton = MakeButton(box, {270, 86, 140, 52}, "Sound", Green);
    musicButton = MakeButton(box, {270, 150, 140, 52}, "Music", Green);
    volumeSlider = Node::Create<Slider>(&box, "Volume", Rect{190, 226, 220, 28}).get();
    resumeButton = MakeButton(box, {230, 294, 190, 64}, "Resume", Green);
    mapButton = MakeButton(box, {20, 294, 190, 64}, "Map", Grey);
    soundButton->ClickEvent.AddListener([this] {
        SoundSettings::SetSoundOn(!SoundSettings::SoundOn());
        RefreshWindow();
    });
    musicButton->ClickEvent.AddListener([this] {
        SoundSettings::SetMusicOn(!SoundSettings::MusicOn());
        RefreshWindow();
    });
    volumeSlider->ChangeEvent.AddListener([](float v) { SoundSettings::SetVolume(v); });
    resumeButton->ClickEvent.AddListener([this] { Resume_Click(); });
    mapButton->ClickEvent.AddListener([this] { Map_Click(); });
}

void PauseWindow::RefreshWindow() {
    titleLabel->text = Tr("pause_title");
    soundLabel->text = Tr("pause_sound");
    musicLabel->text = Tr("pause_music");
    volumeLabel->text = Tr("pause_volume");
    const bool sound = SoundSettings::SoundOn();
    const bool music = SoundSettings::MusicOn();
    soundButton->SetText(Tr(sound ? "setting_on" : "setting_off"));
    soundButton->color = sound ? Green : Grey;
    musicButton->SetText(Tr(music ? "setting_on" : "setting_off"));
    musicButton->color = music ? Green : Grey;
    volumeSlider->SetValueWithoutNotify(SoundSettings::Volume());
    resumeButton->SetText(Tr("button_resume"));
    mapButton->SetText(Tr("button_map"));
}

void PauseWindow::Resume_Click() {
    if (auto* board = MatchBoard::Instance(); board && Time::timeScale() == 0) board->Pause();
    CloseWindow();
}

void PauseWindow::Map_Click() {
    if (auto* board = MatchBoard::Instance(); board && Time::timeScale() == 0) board->Pause();
    CloseWindow();
    SceneLoader::Load(0);
}

BoosterOffer BoosterOffer::StuckBoard() {
    return {"NoMovesWindow",
            "nomoves_title",
            "nomoves_text",
            "nomoves_text_none",
            "nomoves_video",
            {"BoosterShuffle", "BoosterHammer", "BoosterBomb", "BoosterColorBomb", "BoosterExplosive",
             "BoosterMagnet", "BoosterWand"},
            "BoosterShuffle"};
}

BoosterOffer BoosterOffer::OutOfMoves() {
    return {"OutOfMovesWindow", "outofmoves_title",   "outofmoves_text", "outofmoves_text",
            "outofmoves_video", {"BoosterMovePlus5"}, "BoosterMovePlus5"};
}

NoMovesWindow::NoMovesWindow(Action giveUpAction, BoosterOffer o)
    : PopUpsController(o.windowName, {40, 280, 460, 400}), giveUp(std::move(giveUpAction)),
      offer(std::move(o)) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 420, 50}, "", 32, true);
    textLabel = Text(box, {20, 70, 420, 90}, "", 22);
    giveUpButton = MakeButton(box, {24, 316, 166, 64}, "GiveUp", Grey);
    giveUpButton->ClickEvent.AddListener([this] { GiveUp_Click(); });
    videoButton = MakeButton(box, {204, 316, 232, 64}, "Video", Blue);
    videoButton->GetLabel().fontSize = 18;
    videoButton->ClickEvent.AddListener([this] { Video_Click(); });
    const auto offers = Offers(offer);
    const float pitch = 84;
    float x = 230 - pitch * static_cast<float>(offers.size()) / 2;
    for (Booster* b : offers) {
        auto* button = Node::Create<Button>(&box, "BoosterButton", Rect{x + 6, 170, 72, 72}).get();
        button->image = b->GetGUIImage();
        button->color = {1, 1, 1, 1};
        button->ClickEvent.AddListener([this, b] { Use_Click(*b); });
        auto* note = Text(box, {x, 246, 84, 40}, "", 20, true);
        if (b->Count() > 0) {
            note->text = "x" + std::to_string(b->Count());
        } else if (auto* shop = InGamePurchaser::Instance()) {
            if (const auto* p = shop->ProductFor(b->bData.id))
                note->text = "\u25c6" + std::to_string(static_cast<int>(p->thingPrice));
            note->color = {0.6f, 0.85f, 1, 1};
        }
        boosterButtons.push_back(button);
        x += pitch;
    }
}

std::vector<Booster*> NoMovesWindow::Offers(const BoosterOffer& offer) {
    std::vector<Booster*> out;
    auto* player = MatchPlayer::Instance();
    if (!player || !player->BoostHolder()) return out;
    auto* shop = InGamePurchaser::Instance();
    for (const auto& b : player->BoostHolder()->Boosters()) {
        if (std::find(offer.kinds.begin(), offer.kinds.end(), b->bData.behaviourTemplate) ==
            offer.kinds.end())
            continue;
        const auto* product = shop ? shop->ProductFor(b->bData.id) : nullptr;
        const bool affordable = product && player->Diamonds() >= static_cast<int>(product->thingPrice);
        if (b->Count() > 0 || affordable) out.push_back(b.get());
    }
    return out;
}

void NoMovesWindow::RefreshWindow() {
    titleLabel->text = Tr(offer.titleKey);
    textLabel->text = Tr(boosterButtons.empty() ? offer.textNoneKey : offer.textKey);
    giveUpButton->SetText(Tr("button_give_up"));
    videoButton->SetText(Tr(offer.videoKey));
}

void NoMovesWindow::Video_Click() {
    auto* player = MatchPlayer::Instance();
    Booster* gift = nullptr;
    if (player && player->BoostHolder())
        for (const auto& b : player->BoostHolder()->Boosters())
            if (b->bData.behaviourTemplate == offer.videoKind) gift = b.get();
    if (!gift) return;
    std::weak_ptr<Node> self = weak_from_this();
    RewardedVideos::BoosterGift(*gift, 1, [this, self, gift] {
        if (Alive(self)) Use_Click(*gift);
    });
}

void NoMovesWindow::GiveUp_Click() {
    auto done = giveUp;
    CloseWindow();
    if (done) done();
}

void NoMovesWindow::Use_Click(Booster& booster) {
    if (booster.Count() == 0)
        if (auto* shop = InGamePurchaser::Instance())
            if (const auto* p = shop->ProductFor(booster.bData.id))
                shop->BuyBoosterID(p->kProductID, p->name, p->thingCount, static_cast<int>(p->thingPrice));
    if (booster.Count() == 0) return;
    CloseWindow();
    if (!booster.IsActive()) booster.FooterClickEventHandler();
}

/*
 * Lays out the popup windows of a match and carries out what their buttons choose. The
 * constructors create the widgets and wire the clicks, and RefreshWindow fills in the translated
 * texts and whatever depends on the board, the contract or the player, so it can run again without
 * building a second set of widgets. The board, player, shop and GUI controller are looked up when
 * needed and may be absent. Mission, message and tool repair windows leave their result in a field
 * and close, while the others act themselves, by loading a scene, resuming the game or using a
 * booster.
 */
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
#include "sequencing/SimpleTween.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MissionBoosterHelper.h"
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

// `name` goes into the node name, not onto the button: the label stays without text until the
// window's RefreshWindow sets it.
Button* MakeButton(Node& parent, Rect r, std::string name, Color color) {
    auto* b = Node::Create<Button>(&parent, name + "Button", r).get();
    b->color = color;
    b->GetLabel().fontSize = 26;
    b->GetLabel().bold = true;
    return b;
}

// Rounds to cents and drops the trailing zeros: 2.5 becomes "2.500000" and then "2.5". For 100 the
// trim stops at the decimal point, leaving "100.", so the zeros of the whole part survive and the
// point goes last.
std::string Money(float price) {
    const float rounded = std::round(price * 100) / 100;
    std::string s = std::to_string(rounded);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// One icon per (kind, count) in a row of `parent` from its left edge, with "x" and the count
// under it when `counts` is set.
void IconRow(UiElement& parent, const std::vector<std::pair<int, int>>& kinds, bool counts, float pitch) {
    // Without a board or its set the icons are still created, with an empty image name, so the row
    // keeps its layout and counts.
    const auto* board = MatchBoard::Instance();
    const BoardObjectsSet* set = board ? board->MatchSet() : nullptr;
    float x = 0;
    for (const auto& [id, count] : kinds) {
        const auto* o = set ? set->GetObject(id) : nullptr;
        // Leaves a gap of 5 on both sides of the icon: a pitch of 70 gives an icon 60 wide,
        // starting 5 into its slot.
        const float side = pitch - 10;
        auto* icon =
            Node::Create<Image>(&parent, "Icon", Rect{x + 5, 0, side, side}, o ? o->GuiImage : std::string{})
                .get();
        icon->raycastTarget = false;
        if (counts) Text(parent, {x, side + 2, pitch, 32}, "x" + std::to_string(count), 22, true);
        x += pitch;
    }
}

// The description of a mission level from the tables, or as the level file wrote it when the
// tables have none for it.
std::string MissionDescription(const LevelConstructSet& level) {
    // The level is found by address, not by its data, so it must be the very object held by the
    // loaded content. If the content was replaced after the level was taken from it, nothing
    // matches and the level's own text is used.
    if (auto content = MatchScene::Content()) {
        const auto& levels = content->levelSets;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].get() == &level) {
                // Keys count from one: the set at index 0 reads "level_1_description".
                const std::string key = "level_" + std::to_string(i + 1) + "_description";
                if (auto* l = Localization(); l && l->HasText(key)) return l->Translate(key);
            }
    }
    return level.levelMission ? level.levelMission->Description() : std::string{};
}
} // namespace

// An empty `yes` or `no` leaves that button out and its pointer unset. The body reads the members
// yesText and noText, because the parameters have already been moved from.
MessageWindow::MessageWindow(std::string c, std::string m, std::string yes, std::string no, bool tr)
    : PopUpsController("MessageWindow", {50, 330, 440, 300}), caption(std::move(c)), message(std::move(m)),
      yesText(std::move(yes)), noText(std::move(no)), translate(tr) {
    Panel& box = Box();
    captionLabel = Text(box, {20, 16, 400, 50}, "", 30, true);
    messageLabel = Text(box, {20, 70, 400, 130}, "", 22);
    // Two buttons of 180 stand at 30 and 230; a single one goes to 130, which centres it in the
    // box of 440 (130 + 180 + 130).
    const bool two = !yesText.empty() && !noText.empty();
    if (!yesText.empty()) {
        yesButton = MakeButton(box, {two ? 30.0f : 130.0f, 215, 180, 60}, "Yes", Green);
        yesButton->ClickEvent.AddListener([this] {
            // The answer is stored before closing, so that code reacting to the close can already
            // read it.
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
    // The texts were created empty above; this call needs the label and button pointers to be set.
    RefreshWindow();
}

// With `translate` set the caption, message and button texts are localization keys; otherwise they
// are shown as given, which suits text that is already composed.
std::string MessageWindow::Shown(const std::string& text) const {
    return translate ? Tr(text) : text;
}

void MessageWindow::RefreshWindow() {
    captionLabel->text = Shown(caption);
    messageLabel->text = Shown(message);
    // A button is missing when its text was empty at construction.
    if (yesButton) yesButton->SetText(Shown(yesText));
    if (noButton) noButton->SetText(Shown(noText));
}

// Creates the parts common to both kinds of play. The target list and the contract's lines wait
// for RefreshWindow, since they depend on the board and the current play.
MissionWindow::MissionWindow() : PopUpsController("MissionWindow", {40, 200, 460, 550}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 420, 50}, "", 32, true);
    descriptionLabel = Text(box, {20, 64, 420, 40}, "", 20);
    descriptionLabel->color = {0.8f, 0.85f, 0.9f, 1};
    limitLabel = Text(box, {20, 102, 420, 36}, "", 24);
    playButton = MakeButton(box, {250, 465, 180, 64}, "Play", Green);
    mapButton = MakeButton(box, {30, 465, 180, 64}, "Map", Grey);
    // The boosters to pick for this play, after Play in the keyboard's order.
    auto* boosters = Node::Create<UiElement>(&box, "Boosters", Rect{11, 390, 438, 50}).get();
    boosters->raycastTarget = false;
    MissionBoosterHelper::CreateRow(*boosters, 48);
    // Play leaves toMap untouched, so after the close that flag tells the two choices apart.
    playButton->ClickEvent.AddListener([this] { CloseWindow(); });
    mapButton->ClickEvent.AddListener([this] {
        toMap = true;
        CloseWindow();
    });
}

// Going back counts as choosing the map, not as starting the play.
void MissionWindow::Back() {
    toMap = true;
    CloseWindow();
}

// Texts are set anew on each call, but the target list is built once. Without a board just the
// title and the buttons are filled, and a later call can still build the rest.
void MissionWindow::RefreshWindow() {
    titleLabel->text = Tr("mission_title");
    playButton->SetText(Tr("button_play"));
    mapButton->SetText(Tr("button_map"));
    auto* board = MatchBoard::Instance();
    if (!board) return;
    const auto contract = MatchScene::Play().contract;
    if (contract) {
        // Replaces the general title set above. A contract also takes precedence over the level's
        // mission description.
        titleLabel->text = TrFormat("mission_contract_title", std::to_string(contract->ElementsCount()));
        RefreshContract(*contract);
    } else if (const auto* lc = board->LcSet(); lc && lc->levelMission) {
        descriptionLabel->text = MissionDescription(*lc);
    }
    // The limit line shows the contract's moves first, and falls back to the level's own limit, in
    // time or in moves, when there is no contract.
    if (const auto* w = board->WinContr.get()) {
        if (contract)
            limitLabel->text = TrFormat("mission_moves_for_stars", std::to_string(contract->Moves()));
        else if (w->IsTimeLevel)
            limitLabel->text = TrFormat("mission_time", std::to_string(w->timeCostrain));
        else
            limitLabel->text = TrFormat("mission_moves", std::to_string(w->movesCostrain));
    }
    // Translated here because the return below skips the creation of this label once the list
    // exists.
    if (emptyLabel) emptyLabel->text = Tr("mission_collect_any");
    // The list is built already: leaving here prevents duplicate icons, but also means that its
    // kinds and counts stay as they were on the first full refresh.
    if (FindChild("Targets") || Box().FindChild("Targets")) return;
    // A contract needs more room above the list, as its task line ends at 208; without one the
    // limit line ends at 138. Either way the list reaches down to 380, just above the booster row
    // at 390.
    const float top = contract ? 214 : 150;
    auto* list = Node::Create<UiElement>(&Box(), "Targets", Rect{20, top, 420, 380 - top}).get();
    list->raycastTarget = false;
    std::vector<std::pair<int, int>> kinds;
    if (contract && contract->Percentage() != 0) {
        // A volume contract asks for a share of all pieces: its kinds, without counts or the parts.
        for (const auto& e : contract->Elements().ObjectsList())
            if (e && e->ID() != BoardObjectsSet::FirstMatchID && e->Count() > 0)
                kinds.emplace_back(e->ID(), 0);
        // The zero counts are placeholders that are not drawn. At a pitch of 70 six icons fill the
        // width of 420.
        IconRow(*list, kinds, false, 70);
        return;
    }
    // Targets with nothing to collect are left out.
    for (const auto& t : board->Targets)
        if (t->NeedCount > 0) kinds.emplace_back(t->ID, t->NeedCount);
    // Rows of four at a pitch of 105 fill the width of 420. With six kinds, row 0 takes kinds 0 to
    // 3 and row 1 takes 4 and 5, where std::min stops the range at the end; no row is made for an
    // empty list.
    for (size_t row = 0; row * 4 < kinds.size(); ++row) {
        auto* line =
            Node::Create<UiElement>(list, "Row", Rect{0, static_cast<float>(row) * 120.0f, 420, 120}).get();
        line->raycastTarget = false;
        IconRow(*line,
                {kinds.begin() + static_cast<long>(row * 4),
                 kinds.begin() + static_cast<long>(std::min(kinds.size(), row * 4 + 4))},
                true, 105);
    }
    // A level without target counts gets a sentence in place of icons; the label is kept so that
    // later refreshes can translate it.
    if (kinds.empty()) emptyLabel = Text(*list, {0, 80, 420, 60}, Tr("mission_collect_any"), 24);
}

// Called by RefreshWindow when the play has a contract. The first call adds the two extra labels
// and moves the existing ones; later calls just set the texts.
void MissionWindow::RefreshContract(const PlayContract& contract) {
    // Price and reward above the moves, the task below them.
    if (!priceLabel) {
        Panel& box = Box();
        priceLabel = Text(box, {20, 62, 420, 36}, "", 28, true);
        priceLabel->color = {1, 0.85f, 0.35f, 1};
        // Makes room for the price at 62: the description moves from 64 to 98 and the limit from
        // 102 to 132, with the task following at 172.
        descriptionLabel->SetRect({20, 98, 420, 30});
        limitLabel->SetRect({20, 132, 420, 36});
        taskLabel = Text(box, {20, 172, 420, 36}, "", 22, true);
    }
    priceLabel->text = "$" + Money(contract.Price());
    // The translated text receives the number of moves, and the reward is appended after a space.
    // A contract without a reward gets a text of its own.
    descriptionLabel->text = contract.FeatureReward() > 0
                                 ? TrFormat("contract_reward", std::to_string(contract.Moves())) + " " +
                                       std::to_string(contract.FeatureReward())
                                 : Tr("contract_featured_no_reward");
    // A percentage other than zero marks a volume contract, the same test by which RefreshWindow
    // chooses the icons. Both must agree, or the task line would not match the list below it.
    taskLabel->text = contract.Percentage() != 0
                          ? TrFormat("contract_volume_description", std::to_string(contract.Percentage()))
                          : Tr("contract_target_description");
}

// All three stars start empty; update() fills them one after another once the window is visible.
VictoryWindow::VictoryWindow() : PopUpsController("VictoryWindow", {40, 220, 460, 500}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 420, 56}, "", 38, true);
    for (int i = 0; i < 3; ++i) {
        // The middle star a little higher and larger, as on a podium.
        const float side = i == 1 ? 76.0f : 64.0f;
        // The centres lie 86 apart around 230, at 144, 230 and 316. Subtracting half the side
        // keeps them there although the middle star is larger.
        auto star = Node::Create<Image>(
            &box, "Star",
            Rect{230 - side / 2 + 86.0f * static_cast<float>(i - 1), i == 1 ? 74.0f : 82.0f, side, side},
            EmptyStar);
        star->raycastTarget = false;
        starImages[static_cast<size_t>(i)] = star.get();
    }
    rewardLabel = Text(box, {20, 150, 420, 130}, "", 24);
    collectedRow = Node::Create<UiElement>(&box, "Collected", Rect{20, 290, 420, 100}).get();
    collectedRow->raycastTarget = false;
    continueButton = MakeButton(box, {120, 410, 220, 64}, "Continue", Green);
    continueButton->ClickEvent.AddListener([this] { CloseContract_Click(); });
}

void VictoryWindow::RefreshWindow() {
    titleLabel->text = Tr("victory_title");
    continueButton->SetText(Tr("button_continue"));
    auto* p = MatchPlayer::Instance();
    // A missing player counts as no stars, and the experience below then shows 0.
    const int stars = p ? p->StarCount() : 0;
    ShowStars();
    if (const auto contract = MatchScene::Play().contract) {
        std::string reward =
            TrFormat("victory_experience", std::to_string(p ? p->GetExperienceByStars() : 0)) + "\n" +
            TrFormat("cost", Money(contract->Price()));
        if (contract->FeatureReward() > 0)
            reward += "   " + TrFormat("victory_parts", std::to_string(contract->FeatureReward()));
        // The bonus line needs all three stars.
        if (stars > 2) reward += "\n" + Tr("victory_bonus_contract");
        rewardLabel->text = reward;
        // What was collected of the garbage kinds, with the counts.
        if (collectedRow->Children().empty()) {
            std::vector<std::pair<int, int>> kinds;
            for (const auto& e : contract->Collected().ObjectsList())
                if (e && e->ID() >= 1000 && e->ID() <= 9999 && e->Count() > 0)
                    kinds.emplace_back(e->ID(), e->Count());
            // Up to six kinds keep the pitch of 70 (6 x 70 = 420); more are squeezed to fit, so
            // eight get 52.5 each. The row is then centred: three kinds are 210 wide and start at
            // 105. The row node is added even when nothing was collected, which keeps later
            // refreshes from building it again.
            const float pitch = kinds.size() > 6 ? 420.0f / static_cast<float>(kinds.size()) : 70.0f;
            auto* row = Node::Create<UiElement>(collectedRow, "Row",
                                                Rect{(420 - pitch * static_cast<float>(kinds.size())) / 2, 0,
                                                     pitch * static_cast<float>(kinds.size()), 100})
                            .get();
            row->raycastTarget = false;
            IconRow(*row, kinds, true, pitch);
        }
    } else {
        rewardLabel->text = Tr("victory_level_complete");
    }
}

// Draws the first shownStars stars as full. It follows the reveal, not the player's final count,
// so a refresh during the reveal doesn't give the result away.
void VictoryWindow::ShowStars() {
    for (int i = 0; i < 3; ++i)
        starImages[static_cast<size_t>(i)]->image = i < shownStars ? FullStar : EmptyStar;
}

// Reveals at most one star per frame, at multiples of StarInterval.
void VictoryWindow::update() {
    PopUpsController::update();
    auto* p = MatchPlayer::Instance();
    // Time is counted only while the window is visible and stars remain to be shown. The cap of 3
    // matches the number of star images.
    if (!IsVisible || !p || shownStars >= std::min(3, p->StarCount())) return;
    // Unscaled time keeps the reveal going even when the game time is stopped.
    revealTime += Time::unscaledDeltaTime();
    if (revealTime < StarInterval * static_cast<float>(shownStars + 1)) return;
    // Raised before the drawing and the index below: after the first star shownStars is 1, and the
    // swelling star is image 0.
    ++shownStars;
    Creator::PlaySound("get_star");
    ShowStars();
    // The star just won lands: it swells in and settles.
    Image* star = starImages[static_cast<size_t>(shownStars - 1)];
    // The tween may outlive the window, so its callback holds the star weakly and does nothing
    // once the node is gone.
    SimpleTween::Value(star, 1.6f, 1.0f, 0.4f)
        .SetEase(EaseAnim::EaseOutBounce)
        .SetOnUpdate([weak = star->weak_from_this()](float v) {
            if (auto n = LockAlive(weak)) n->localScale = {v, v, 1};
        });
}

// The win was paid and saved when it happened (MatchBoard::SettleWin): closing only moves on.
void VictoryWindow::CloseContract_Click() {
    CloseWindow();
    // Without a GUI controller there are no end actions to run, so scene 0 is loaded at once.
    auto* gui = MatchGUIController::Instance();
    if (!gui) {
        SceneLoader::Load(0);
        return;
    }
    // The scene change is registered as an end action of its own and has to be added before the
    // actions are played below. It calls the continuation it is given, so that whatever waits on
    // it can go on.
    gui->AddMatchMapEndAction([](Action continuation) {
        SceneLoader::Load(0);
        if (continuation) continuation();
    });
    gui->PlayMatchMapEndActions();
}

LooseWindow::LooseWindow() : PopUpsController("LooseWindow", {50, 300, 440, 360}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 400, 56}, "", 34, true);
    textLabel = Text(box, {20, 80, 400, 110}, "", 24);
    replayButton = MakeButton(box, {230, 270, 180, 64}, "Replay", Green);
    mapButton = MakeButton(box, {30, 270, 180, 64}, "Map", Grey);
    // Boosters picked here go with the replay.
    auto* boosters = Node::Create<UiElement>(&box, "Boosters", Rect{13, 196, 414, 46}).get();
    boosters->raycastTarget = false;
    MissionBoosterHelper::CreateRow(*boosters, 46);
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
    // A static flag, so it outlives this scene's board; it has to be cleared before the match
    // scene is loaded again.
    MatchBoard::showMission = false;
    CloseWindow();
    SceneLoader::Load(1);
}

void LooseWindow::Map_Click() {
    CloseWindow();
    SceneLoader::Load(0);
}

// Offers up to two ways to repair. `repaired` is set when one succeeds, and closing by Map leaves
// it as it was.
ToolRepairWindow::ToolRepairWindow() : PopUpsController("ToolRepairWindow", {50, 260, 440, 440}) {
    Panel& box = Box();
    titleLabel = Text(box, {20, 16, 400, 50}, "", 30, true);
    textLabel = Text(box, {20, 70, 400, 100}, "", 22);
    percentLabel = Text(box, {20, 176, 190, 70}, "", 18);
    movesLabel = Text(box, {230, 176, 190, 70}, "", 18);
    partsButton = MakeButton(box, {20, 252, 190, 64}, "Parts", MapLook::Orange);
    partsButton->GetLabel().fontSize = 20;
    partsButton->GetLabel().wrap = true;
    videoButton = MakeButton(box, {230, 252, 190, 64}, "Video", Green);
    videoButton->GetLabel().fontSize = 20;
    videoButton->GetLabel().wrap = true;
    mapButton = MakeButton(box, {125, 350, 190, 64}, "Map", Grey);
    partsButton->ClickEvent.AddListener([this] { Parts_Click(); });
    videoButton->ClickEvent.AddListener([this] { Video_Click(); });
    mapButton->ClickEvent.AddListener([this] { Map_Click(); });
    // Which offers are visible is decided here, once; RefreshWindow changes just their texts,
    // prices and colours. The video needs a tool from either source, the current one or the
    // play's.
    videoButton->SetActive(Tool::CurrentTool() || MatchScene::Play().tool);
    // Parts repair the location's own tool; a play without one offers the video only.
    const bool parts = Tool::CurrentTool() != nullptr;
    partsButton->SetActive(parts);
    percentLabel->SetActive(parts);
}

void ToolRepairWindow::RefreshWindow() {
    titleLabel->text = Tr("tool_repair_title");
    textLabel->text = Tr("tool_repair_text");
    videoButton->SetText(Tr("tool_repair_video"));
    movesLabel->text = TrFormat("tool_broken_repair_moves", std::to_string(Tool::videoRepairMoves));
    mapButton->SetText(Tr("button_map"));
    if (auto tool = Tool::CurrentTool()) {
        const int price = tool->repairData.parts;
        percentLabel->text = TrFormat("tool_broken_repair_percent", std::to_string(tool->repairData.percent));
        partsButton->SetText(TrFormat("tool_repair_parts", std::to_string(price)));
        auto* player = MatchPlayer::Instance();
        // Too few parts greys the button but doesn't disable it: a click still goes to
        // RepairWithParts, whose reply is then shown.
        const bool lacking = player && player->Parts() < price;
        partsButton->color = lacking ? Grey : MapLook::Orange;
        partsButton->GetLabel().color = lacking ? MapLook::Lacking : Color{1, 1, 1, 1};
    }
}

void ToolRepairWindow::Parts_Click() {
    // Fetched again at the click, as the current tool may have changed since the window was built.
    auto tool = Tool::CurrentTool();
    if (!tool) return;
    const ActionReply reply = tool->RepairWithParts();
    // A refused repair shows its reply and leaves the window open, so the other offer can still be
    // taken.
    if (!reply.done) {
        MapLook::ShowReply(reply);
        return;
    }
    repaired = true;
    CloseWindow();
}

void ToolRepairWindow::Video_Click() {
    // The reward arrives later, when the window may be gone. The weak pointer is checked before
    // `this` is touched.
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
    // The settings hold the state, not the button: the click flips the stored value and the
    // refresh redraws text and colour from it.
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
    // Set without notifying, because the change listener would write the volume straight back into
    // the settings.
    volumeSlider->SetValueWithoutNotify(SoundSettings::Volume());
    resumeButton->SetText(Tr("button_resume"));
    mapButton->SetText(Tr("button_map"));
}

void PauseWindow::Resume_Click() {
    // Pause is called here just while time stands still, to set the game going again; with time
    // already running the window simply closes.
    if (auto* board = MatchBoard::Instance(); board && Time::timeScale() == 0) board->Pause();
    CloseWindow();
}

void PauseWindow::Map_Click() {
    // The time scale is global, so the pause is ended before leaving; otherwise the next scene
    // would start with time stopped.
    if (auto* board = MatchBoard::Instance(); board && Time::timeScale() == 0) board->Pause();
    CloseWindow();
    SceneLoader::Load(0);
}

BoosterOffer BoosterOffer::StuckBoard() {
    // In order: window name, title, text, text when no booster can be offered, video button text,
    // the kinds offered as buttons, and the kind given for a video.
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
    // Both text fields hold the same key, so the message stays the same whether or not a booster
    // can be offered.
    return {"OutOfMovesWindow", "outofmoves_title",   "outofmoves_text", "outofmoves_text",
            "outofmoves_video", {"BoosterMovePlus5"}, "BoosterMovePlus5"};
}

// The base is initialised first, so o.windowName is read before `o` is moved into the member; the
// body has to use `offer`.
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
    // The choice is made once, at construction. Later changes in counts or diamonds don't alter
    // the buttons or their notes.
    const auto offers = Offers(offer);
    const float pitch = 84;
    // Centres the row in the box of 460: three offers take 252 and start at 104.
    float x = 230 - pitch * static_cast<float>(offers.size()) / 2;
    for (Booster* b : offers) {
        auto* button = Node::Create<Button>(&box, "BoosterButton", Rect{x + 6, 170, 72, 72}).get();
        button->image = b->GetGUIImage();
        button->color = {1, 1, 1, 1};
        // Captures the pointer by value, so the handler keeps its own booster after the loop moves
        // on. The booster belongs to the player's holder, not to this window.
        button->ClickEvent.AddListener([this, b] { Use_Click(*b); });
        auto* note = Text(box, {x, 246, 84, 40}, "", 20, true);
        // An owned booster shows its count; one that must be bought shows its price in diamonds
        // instead.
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

// Picks the player's boosters of the offered kinds that can be used right now: owned, or
// affordable in the shop. With 0 owned, a price of 10 and 12 diamonds a booster is offered; with 9
// diamonds it is not. Without a shop only owned ones remain, and without a player or holder the
// list is empty.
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
        // The price is cut to whole diamonds, the same conversion as in the button's note and in
        // the purchase, so all three use one number.
        const bool affordable = product && player->Diamonds() >= static_cast<int>(product->thingPrice);
        if (b->Count() > 0 || affordable) out.push_back(b.get());
    }
    return out;
}

void NoMovesWindow::RefreshWindow() {
    titleLabel->text = Tr(offer.titleKey);
    // No buttons means that nothing is owned or affordable, and the text says so if the offer has
    // a separate key for it.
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
    // The click has no effect when the player holds no booster of the gift kind.
    if (!gift) return;
    std::weak_ptr<Node> self = weak_from_this();
    // The gift is used at once if the window is still there. If it has closed meanwhile, the
    // booster is not used from here.
    RewardedVideos::BoosterGift(*gift, 1, [this, self, gift] {
        if (Alive(self)) Use_Click(*gift);
    });
}

void NoMovesWindow::GiveUp_Click() {
    // Copied first, because closing may destroy the window and its member along with it.
    auto done = giveUp;
    CloseWindow();
    if (done) done();
}

// Uses a booster, buying it first when none is left. Both the booster buttons and the video gift
// end up here.
void NoMovesWindow::Use_Click(Booster& booster) {
    if (booster.Count() == 0)
        if (auto* shop = InGamePurchaser::Instance())
            if (const auto* p = shop->ProductFor(booster.bData.id))
                shop->BuyBoosterID(p->kProductID, p->name, p->thingCount, static_cast<int>(p->thingPrice));
    // Read again after the purchase: if that failed, or there is no shop or product, the count is
    // still 0 and the window stays open for another choice.
    if (booster.Count() == 0) return;
    CloseWindow();
    // The window is closed before the booster's own click handler runs. An already active booster
    // is left alone, since the handler would treat this as another click on it.
    if (!booster.IsActive()) booster.FooterClickEventHandler();
}

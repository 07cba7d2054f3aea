/*
 * Builds the header's widgets in awake and fills them once the board announces that play is ready.
 * Bind then chooses which limit to show, builds the target counters and subscribes to the result
 * controller. Moves, time and target counts arrive through events, while the star moves and the
 * collected share are polled in update. The Show methods record the values they wrote, so update
 * can redraw only on a change and Localize can write the same values again in another language.
 */
#include "ui/MatchHeader.h"

#include "board/BoardObjectsSet.h"
#include "board/objects/Creator.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "play/StarsGuiController.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/SaveWarning.h"

#include <algorithm>
#include <cmath>

MatchHeader::MatchHeader() : Panel("MatchHeader", {10, 10, 520, 170}, {0.1f, 0.13f, 0.17f, 0.96f}) {
    cornerRadius = 20;
    borderWidth = 2;
    borderColor = {0.95f, 0.78f, 0.3f, 1};
}

MatchHeader::~MatchHeader() = default;

void MatchHeader::awake() {
    limitLabel = Node::Create<Label>(this, "Limit", Rect{14, 10, 150, 70}, "").get();
    limitLabel->fontSize = 30;
    limitLabel->bold = true;
    Node::Create<SaveWarning>(this, Rect{90, 176, 340, 30});
    stars = Node::Create<StarsGuiController>(this).get();
    stars->SoundPlayGetStar = [] { Creator::PlaySound("get_star"); };
    // Must follow the creation of stars, since the panel reads its empty-star picture and hands it
    // the images. It also creates starMovesLabel, whose presence marks a contract play in the
    // other methods.
    if (MatchScene::Play().contract) BuildStarsPanel();
    if (auto* board = MatchBoard::Instance())
        ready = board->PlayReadyEvent.Subscribe([this, board] { Bind(*board); });
    // Before Bind neither moves nor time have been recorded, so this first call can fill only the
    // star labels.
    Localize();
    if (auto* l = Localization())
        connections.push_back(l->LanguageChangeEvent.Subscribe([this] { Localize(); }));
}

void MatchHeader::BuildStarsPanel() {
    // The stars take the place of the limit text, which stays hidden for the whole contract play.
    limitLabel->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        auto* star = Node::Create<Image>(this, "Star", Rect{16 + 48.0f * static_cast<float>(i), 8, 44, 44},
                                         stars->emptyStar)
                         .get();
        star->raycastTarget = false;
        stars->starImages[static_cast<size_t>(i)] = star;
    }
    auto* strip =
        Node::Create<Panel>(this, "MovesStrip", Rect{16, 58, 140, 16}, Color{0.05f, 0.07f, 0.09f, 1}).get();
    strip->cornerRadius = 8;
    strip->raycastTarget = false;
    auto* fill = Node::Create<Image>(strip, "Fill", Rect{0, 0, 140, 16}, "art/ui/bar.svg").get();
    fill->color = {1, 0.8f, 0.2f, 1};
    fill->raycastTarget = false;
    stars->movesStrip = fill;
    // Where the strip stands when the third and the second star go, for a budget of many moves.
    for (const float at : {0.5f, 0.25f}) {
        // The mark is 2 wide and starts 1 to the left, so it is centred on its share of the 140
        // strip: x 69 for a half, 34 for a quarter. It stands out 3 above and below the strip.
        auto* mark =
            Node::Create<Panel>(strip, "StarMark", Rect{140 * at - 1, -3, 2, 22}, Color{1, 1, 1, 0.8f}).get();
        mark->raycastTarget = false;
    }
    starMovesCaption = Node::Create<Label>(this, "StarMovesCaption", Rect{8, 78, 156, 40}, "").get();
    starMovesCaption->fontSize = 15;
    starMovesCaption->wrap = true;
    starMovesCaption->color = {0.8f, 0.85f, 0.9f, 1};
    starMovesLabel = Node::Create<Label>(this, "StarMoves", Rect{14, 116, 150, 46}, "").get();
    starMovesLabel->fontSize = 38;
    starMovesLabel->bold = true;
}

void MatchHeader::ShowStarMoves() {
    if (!starMovesLabel) return;
    const auto left = stars->MovesToNextStar();
    // Recorded in both branches, so update stays quiet until the completed moves or the budget
    // change.
    shownStarMoves = {stars->completeMoves, stars->moveBudget};
    if (left) {
        // With a budget of 20, the 20th completed move still counts for three stars and the 21st
        // leaves two.
        const int kept = stars->completeMoves <= stars->moveBudget ? 3 : 2;
        starMovesCaption->text = TrFormat("header_star_moves", std::to_string(kept));
        starMovesLabel->text = std::to_string(*left);
        // The last move that keeps the star is told in the warning colour.
        starMovesLabel->color = *left == 0 ? Color{1, 0.45f, 0.35f, 1} : Color{1, 1, 1, 1};
    } else {
        starMovesCaption->text = Tr("header_last_star");
        starMovesLabel->text = "\u2605";
        starMovesLabel->color = {1, 0.84f, 0.2f, 1};
    }
}

void MatchHeader::BuildSharePanel() {
    shareLabel = Node::Create<Label>(this, "Share", Rect{175, 74, 335, 46}, "").get();
    shareLabel->fontSize = 30;
    shareLabel->bold = true;
    auto* strip =
        Node::Create<Panel>(this, "ShareStrip", Rect{185, 128, 315, 16}, Color{0.05f, 0.07f, 0.09f, 1}).get();
    strip->cornerRadius = 8;
    strip->raycastTarget = false;
    shareFill = Node::Create<Image>(strip, "Fill", Rect{0, 0, 315, 16}, "art/ui/bar.svg").get();
    shareFill->color = {0.45f, 0.95f, 0.45f, 1};
    shareFill->raycastTarget = false;
}

void MatchHeader::ShowShare() {
    const auto contract = MatchScene::Play().contract;
    // The label exists only after Bind has found a volume contract, so an earlier language change
    // passes through here without effect.
    if (!shareLabel || !contract) return;
    const int asked = static_cast<int>(contract->Percentage());
    // Never past the asked share, as the footer tells it.
    const int share = std::min(FooterGUIController::CollectedShare(*contract), asked);
    shownShare = share;
    shareLabel->text = TrFormat("header_volume_share", std::to_string(share), std::to_string(asked));
    // 10 collected of 40 asked fills a quarter. An asked share that truncates to 0 shows a full
    // strip instead of dividing by zero.
    shareFill->fillAmount = asked > 0 ? static_cast<float>(share) / static_cast<float>(asked) : 1.0f;
}

void MatchHeader::Localize() {
    if (starMovesLabel) ShowStarMoves();
    if (shareLabel) ShowShare();
    if (shownTime)
        ShowTime(*shownTime);
    else if (shownMoves)
        ShowMoves(*shownMoves);
}

void MatchHeader::onDestroy() {
    // The handlers capture this header, so they have to be dropped before it goes away.
    connections.clear();
    ready.Reset();
}

void MatchHeader::update() {
    // An empty record differs from any pair, so labels that were never filled are filled here too.
    if (starMovesLabel && shownStarMoves != std::pair{stars->completeMoves, stars->moveBudget})
        ShowStarMoves();
    // Compares the same clamped value that ShowShare records. With 40 asked and 45 collected both
    // sides are 40; an unclamped 45 would rewrite the label on every update.
    if (const auto contract = MatchScene::Play().contract;
        shareLabel && contract &&
        shownShare != std::min(FooterGUIController::CollectedShare(*contract),
                               static_cast<int>(contract->Percentage())))
        ShowShare();
}

void MatchHeader::ShowMoves(int moves) {
    shownMoves = moves;
    limitLabel->text = TrFormat("header_moves", std::to_string(moves));
}

void MatchHeader::ShowTime(float seconds) {
    shownTime = seconds;
    // The fraction is dropped: 125.9 seconds becomes 125 and reads 2:05, with a zero put before
    // seconds below ten.
    const int s = static_cast<int>(seconds);
    limitLabel->text = TrFormat("header_time", std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") +
                                                   std::to_string(s % 60));
}

void MatchHeader::Bind(MatchBoard& board) {
    // Binds once only: a second ready event would add the counters and subscriptions again.
    ready.Reset();
    auto* w = board.WinContr.get();
    if (!w) return;
    limitLabel->wrap = true;
    // Tested before the time limit, so a contract play shows its star moves even on a time level.
    if (starMovesLabel) {
        ShowStarMoves();
    } else if (w->IsTimeLevel) {
        ShowTime(static_cast<float>(w->timeCostrain));
        connections.push_back(w->TimerTickEvent.Subscribe([this](float s) { ShowTime(s); }));
    } else {
        ShowMoves(w->MovesRest);
        connections.push_back(w->ChangeMovesEvent.Subscribe([this](int m) { ShowMoves(m); }));
    }
    // The game binds no reaction to a loss of its own; a player expects to be told. Out of moves,
    // five more from a booster are offered first; a last chance is otherwise a loss too.
    auto showLoose = [w] {
        auto* gui = MatchGUIController::Instance();
        if (!gui) return;
        // A time level goes straight to the failed-level window, whatever MovesRest holds.
        if (!w->IsTimeLevel && w->MovesRest <= 0)
            gui->ShowOutOfMoves();
        else
            gui->ShowLoose();
    };
    connections.push_back(w->LevelLooseEvent.Subscribe(showLoose));
    connections.push_back(w->LevelPreLooseEvent.Subscribe(showLoose));
    const BoardObjectsSet* set = board.MatchSet();
    // A volume contract's kinds count towards one share: their icons, as in the briefing.
    const auto contract = MatchScene::Play().contract;
    const bool volume = contract && contract->Percentage() != 0;
    if (volume) {
        BuildSharePanel();
        ShowShare();
    }
    float x = 175;
    for (const auto& t : board.Targets) {
        // Kinds left out here get no counter, so CounterShown returns none for them and
        // CounterCanvasPosition falls back to the header's centre.
        if (t->NeedCount <= 0 || (volume && t->ID == BoardObjectsSet::FirstMatchID)) continue;
        auto* root = Node::Create<UiElement>(this, "Target", Rect{x, 14, 60, 140}).get();
        root->raycastTarget = false;
        auto* icon =
            Node::Create<Image>(root, "Icon", Rect{4, 0, 52, 52}, set ? t->GetImage(*set) : std::string{})
                .get();
        icon->raycastTarget = false;
        if (volume) {
            // Null labels mark a counter without a number: CounterShown skips it, but collected
            // pieces can still fly to its icon.
            counters.push_back({t->ID, nullptr, nullptr, root});
            x += 62;
            if (x > 460) break;
            continue;
        }
        auto* count = Node::Create<Label>(root, "Count", Rect{-10, 56, 80, 36}, "").get();
        count->fontSize = 24;
        count->bold = true;
        auto* complete = Node::Create<Label>(root, "Complete", Rect{34, 30, 30, 30}, "\u2714").get();
        complete->fontSize = 26;
        complete->bold = true;
        complete->color = {0.45f, 0.95f, 0.45f, 1};
        auto fill = [count, complete](TargetData& d) {
            // Collecting 12 of 10 shows x0, not a negative count, and the tick stays on.
            count->text = "x" + std::to_string(std::max(0, d.NeedCount - d.CurrCount));
            complete->SetActive(d.CurrCount >= d.NeedCount);
        };
        // The event reports only later changes, so the starting count is written by hand.
        fill(*t);
        connections.push_back(t->ChangeCountEvent.Subscribe(fill));
        counters.push_back({t->ID, count, complete, root});
        x += 62;
        // Counters start at x 175, 237, 299, 361 and 423. The next would start at 485 and run past
        // the 520 wide panel, so five is the limit.
        if (x > 460) break;
    }
}

std::optional<std::pair<std::string, bool>> MatchHeader::CounterShown(int id) const {
    for (const auto& c : counters)
        if (c.id == id && c.count) return std::pair{c.count->text, c.complete->ActiveSelf()};
    return std::nullopt;
}

Vec2 MatchHeader::CounterCanvasPosition(int id) const {
    // The root is 140 tall, so 40 above its centre is 30 below its top, which lies inside the 52
    // tall icon.
    for (const auto& c : counters)
        if (c.id == id) return c.root->CanvasRect().Center() - Vec2{0, 40};
    return CanvasRect().Center();
}

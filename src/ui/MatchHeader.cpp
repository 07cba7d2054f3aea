#include "ui/MatchHeader.h"

#include "board/BoardObjectsSet.h"
#include "board/objects/Creator.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "play/StarsGuiController.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/SaveWarning.h"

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
    starsLabel = Node::Create<Label>(this, "Stars", Rect{14, 82, 150, 40}, "").get();
    starsLabel->fontSize = 30;
    starsLabel->color = {1, 0.84f, 0.2f, 1};
    Node::Create<SaveWarning>(this, Rect{90, 176, 340, 30});
    stars = Node::Create<StarsGuiController>(this).get();
    stars->SoundPlayGetStar = [] { Creator::PlaySound("get_star"); };
    if (auto* board = MatchBoard::Instance())
        ready = board->PlayReadyEvent.Subscribe([this, board] { Bind(*board); });
    Localize();
    if (auto* l = Localization())
        connections.push_back(l->LanguageChangeEvent.Subscribe([this] { Localize(); }));
}

void MatchHeader::Localize() {
    if (shownTime)
        ShowTime(*shownTime);
    else if (shownMoves)
        ShowMoves(*shownMoves);
}

void MatchHeader::onDestroy() {
    connections.clear();
    ready.Reset();
}

void MatchHeader::update() {
    if (stars && MatchScene::Play().contract) {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            s += i <= stars->shownStars ? "\u2605" : "\u2606";
        starsLabel->text = s;
    }
}

void MatchHeader::ShowMoves(int moves) {
    shownMoves = moves;
    limitLabel->text = TrFormat("header_moves", std::to_string(moves));
}

void MatchHeader::ShowTime(float seconds) {
    shownTime = seconds;
    const int s = static_cast<int>(seconds);
    limitLabel->text = TrFormat("header_time", std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") +
                                                   std::to_string(s % 60));
}

void MatchHeader::Bind(MatchBoard& board) {
    ready.Reset();
    auto* w = board.WinContr.get();
    if (!w) return;
    limitLabel->wrap = true;
    if (w->IsTimeLevel) {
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
        if (!w->IsTimeLevel && w->MovesRest <= 0)
            gui->ShowOutOfMoves();
        else
            gui->ShowLoose();
    };
    connections.push_back(w->LevelLooseEvent.Subscribe(showLoose));
    connections.push_back(w->LevelPreLooseEvent.Subscribe(showLoose));
    const BoardObjectsSet* set = board.MatchSet();
    float x = 175;
    for (const auto& t : board.Targets) {
        if (t->NeedCount <= 0) continue;
        auto* root = Node::Create<UiElement>(this, "Target", Rect{x, 14, 60, 140}).get();
        root->raycastTarget = false;
        auto* icon =
            Node::Create<Image>(root, "Icon", Rect{4, 0, 52, 52}, set ? t->GetImage(*set) : std::string{})
                .get();
        icon->raycastTarget = false;
        auto* count = Node::Create<Label>(root, "Count", Rect{-10, 56, 80, 36}, "").get();
        count->fontSize = 24;
        count->bold = true;
        auto* complete = Node::Create<Label>(root, "Complete", Rect{34, 30, 30, 30}, "\u2714").get();
        complete->fontSize = 26;
        complete->bold = true;
        complete->color = {0.45f, 0.95f, 0.45f, 1};
        auto fill = [count, complete](TargetData& d) {
            count->text = "x" + std::to_string(std::max(0, d.NeedCount - d.CurrCount));
            complete->SetActive(d.CurrCount >= d.NeedCount);
        };
        fill(*t);
        connections.push_back(t->ChangeCountEvent.Subscribe(fill));
        counters.push_back({t->ID, count, complete, root});
        x += 62;
        if (x > 460) break;
    }
}

std::optional<std::pair<std::string, bool>> MatchHeader::CounterShown(int id) const {
    for (const auto& c : counters)
        if (c.id == id) return std::pair{c.count->text, c.complete->ActiveSelf()};
    return std::nullopt;
}

Vec2 MatchHeader::CounterCanvasPosition(int id) const {
    for (const auto& c : counters)
        if (c.id == id) return c.root->CanvasRect().Center() - Vec2{0, 40};
    return CanvasRect().Center();
}

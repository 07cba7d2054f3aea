#include "play/StarsGuiController.h"

#include "platform/ui/Image.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"

#include <algorithm>

StarsGuiController::~StarsGuiController() = default;

float StarsGuiController::MovesFill(int completeMoves, int budget) {
    if (budget == 0) return 0;
    const float v = 1.0f - static_cast<float>(completeMoves) / static_cast<float>(2 * budget + 1);
    return std::clamp(v, 0.0f, 1.0f);
}

void StarsGuiController::start() {
    auto* board = MatchBoard::Instance();
    auto contract = board ? board->Context.contract : nullptr;
    auto* player = MatchPlayer::Instance();
    if (!contract || !player) return;
    std::weak_ptr<PlayContract> weak = contract;
    connections.push_back(contract->ChangeCompleteMovesEvent().Subscribe([weak](int) {
        auto c = weak.lock();
        if (auto* p = MatchPlayer::Instance(); c && p) p->SetStarsCount(c->GetStars());
    }));
    connections.push_back(contract->ChangeCompleteMovesEvent().Subscribe([this](int m) { RefreshMoves(m); }));
    moveBudget = contract->Moves();
    RefreshMoves(contract->CompleteMoves());
    connections.push_back(player->ChangeStarsEvent.Subscribe([this](int count) {
        RefreshStars(count);
        if (count <= 2 && SoundPlayGetStar) SoundPlayGetStar();
    }));
    player->SetStarsCount(contract->GetStars());
    RefreshStars(player->StarCount());
}

void StarsGuiController::onDestroy() {
    connections.clear();
    SimpleTween::Cancel(this, false);
}

void StarsGuiController::RefreshMoves(int completeMoves) {
    const float target = MovesFill(completeMoves, moveBudget);
    SimpleTween::Cancel(this, false);
    SimpleTween::Value(this, movesFill, target, 0.3f)
        .SetEase(EaseAnim::EaseOutCubic)
        .SetOnUpdate([this](float v) {
            movesFill = v;
            if (movesStrip) movesStrip->fillAmount = v;
        });
}

void StarsGuiController::RefreshStars(int count) {
    shownStars = count;
    for (int i = 0; i < 3; ++i)
        if (starImages[i]) starImages[i]->image = count >= i + 1 ? fullStar : emptyStar;
}

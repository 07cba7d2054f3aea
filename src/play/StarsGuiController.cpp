/*
 * Turns each change of the contract's completed-move count into stars and a strip. Both are set
 * once in start and then follow events: the contract's event writes its stars to the player, and
 * the player's own event redraws the star images.
 */
#include "play/StarsGuiController.h"

#include "platform/ui/Image.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"

#include <algorithm>

StarsGuiController::~StarsGuiController() = default;

float StarsGuiController::MovesFill(int completeMoves, int budget) {
    // Without this guard a budget of 0 would show a full strip before the first move, since the
    // divisor is then 1.
    if (budget == 0) return 0;
    const float v = 1.0f - static_cast<float>(completeMoves) / static_cast<float>(2 * budget + 1);
    return std::clamp(v, 0.0f, 1.0f);
}

// With a budget of 5, 6 moves leave 1 to spare and 7 leave 0 (14 ≤ 15); 8 moves give no value.
std::optional<int> StarsGuiController::MovesToNextStar(int completeMoves, int budget) {
    if (completeMoves <= budget) return budget - completeMoves;
    // 2 × completed ≤ 3 × budget keeps two stars.
    if (2 * completeMoves <= 3 * budget) return 3 * budget / 2 - completeMoves;
    return std::nullopt;
}

void StarsGuiController::start() {
    auto* board = MatchBoard::Instance();
    auto contract = board ? board->Context.contract : nullptr;
    auto* player = MatchPlayer::Instance();
    if (!contract || !player) return;
    // The handler belongs to the contract's own event, so a shared pointer captured in it would
    // keep the contract alive.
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
    // The handlers and the strip's tween capture this, so both must end here; the star tweens hold
    // weak references instead.
    connections.clear();
    SimpleTween::Cancel(this, false);
}

void StarsGuiController::RefreshMoves(int completed) {
    completeMoves = completed;
    const float target = MovesFill(completed, moveBudget);
    // The new tween starts from the value the strip shows now, so quick moves do not make it jump.
    SimpleTween::Cancel(this, false);
    SimpleTween::Value(this, movesFill, target, 0.3f)
        .SetEase(EaseAnim::EaseOutCubic)
        .SetOnUpdate([this](float v) {
            movesFill = v;
            if (movesStrip) movesStrip->fillAmount = v;
        });
}

void StarsGuiController::RefreshStars(int count) {
    for (int i = 0; i < 3; ++i) {
        Image* star = starImages[i];
        if (!star) continue;
        star->image = count >= i + 1 ? fullStar : emptyStar;
        // A star just lost swells and shrinks back empty, so the eye catches which one went.
        if (i + 1 > count && i + 1 <= shownStars)
            SimpleTween::Value(star, 1.5f, 1.0f, 0.5f)
                .SetEase(EaseAnim::EaseOutBounce)
                .SetOnUpdate([weak = star->weak_from_this()](float v) {
                    if (auto n = LockAlive(weak)) n->localScale = {v, v, 1};
                });
    }
    // Stored last, because the loop compares with the previous count: going from 3 to 2 animates
    // the third star only.
    shownStars = count;
}

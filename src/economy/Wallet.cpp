/*
 * Takes payments from the player's balances once every check has passed, so a refusal changes
 * nothing. Without a player, payments are refused as if everything lacked.
 */
#include "economy/Wallet.h"

#include "player/MatchPlayer.h"

namespace Wallet {
ActionReply Pay(int coins, int parts, bool levelLacking) {
    auto* player = MatchPlayer::Instance();
    const bool coinsLack = !player || player->Coins() < coins;
    const bool partsLack = !player || player->Parts() < parts;
    // The widest shortage is tested first: with 50 coins and 3 parts, Pay(80, 5) must not be
    // reported as parts alone.
    if (coinsLack && partsLack && levelLacking)
        return ActionReply::Refused("notify_no_money_parts_and_level");
    if (coinsLack && partsLack) return ActionReply::Refused("notify_no_money_and_parts");
    if (partsLack) return ActionReply::Refused("notify_no_parts");
    if (coinsLack) return ActionReply::Refused("notify_no_money");
    // The player is not null here, as a missing one counts as lacking both.
    player->AddCoins(-coins);
    player->AddParts(-parts);
    return ActionReply::Done();
}

bool CanPay(int coins, int parts) {
    auto* player = MatchPlayer::Instance();
    return player && player->Coins() >= coins && player->Parts() >= parts;
}

int AdsMinusTime() {
    auto* player = MatchPlayer::Instance();
    // Without a player the default of a fresh ProfileSettings applies.
    return player ? player->settings.adsMinusTime : ProfileSettings{}.adsMinusTime;
}

ActionReply PayDiamonds(int diamonds) {
    auto* player = MatchPlayer::Instance();
    if (!player || player->Diamonds() < diamonds) return ActionReply::Refused("notify_no_diamonds");
    player->AddDiamonds(-diamonds);
    return ActionReply::Done();
}
} // namespace Wallet

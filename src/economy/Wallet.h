#pragma once

#include "economy/ActionReply.h"

// Payments of the economy's actions from the player's profile. Each checks first and pays only
// when everything suffices; a refusal names what lacks with the game's warning keys.
namespace Wallet {
// Coins and parts; `levelLacking` adds the player's difficulty level to what may lack.
ActionReply Pay(int coins, int parts, bool levelLacking = false);
ActionReply PayDiamonds(int diamonds);
[[nodiscard]] bool CanPay(int coins, int parts);
// adsMinusTime of the profile: what a rewarded video takes off a running upgrade.
[[nodiscard]] int AdsMinusTime();
} // namespace Wallet

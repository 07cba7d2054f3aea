/*
 * Runs an upgrade on a timer node, from the payment that starts it to the steps that finish it. It
 * ends when the timer reports its time passed or when Force cuts it short; both ways advance the
 * owner's level first and then meet in CompletionSteps. Init comes first, since Start does nothing
 * without a timer.
 */
#include "economy/UpgradeCycle.h"

#include "economy/Wallet.h"
#include "platform/Node.h"

UpgradeCycle::~UpgradeCycle() {
    if (timer) timer->Destroy();
}

void UpgradeCycle::Init(Node& timerParent, std::string_view timerName, Owner o) {
    owner = std::move(o);
    // Loaded again (a tool reloaded by its location): the old timer goes, the stored one resumes.
    if (timer) timer->Destroy();
    timer = Node::Create<UpdateTimer>(&timerParent, "UpdateTimer");
    timer->Init(timerName);
    // Assigning drops the subscription to the previous timer before the new one is kept.
    passedConnection = timer->TimePassedEvent.Subscribe([this](int, int) {
        if (owner.SetNextLevel) owner.SetNextLevel(false);
        CompletionSteps();
    });
    tickConnection = timer->TickRestDaysHourMinSecEvent.Subscribe(
        [this](int d, int h, int m, float s) { UpdateRestDaysHourMinSecEvent.Raise(d, h, m, s); });
}

void UpgradeCycle::Start(int seconds) {
    if (!timer) return;
    timer->StartTimer(seconds);
    UpdateStartEvent.Raise();
}

void UpgradeCycle::Force() {
    if (owner.SetNextLevel) owner.SetNextLevel(true);
    if (timer) timer->ForceUpdate();
    CompletionSteps();
}

void UpgradeCycle::AddUpgradeTime(int seconds) {
    if (InProgress()) timer->AddUpgradeTime(seconds);
}

void UpgradeCycle::CompletionSteps() {
    UpdateCompleteEvent.Raise();
    if (owner.Notice) UpgradeNotices::Announce(owner.Notice());
}

ActionReply UpgradeCycle::PayForStart(int coins, int parts, bool levelLacking) {
    if (InProgress()) return ActionReply::Refused({});
    return Wallet::Pay(coins, parts, levelLacking);
}

ActionReply UpgradeCycle::PayAndForce(int diamonds) {
    if (!InProgress()) return ActionReply::Refused({});
    auto paid = Wallet::PayDiamonds(diamonds);
    // A refused payment leaves the timer running and goes back with Wallet's message key.
    if (paid.done) Force();
    return paid;
}

ActionReply UpgradeCycle::ApplyVideoReward(int adsMinusTime) {
    if (!InProgress()) return ActionReply::Refused({});
    // Negative seconds shorten the wait: 600 becomes AddUpgradeTime(-600).
    AddUpgradeTime(-adsMinusTime);
    return ActionReply::Done();
}

/*
 * Builds the video window in code and runs it from update. The elapsed time drives both the clip
 * and the countdown; when it reaches the set length, the Skip button gives way to Close and the
 * reward is reported. Both buttons end in Finish, which destroys the screen and then tells the
 * owner whether the video ran to its end.
 */
#include "services/VideoAdScreen.h"

#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

#include <cmath>

VideoAdScreen::VideoAdScreen(float s, std::function<void()> c, std::function<void(bool)> cl)
    : Canvas("VideoAdScreen", SortingOrder), seconds(s), completed(std::move(c)), closed(std::move(cl)) {}

void VideoAdScreen::awake() {
    // The backdrop takes every press: nothing under the video reacts while it plays.
    auto back =
        Node::Create<Panel>(this, "Backdrop", Rect{0, 0, 540, 960}, Color{0.03f, 0.05f, 0.07f, 0.96f});
    back->raycastTarget = true;
    auto title = Node::Create<Label>(back.get(), "Title", Rect{20, 120, 500, 60}, Tr("ads_video_title"));
    title->fontSize = 30;
    title->bold = true;
    title->color = {0.95f, 0.78f, 0.3f, 1};
    auto screen =
        Node::Create<Panel>(back.get(), "Screen", Rect{40, 220, 460, 420}, Color{0.13f, 0.42f, 0.25f, 1});
    screen->cornerRadius = 18;
    clip = Node::Create<Image>(screen.get(), "Clip", Rect{170, 120, 120, 120}, "art/ui/bin.svg").get();
    clip->raycastTarget = false;
    auto slogan =
        Node::Create<Label>(screen.get(), "Slogan", Rect{20, 300, 420, 100}, Tr("ads_video_slogan"));
    slogan->fontSize = 26;
    slogan->wrap = true;
    countdownLabel = Node::Create<Label>(back.get(), "Countdown", Rect{20, 670, 500, 50}, "").get();
    countdownLabel->fontSize = 26;
    skipButton = Node::Create<Button>(back.get(), "SkipButton", Rect{300, 40, 200, 56}, Tr("ads_skip")).get();
    skipButton->color = {0.3f, 0.34f, 0.4f, 1};
    skipButton->GetLabel().fontSize = 22;
    skipButton->ClickEvent.AddListener([this] { Skip_Click(); });
    closeButton =
        Node::Create<Button>(back.get(), "CloseButton", Rect{170, 760, 200, 64}, Tr("ads_close")).get();
    closeButton->color = {0.25f, 0.62f, 0.33f, 1};
    closeButton->GetLabel().fontSize = 26;
    closeButton->GetLabel().bold = true;
    closeButton->SetActive(false);
    closeButton->ClickEvent.AddListener([this] { Close_Click(); });
    // Fills in the countdown before the first regular update. With a length of 0 the video is
    // complete already here.
    update();
}

void VideoAdScreen::update() {
    // Time stops counting once the video is done, which also freezes the clip.
    if (!done) elapsed += Time::unscaledDeltaTime();
    // The clip: the bin bobs across the screen.
    if (clip)
        clip->localPosition = {170 + 140 * std::sin(elapsed * 2.0f),
                               120 - 30 * std::abs(std::cos(elapsed * 4.0f)), 0};
    if (!done && elapsed >= seconds) {
        done = true;
        skipButton->SetActive(false);
        closeButton->SetActive(true);
        countdownLabel->text = Tr("ads_reward_earned");
        // Reached once, since done is set above and bars this branch from then on.
        if (completed) completed();
        return;
    }
    // Rounded up so that 0 is not shown while time remains: of 5 seconds, 0.3 elapsed shows 5 and
    // 4.2 elapsed shows 1.
    if (!done)
        countdownLabel->text =
            TrFormat("ads_reward_in", std::to_string(static_cast<int>(std::ceil(seconds - elapsed))));
}

void VideoAdScreen::Skip_Click() {
    Finish(false);
}

void VideoAdScreen::Close_Click() {
    Finish(done);
}

void VideoAdScreen::Finish(bool completedVideo) {
    // A second press must not report the closing again.
    if (closedOnce) return;
    closedOnce = true;
    // Taken out of the member first, so the call after Destroy doesn't rely on this screen's
    // fields.
    auto cb = std::move(closed);
    Destroy();
    if (cb) cb(completedVideo);
}

/*
 * Plays the board's light effects as one tween that runs a progress value from 0 to 1, from which
 * Show works out the whole look of each frame. BuiltIn turns a content name into a style, the
 * constructor sets up the sprite from it, and Play starts the tween. A one-shot effect ends by
 * raising AnimCallBack, while a looping one runs until it is destroyed.
 */
#include "board/objects/EffectAnim.h"

#include "sequencing/SimpleTween.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {
// A row of the table below. Its braces fill Style in declaration order, so moving a field of Style
// shifts the values in the rows. Beams and glows leave count and spread at 0 because only bursts
// read them.
struct Named {
    std::string_view name;
    EffectAnim::Style style;
};

constexpr Color Gold{1.0f, 0.85f, 0.35f, 1};
constexpr Color Ice{0.75f, 0.9f, 1.0f, 1};
constexpr Color Mud{0.55f, 0.4f, 0.25f, 1};
constexpr Color Goo{0.45f, 0.8f, 0.3f, 1};
constexpr Color Fire{1.0f, 0.6f, 0.2f, 1};
constexpr Color White{1, 1, 1, 1};

using K = EffectAnim::Kind;

// The effects the catalogue names. Durations are short: the collect and explode steps wait
// for them.
const Named builtIns[] = {
    {"piece_collect_sparkle", {K::Burst, White, 0.3f, 8, 0.7f, 0.25f, false}},
    {"falling_collect", {K::Burst, Gold, 0.4f, 10, 0.9f, 0.3f, false}},
    {"overlay_hit_sparks", {K::Burst, Gold, 0.25f, 6, 0.55f, 0.2f, false}},
    {"overlay_hit_shards", {K::Burst, Ice, 0.25f, 6, 0.6f, 0.22f, false}},
    {"overlay_hit_splash", {K::Burst, Mud, 0.25f, 6, 0.5f, 0.25f, false}},
    {"underlay_hit_splash", {K::Burst, Goo, 0.25f, 6, 0.5f, 0.25f, false}},
    {"bomb_explode_vertical", {K::Beam, Fire, 0.35f, 0, 0, 0.7f, false}},
    {"bomb_explode_horizontal", {K::Beam, Fire, 0.35f, 0, 0, 0.7f, false}},
    {"bomb_explode_radial", {K::Beam, Fire, 0.35f, 0, 0, 0.7f, false}},
    {"piece_idle", {K::Glow, White, 0.8f, 0, 0, 1.1f, false}},
    {"bomb_idle", {K::Glow, Fire, 1.2f, 0, 0, 1.2f, true}},
    {"falling_idle", {K::Glow, Gold, 1.2f, 0, 0, 1.2f, true}},
    {"booster_bomb_anim", {K::Burst, Fire, 0.3f, 8, 0.8f, 0.3f, false}},
    {"booster_color_bomb_anim", {K::Burst, White, 0.3f, 8, 0.7f, 0.3f, false}},
    {"booster_explosive_anim", {K::Burst, Fire, 0.3f, 10, 0.9f, 0.3f, false}},
    {"booster_hammer_anim", {K::Burst, Gold, 0.3f, 6, 0.6f, 0.3f, false}},
    {"booster_magnet_anim", {K::Burst, Ice, 0.3f, 6, 0.6f, 0.25f, false}},
    {"booster_wand_anim", {K::Burst, Gold, 0.3f, 8, 0.7f, 0.25f, false}},
};
} // namespace

// A burst gets no image of its own, since its sparks are child sprites made in Play.
EffectAnim::EffectAnim(Style style, std::string name) : Sprite(std::move(name)), style(style) {
    if (style.kind == Kind::Beam) {
        image = BeamImage;
        size = {6, style.partSize};
    } else if (style.kind == Kind::Glow) {
        image = SparkImage;
        size = {style.partSize, style.partSize};
    }
    color = style.color;
}

std::optional<EffectAnim::Style> EffectAnim::BuiltIn(std::string_view name) {
    for (const auto& n : builtIns)
        if (n.name == name) return n.style;
    return std::nullopt;
}

void EffectAnim::Play() {
    // The flag is not reset, so an effect plays once; a second call does nothing.
    if (playing || IsDestroyed()) return;
    playing = true;
    if (style.kind == Kind::Burst && sparks.empty()) {
        for (int i = 0; i < style.count; ++i) {
            auto spark = Node::Create<Sprite>(this, "spark", SparkImage);
            spark->size = {style.partSize, style.partSize};
            spark->color = style.color;
            // The layer is copied here, so sortingOrder must be set before Play for the sparks to
            // follow it.
            spark->sortingOrder = sortingOrder;
            sparks.push_back(spark.get());
        }
    }
    // Sets the first frame now, so the effect is not seen in its unanimated state before the first
    // update.
    Show(0);
    // The callbacks hold the node weakly: they neither keep a removed effect alive nor touch it
    // once it is gone.
    std::weak_ptr<Node> weak = weak_from_this();
    auto& tween = SimpleTween::Value(this, 0, 1, style.duration).SetOnUpdate([weak](float v) {
        if (auto self = LockAlive(weak)) static_cast<EffectAnim*>(self.get())->Show(v);
    });
    if (style.loop) {
        tween.SetCycled();
        return;
    }
    tween.AddCompleteCallBack([weak] {
        auto self = LockAlive(weak);
        if (!self) return;
        auto* anim = static_cast<EffectAnim*>(self.get());
        // Set before the event is raised, so that a listener asking Ended() gets true. The local
        // self keeps the node in memory if a listener destroys it.
        anim->ended = true;
        anim->AnimCallBack.Raise();
    });
}

void EffectAnim::Show(float v) {
    const float fade = 1 - v;
    switch (style.kind) {
    case Kind::Burst: {
        // The sparks start fast and slow down: halfway, fade is 0.5 and reach is 0.75 of spread,
        // so a spread of 0.8 gives 0.6.
        const float reach = style.spread * (1 - fade * fade);
        for (size_t i = 0; i < sparks.size(); ++i) {
            // Spreads the sparks evenly round the circle, with the first one turned by 0.3
            // radians. Eight sparks stand 45 degrees apart.
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / sparks.size() + 0.3f;
            sparks[i]->localPosition = {std::cos(angle) * reach, std::sin(angle) * reach, 0};
            const float s = 1 - 0.7f * v;
            sparks[i]->localScale = {s, s, 1};
            sparks[i]->color.a = fade;
        }
        break;
    }
    case Kind::Beam:
        // Only the thickness: the bomb stretches the length to its line.
        localScale.y = std::sin(std::numbers::pi_v<float> * v);
        // The beam is thinnest at both ends of the animation and thickest halfway, where its alpha
        // is still 0.75.
        color.a = 1 - v * v;
        break;
    case Kind::Glow: {
        // The scale swings between 1.1 at a quarter and 0.7 at three quarters, and is 0.9 at both
        // ends. The alpha is 0 at both ends, so a looping glow repeats without a jump.
        const float s = 0.9f + 0.2f * std::sin(2 * std::numbers::pi_v<float> * v);
        localScale = {s, s, 1};
        color.a = 0.5f * std::sin(std::numbers::pi_v<float> * v);
        break;
    }
    }
}

void EffectAnim::onDestroy() {
    SimpleTween::Cancel(this, false);
}

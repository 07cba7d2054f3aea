#pragma once

#include "platform/Event.h"
#include "platform/Sprite.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A light animated effect of the board: a burst of sparks (collect, hit), a beam along a line
// (bomb explosions) or a soft glow (idle). It runs on game time once Play is called and raises
// AnimCallBack once when a one-shot animation has played; a looping one never ends by itself.
class EffectAnim : public Sprite {
  public:
    enum class Kind { Burst, Beam, Glow };
    struct Style {
        Kind kind = Kind::Burst;
        Color color;
        float duration = 0.3f;
        int count = 6;         // sparks of a burst
        float spread = 0.6f;   // how far the sparks travel, in the parent's units
        float partSize = 0.3f; // size of one spark; a beam is 6 units long and partSize thick
        bool loop = false;
    };

    explicit EffectAnim(Style style, std::string name = "EffectAnim");

    // The built-in look of an effect named in content; none for a name it does not know.
    [[nodiscard]] static std::optional<Style> BuiltIn(std::string_view name);

    void Play();
    [[nodiscard]] const Style& GetStyle() const { return style; }
    [[nodiscard]] bool Ended() const { return ended; }

    void onDestroy() override;

    Event<> AnimCallBack;

    static constexpr const char* SparkImage = "art/board/effects/spark.svg";
    static constexpr const char* BeamImage = "art/board/effects/beam.svg";

  private:
    void Show(float v);

    Style style;
    std::vector<Sprite*> sparks;
    bool playing = false;
    bool ended = false;
};

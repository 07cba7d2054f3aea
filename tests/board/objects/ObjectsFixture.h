#pragma once

#include "board/BoardFixture.h"
#include "board/objects/Creator.h"

#include <string>
#include <vector>

// A board of the picture fixture with a clock: every target notification and played sound is
// recorded with the game time at which it came, and time advances in frames of 1/60 s.
class ObjectsTest : public BoardTest {
  protected:
    struct Collected {
        int id;
        float time;
    };

    void SetUp() override;
    void TearDown() override;

    // Builds the board and routes its notifications into the logs below.
    MatchGrid& BuildBoard(std::string_view picture);
    // Advances the tween engine frame by frame for `seconds` of game time.
    void Advance(float seconds);
    // Places a bomb of a family and direction on a cell (a dynamic match bomb needs the piece).
    void PutBomb(int row, int column, int firstId, BombDir dir);
    // A test effect under `name`: a one-shot animation of the given length.
    static void RegisterEffect(const std::string& name, float duration);

    [[nodiscard]] int CountOf(int id) const;
    // The ids of the target notifications so far, in order of arrival.
    [[nodiscard]] std::vector<int> CollectedIds() const;

    static constexpr float Frame = 1.0f / 60;
    // Tweens end on whole frames: a wait may run one frame past its nominal end.
    static constexpr float Slack = 2 * Frame + 1e-4f;

    float now = 0;
    std::vector<Collected> collected;
    std::vector<std::string> sounds;
    int scores = 0;
};

// Counts the calls of a completion callback.
struct CallCounter {
    int calls = 0;
    float lastTime = -1;
    Action Make(const float& clock) {
        return [this, &clock] {
            ++calls;
            lastTime = clock;
        };
    }
};

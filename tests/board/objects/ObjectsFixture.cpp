/*
 * Gives the object tests their clock and logs: SetUp clears them, BuildBoard routes the grid's
 * notifications into them, and Advance moves the clock and the tweens together.
 */
#include "board/objects/ObjectsFixture.h"

#include "board/objects/EffectAnim.h"
#include "sequencing/SimpleTween.h"

#include <algorithm>

void ObjectsTest::SetUp() {
    BoardTest::SetUp();
    now = 0;
    collected.clear();
    sounds.clear();
    scores = 0;
    Creator::ClearRegistered();
    Creator::SoundHook = [this](std::string_view clip) { sounds.emplace_back(clip); };
}

void ObjectsTest::TearDown() {
    // The hook captures this and is shared by all fixtures, so it must be gone before this one is
    // destroyed.
    Creator::SoundHook = nullptr;
    Creator::ClearRegistered();
    BoardTest::TearDown();
}

MatchGrid& ObjectsTest::BuildBoard(std::string_view picture) {
    MatchGrid& g = Build(picture);
    g.TargetCollectHandler = [this](int id) { collected.push_back({id, now}); };
    g.ScoreCollectHandler = [this] { ++scores; };
    return g;
}

void ObjectsTest::Advance(float seconds) {
    // Rounds to the nearest frame: 0.05 s gives 3 frames, and a negative time runs none. The clock
    // moves before the pass, so a callback run inside it reads the time at the end of the frame.
    const int frames = static_cast<int>(seconds / Frame + 0.5f);
    for (int i = 0; i < frames; ++i) {
        now += Frame;
        SimpleTween::Pass(Frame);
    }
}

void ObjectsTest::PutBomb(int row, int column, int firstId, BombDir dir) {
    At(row, column)->SetObject(firstId + static_cast<int>(dir));
}

void ObjectsTest::RegisterEffect(const std::string& name, float duration) {
    Creator::Register(name, [duration] {
        EffectAnim::Style style;
        style.duration = duration;
        style.count = 2;
        return Node::Create<EffectAnim>(nullptr, style, "test effect");
    });
}

int ObjectsTest::CountOf(int id) const {
    return static_cast<int>(
        std::count_if(collected.begin(), collected.end(), [id](auto& c) { return c.id == id; }));
}

std::vector<int> ObjectsTest::CollectedIds() const {
    std::vector<int> ids;
    for (const auto& c : collected)
        ids.push_back(c.id);
    return ids;
}

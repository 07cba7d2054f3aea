#pragma once

#include <cstdint>

// Game time for the frame in progress. The frame loop advances it; tests may drive it with
// Advance. Scaled values stop while timeScale is 0 (pause).
class Time {
  public:
    [[nodiscard]] static float deltaTime() { return delta; }
    [[nodiscard]] static float unscaledDeltaTime() { return unscaledDelta; }
    [[nodiscard]] static float time() { return gameTime; }
    [[nodiscard]] static float unscaledTime() { return realTime; }
    [[nodiscard]] static float timeScale() { return scale; }
    [[nodiscard]] static std::int64_t frameCount() { return frames; }
    static void SetTimeScale(float s) { scale = s < 0 ? 0 : s; }

    // Starts a new frame that lasted `unscaledSeconds` of real time.
    static void Advance(float unscaledSeconds) {
        unscaledDelta = unscaledSeconds;
        delta = unscaledSeconds * scale;
        realTime += unscaledSeconds;
        gameTime += delta;
        ++frames;
    }
    static void Reset() {
        delta = unscaledDelta = gameTime = realTime = 0;
        scale = 1;
        frames = 0;
    }

  private:
    static inline float delta = 0;
    static inline float unscaledDelta = 0;
    static inline float gameTime = 0;
    static inline float realTime = 0;
    static inline float scale = 1;
    static inline std::int64_t frames = 0;
};

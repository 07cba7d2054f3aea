#pragma once

#include "board/BaseObjectData.h"
#include "board/MatchGrid.h"
#include "board/Spawner.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A curve over 0 … 1 given by (time, value) keys, read between keys by straight lines.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<std::pair<float, float>> keys);

    [[nodiscard]] float Evaluate(float t) const;
    [[nodiscard]] bool Empty() const { return keys.empty(); }

    std::vector<std::pair<float, float>> keys; // sorted by time
};

// The authored settings of the board (content/board_settings.json); each value not written
// there keeps the default below.
struct BoardSettings {
    BombType bombType = BombType::StaticMatch;
    bool showBombExplode = true;
    bool dragExplode = false;
    bool showWhirlWind = false;
    bool fastAuto = true;
    bool showAlmostMessage = true;
    int almostCoins = 100;
    bool flyCollected = true;
    FillType fillType = FillType::Step;
    SpawnerStyle spawnerStyle = SpawnerStyle::AllEnabled;
    bool anySwap = false;
    bool showDrag = true; // the dragged piece follows the finger
    bool dlog = false;    // extra log lines of the drag tracker
    AnimationCurve explodeCurve{{{0, 0}, {0.5f, 0.08f}, {1, 0}}};
    AnimationCurve arcCurve{{{0, 0}, {0.5f, 1}, {1, 0}}};

    // Reads the JSON text; on a bad value or an unknown field `error` names `fileName` and the
    // field, and nothing is returned.
    [[nodiscard]] static std::optional<BoardSettings> Parse(std::string_view text, std::string_view fileName,
                                                            std::string& error);
    // The same for a file, which the messages call `fileName`.
    [[nodiscard]] static std::optional<BoardSettings> Load(const std::filesystem::path& file,
                                                           std::string_view fileName, std::string& error);
};

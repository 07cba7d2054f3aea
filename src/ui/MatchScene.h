#pragma once

#include "play/PlayContext.h"

#include <memory>
#include <string>

class GameConstructSet;
class Node;
struct BoardSettings;

// The match scene (scene 1): the board of the current level with its art, the header with moves
// or time and the target counters, and the popup windows of a play.
class MatchScene {
  public:
    static constexpr int Index = 1;

    static void Build(Node& sceneRoot);

    // The shared managers a play needs (content, board and profile settings, profile, GUI
    // manager, the services, the economy), made once under the persistent root. False, with the
    // message naming the file and the field in `error`, when a content or settings file is bad.
    static bool EnsureServices(std::string& error);
    // Forgets the loaded content and settings, so that the next EnsureServices reads them again.
    static void Unload();
    // The economy's finished-upgrade popups: shown by the GUI manager, or queued on its
    // map-start queue while the map is not showing.
    static void WireUpgradeNotices();
    [[nodiscard]] static std::shared_ptr<const GameConstructSet> Content();
    [[nodiscard]] static const BoardSettings& Settings();
    // Replaces the loaded content and settings (tests, the simulator).
    static void SetContent(std::shared_ptr<const GameConstructSet> content);
    static void SetSettings(const BoardSettings& settings);

    // What the next play is built with (contract, tool, reporter, boosters); empty for a mission
    // level. It stays until replaced, so a replay of the same level plays with it again.
    static void SetPlay(PlayContext play);
    [[nodiscard]] static const PlayContext& Play();

    // The size of one cell in the grid container's units.
    static constexpr float CellSize = 0.5f;
    // World units the board may take across and down.
    static constexpr float BoardWidth = 5.3f;
    static constexpr float BoardHeight = 6.2f;
};

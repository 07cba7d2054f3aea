#pragma once

#include "platform/Event.h"
#include "platform/SingleInstance.h"
#include "platform/ui/Panel.h"

#include <vector>

class Booster;
class Button;
class Image;
class Label;
class MatchBoard;
class PlayContract;

// The panel at the bottom of the match scene: the moves made on the contract, its progress (the
// collected share of a volume contract, else the collected amount), the player's parts, the
// tool's force, one button per booster of the stock, pause and the way back to the map. It only
// shows what others own and forwards its buttons. A new panel replaces the previous one.
class FooterGUIController : public Panel, public SingleInstance<FooterGUIController> {
  public:
    FooterGUIController();
    ~FooterGUIController() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void SetControlActivity(bool activity);
    // Loads the map, unless the game is paused or the board is not in play mode.
    static void Map_Click();
    void Pause_Click();

    void ChangeCompleteMovesEventHandler(int m);
    void CheckPercentageEventHandler(int p, int c);
    void CheckCollectedEventHandler(int target, int collected);
    // The share of all pieces a volume contract has collected, in whole percent (the header
    // shows it too: both read it here).
    [[nodiscard]] static int CollectedShare(const PlayContract& contract);
    void ChangePartsEventHandler(int count);
    void RefreshToolForce(int force, int maxForce);
    void ChangeBoosterUseEventHandler(Booster* booster);

    bool isPercentage = false;
    UiElement* BoostersParent = nullptr;
    Button* PauseButton = nullptr;
    Button* MapButton = nullptr;
    Label* partsText = nullptr;
    Label* CompleteMoves = nullptr;
    Label* CompletePercentage = nullptr;
    Label* MatchedText = nullptr;
    UiElement* ToolBlock = nullptr;
    Image* ToolForceImage = nullptr;
    Label* ToolForceText = nullptr;
    Color toolRegularColor{1, 1, 1, 1};
    Color toolHighlightColor{1, 0.35f, 0.3f, 1};

    static constexpr float BoosterSize = 54;
    static constexpr float BoosterPitch = 57;

  private:
    void Bind(MatchBoard& board);
    void CreateBoosterPanel();
    void CreateFooterBooster(Booster& booster);
    void RemoveFooterBoosters(const Booster* booster);
    void ArrangeBoosters();
    // The contract's and the tool's values are read each frame and shown when they change.
    void Poll();

    std::vector<Connection> connections;
    Connection ready;
    int shownCollected = -1;
    int shownForce = -1;
    int shownMaxForce = -1;
};

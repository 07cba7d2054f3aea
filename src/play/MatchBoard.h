#pragma once

#include "board/BaseObjectData.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/WriteHold.h"
#include "play/BoardSettings.h"
#include "play/PlayContext.h"
#include "play/TargetData.h"
#include "play/WinController.h"

#include <memory>
#include <vector>

class BoardObjectsSet;
class GridCellInput;
class TweenSeq;
class DataState;
class FallingObject;
class GameConstructSet;
class GridCell;
class LevelConstructSet;
class MatchGrid;
class MatchGroup;
class MatchGroupsHelper;

enum class MatchBoardState { ShowEstimate = 0, Fill = 1, Collect = 2, Waiting = 3, Iddle = 4 };

// The controller of one play of the match-3 board, one per match scene. At its first frame it
// builds the grid of the current level, creates the targets and the result controller; then,
// once a frame, it runs a small state machine: refill empty cells, collect the matches that
// formed, show a hint, idle, wait for the player. Every animated step is chained through
// sequences, so the board moves on only when the previous animation has called back.
class MatchBoard : public Node, public SingleInstance<MatchBoard> {
  public:
    MatchBoard();
    ~MatchBoard() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Input handlers, bound to every cell and to SwapHelper when the grid is built.
    void MatchPointerDownHandler(GridCell* c);
    void MatchDragEnterHandler(GridCell* c);
    void MatchDoubleClickHandler(GridCell*) {}
    void MatchBeginSwapHandler(GridCell* c);
    void MatchEndSwapHandler(GridCell* c);

    // Collection handlers.
    void CollectHandler(MatchGroup& m, Action completeCallBack);
    void HorizontalCollectHandler4(MatchGroup& m);
    void VerticalCollectHandler4(MatchGroup& m);
    void CrossCollectHandler(MatchGroup& m);
    void ComboCollectHandler(MatchGroupsHelper&) {}
    void TargetCollectEventHandler(int id);
    void MatchScoreCollectHandler() { ++collected; }

    // Operations.
    void MakeStep();
    void MixGrid(Action completeCallBack);
    void ApplyBooster(GridCell* gCell);
    void ExplodeClickBomb(GridCell* c);
    void SetControlActivity(bool activityGrid, bool activityMenu);
    void Pause();
    void SaveUndoState();
    void PreviousState();
    void CollectFalling(Action completeCallBack);
    [[nodiscard]] std::vector<FallingObject*> GetFalling() const;
    // Brings a piece into each of the cells, all at once.
    void FillGridByStep(const std::vector<GridCell*>& freeCells);
    void SetStaticMatchBombHor(GridCell* c, int id);
    void SetStaticMatchBombVert(GridCell* c, int id);
    void SetStaticMatchBombRadial(GridCell* c, int id);
    void SetDynamicMatchBombHor(GridCell* c, int id);
    void SetDynamicMatchBombVert(GridCell* c, int id);
    void SetDynamicMatchBombRadial(GridCell* c, int id);
    void SetDynamicClickBombHor(GridCell* c);
    void SetDynamicClickBombVert(GridCell* c);
    void SetDynamicClickBombRadial(GridCell* c);
    void CreateCombo(MatchGroup& m);
    void CreatePart(Node* cellNode, int count);
    void CreateParts(MatchGroup& m, int count);
    [[nodiscard]] bool NeedAlmostMessage() const;
    void CreateGameBoard();
    void DestroyGrid();

    // Derived accessors.
    [[nodiscard]] Vec3 FlyTarget() const;
    [[nodiscard]] Vec3 PartsFlyTarget() const;
    [[nodiscard]] Vec3 ComboFlyTarget() const;
    [[nodiscard]] const std::string& BackGround() const;
    void SetBackGround(const std::string& image);
    [[nodiscard]] const GameConstructSet* GCSet() const;
    [[nodiscard]] const BoardObjectsSet* MatchSet() const;
    [[nodiscard]] const LevelConstructSet* LcSet() const;
    [[nodiscard]] bool CanPlay() const { return canPlay; }
    // The board is at rest and waits for the player: a booster may be armed or applied now.
    [[nodiscard]] bool WaitsForPlayer() const;

    // Shared values (one per process).
    static inline GameMode GMode = GameMode::Play;
    static inline bool showMission = true;
    static inline float MaxDragDistance = 0;

    // What this play works with besides the level; set by the scene before the first frame.
    PlayContext Context;
    // Settings, and the scene objects they refer to (set by the scene builder).
    BoardSettings settings;
    Node* GridContainer = nullptr;
    Node* flyTarget = nullptr;
    Node* partsFlyTarget = nullptr;
    Node* comboFlyTarget = nullptr;
    Node* backGround = nullptr; // a Sprite showing one background of the catalogue
    // Flyers: a BoardFlyer gets the kind's picture and its "x" count text.
    Template comboTemplate;
    Template partsTemplate;
    Template spawnerTemplate;
    Node* gConstructor = nullptr;
    int baseSortingOrder = 0;
    Vec2 cellSize{1, 1}; // the size of one cell in the grid container's units
    // Sounds of the board; empty plays nothing.
    Action SoundPlayMakeBomb;
    Action SoundPlayFill;
    Action SoundPlayGetParts;

    // State of one play.
    MatchGrid* grid = nullptr; // owned by the grid container
    MatchBoardState MbState = MatchBoardState::ShowEstimate;
    std::unique_ptr<WinController> WinContr;
    TargetTable Targets;
    std::unique_ptr<MatchGroupsHelper> CollectGroups;
    std::unique_ptr<MatchGroupsHelper> EstimateGroups;
    std::vector<std::unique_ptr<DataState>> undoStates;
    float lastiEstimateShowed = 0;
    float lastPlayTime = 0;
    int collected = 0;
    std::vector<GridCell*> freeCells; // the fill's list, kept for its room

    // Raised with the menu activity when the board's lock of the header and footer changes; what
    // is made meanwhile reads the lock from MenuActive().
    Event<bool> MenuActivityEvent;
    [[nodiscard]] bool MenuActive() const { return menuActive; }
    // Raised when an undo step was restored, for the header panel.
    Event<> HeaderRefreshEvent;
    // Raised once the play is set up (targets, result controller), for the scene's panels.
    Event<> PlayReadyEvent;

  private:
    void StartPlay();
    void CreateTargets();
    void BeginPlay();
    void FillState();
    void CollectState();
    void EstimateState();
    void IddleState();
    void LevelWinHandler();
    // Pays a won contract and marks it done in the frame of the win (see MatchBoardRewards).
    void SettleWin();
    void BindTouchInput();
    // A move's effects (the tool's wear, parts, stars, the settled board with its collected
    // counts) reach the store in the frame the move settles; a kill before keeps the state
    // before the swipe.
    void HoldMoveWrites();
    void SettleMove();
    void MakeBomb(MatchGroup& m, BombDir dir);
    void SetMatchBomb(GridCell* c, int id, BombDir dir, BombType type);
    std::shared_ptr<Node> MakeFlyer(const Template& tmpl, Vec3 position, const std::string& image,
                                    const std::string& text);
    // Grows the flyer to `scale` in 0.5 s, moves it to the target, destroys it, then calls done.
    void FlyAndDestroy(const std::shared_ptr<Node>& flyer, float scale, Vec3 target, float moveTime, int ease,
                       Action done);

    bool canPlay = false;
    bool playBegun = false; // the briefing was closed (or not shown)
    bool hintShowing = false;
    bool menuActive = false;
    // Paused by Pause(), with the controls to give back at the resume.
    bool paused = false;
    bool resumeGrid = true;
    bool resumeMenu = true;
    std::vector<std::unique_ptr<GridCellInput>> cellInputs;
    std::vector<std::shared_ptr<TweenSeq>> flyers;
    std::vector<Connection> connections;
    std::unique_ptr<WriteHold> moveWrites; // while a move settles
};

#pragma once

#include "platform/Event.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BoardObjectsSet;
class LevelConstructSet;
class MatchObjectData;
class MissionConstruct;
class ObjectSetCollection;

// What the spawn controller needs of the contract being played.
struct StackContract {
    int id = 0;
    const LevelConstructSet* level = nullptr;      // the contract's layout; none when it has none
    const ObjectSetCollection* elements = nullptr; // the board mix
};

// The stored form of a spawn stack.
struct StackWrapper {
    std::vector<int> mStack; // the next id last
    bool empty = false;
    int contractID = 0;
    int mapInstanceId = -1; // run-time identifier of the contract's layout, −1 without one

    [[nodiscard]] Json ToJson() const;
    // None when the text is not a complete record.
    [[nodiscard]] static std::optional<StackWrapper> FromJson(const Json& j);
};

// The supply of pieces of one board scene: a contract's board mix handed out in random order until
// it is used up, or without a contract the level mission's targets topped up with extra kinds.
// The remaining stack is kept under "last_stack", so leaving a contract in the middle and playing
// it again in the same run continues with the same pieces.
class SpawnController : public Node, public SingleInstance<SpawnController> {
  public:
    SpawnController() : Node("SpawnController") {}
    ~SpawnController() override;

    void awake() override;
    // Builds the stack (when useStack is set) the first time the controller runs.
    void start() override;
    // Stores the stack for the current contract.
    void onDestroy() override;
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // The next kind for the first fill; −1 once the stack is exhausted.
    int GetID();
    // The next kind's record for a spawner; none when exhausted or the id is not a piece kind
    // (that id is used up).
    const MatchObjectData* GetObject();
    [[nodiscard]] bool IsEmpty() const { return useStack && empty; }
    // Puts an id back as the next one to hand out (ignored once exhausted).
    void Return(int id);
    // The kinds of this board's supply in the order they were added, optionally without some.
    [[nodiscard]] std::vector<int> GetIDs() const;
    [[nodiscard]] std::vector<int> GetIDs(const std::vector<int>& exclude) const;

    void CreateStack();
    void CreateStack(const ObjectSetCollection& elements);
    void CreateStack(const MissionConstruct& mission);
    void SaveStack(const StackContract* c);
    [[nodiscard]] std::optional<StackWrapper> LoadStack() const;

    // A kind of the supply with its total.
    struct FieldObject {
        int ID = 0;
        int NeedCount = 0;
        int CurrCount = 0;
    };

    bool useStack = true;
    std::optional<std::vector<int>> mStack;
    Event<> EmptyStackEvent; // the first time a request finds the stack empty
    bool empty = false;
    std::vector<FieldObject> fieldObjects; // in insertion order, one per kind
    bool testMode = false;                 // no current contract: nothing is stored
    static constexpr std::string_view SaveLastStackKey = "last_stack";

    // What the board supplies before the controller starts: the catalogue, the contract being
    // played (none for a play without a contract) and the mission of the current layout.
    const BoardObjectsSet* goSet = nullptr;
    std::optional<StackContract> currentContract;
    const MissionConstruct* levelMission = nullptr;

  private:
    void AddField(int id, int needCount);
    void RebuildFields(const ObjectSetCollection& elements);
    [[nodiscard]] std::vector<int> FieldList() const;
    void MarkEmpty();

    bool registered = false;
    std::vector<Connection> connections;
};

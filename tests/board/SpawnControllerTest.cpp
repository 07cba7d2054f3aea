/*
 * Exercises the source of the ids that fill a board: a shuffled stack built when the controller
 * starts, from a contract's elements or from a mission, or plain random picks when the stack is
 * switched off. Draws take ids until the stack runs dry, and Return puts one back. With a
 * contract, pause, quit and Destroy store the stack under "last_stack", and the next start with
 * the same contract and layout resumes it. Fields must therefore be set before the start runs, and
 * a record can be planted only after Destroy has written its own.
 */
#include "BoardFixture.h"
#include "board/MissionConstruct.h"
#include "board/ObjectSetCollection.h"
#include "platform/KeyValueStore.h"

#include <algorithm>
#include <map>

namespace {
// Tallies the ids, so that a shuffled stack can be compared by content whatever its order: {5, 7,
// 5} gives {5: 2, 7: 1}.
std::map<int, int> Counts(const std::vector<int>& ids) {
    std::map<int, int> out;
    for (int id : ids)
        ++out[id];
    return out;
}
} // namespace

class SpawnControllerTest : public BoardTest {
  protected:
    // A controller for the contract (none: a play without a contract), started as the scene starts.
    SpawnController& Start(std::optional<StackContract> contract, const MissionConstruct* mission = nullptr) {
        // A live controller makes a newly created one give way, so the old one has to go first. If
        // it had a contract, this also stores its stack.
        if (controller) controller->Destroy();
        controller = Node::Create<SpawnController>(root.get());
        controller->goSet = set.get();
        controller->currentContract = contract;
        controller->levelMission = mission;
        // The stack is built or resumed here from the fields set above, so a value such as
        // useStack must be set before this call.
        controller->RunStartIfNeeded();
        return *controller;
    }
    // The contract points at the fixture's own layout and elements, so a test fills elements
    // before it calls Start.
    StackContract Contract(int id) { return {id, &layout, &elements}; }

    LevelConstructSet layout;
    ObjectSetCollection elements;
};

TEST_F(SpawnControllerTest, ContractStackHoldsExactlyTheTargetKindsOfTheBoardMix) {
    elements.AddById(kind::B, 3);
    elements.AddById(kind::C, 2);
    elements.AddById(2009, 5); // no such kind
    elements.AddById(kind::D, 0);
    auto& spawn = Start(Contract(4));
    ASSERT_TRUE(spawn.mStack);
    EXPECT_EQ(Counts(*spawn.mStack), (std::map<int, int>{{kind::B, 3}, {kind::C, 2}}));
    EXPECT_EQ(spawn.GetIDs(), (std::vector<int>{kind::B, kind::C}));
    // The argument lists ids to leave out; 42 is not among the kinds and changes nothing.
    EXPECT_EQ(spawn.GetIDs({kind::B, 42}), (std::vector<int>{kind::C}));
    EXPECT_EQ(spawn.GetIDs({}), (std::vector<int>{kind::B, kind::C}));
    EXPECT_FALSE(spawn.testMode);
}

TEST_F(SpawnControllerTest, StackOrderIsRandom) {
    elements.AddById(kind::A, 10);
    elements.AddById(kind::B, 10);
    std::vector<int> first;
    bool differs = false;
    for (int i = 0; i < 10 && !differs; ++i) {
        // The contract id changes with each round: Start destroys the previous controller, which
        // stores its stack, and the same id would resume that stack instead of shuffling a new
        // one.
        auto& spawn = Start(Contract(i));
        if (i == 0)
            first = *spawn.mStack;
        else
            differs = *spawn.mStack != first;
    }
    // Ten each of two kinds can be ordered in 184756 ways, so nine more uniform shuffles that all
    // equal the first are practically impossible.
    EXPECT_TRUE(differs);
}

TEST_F(SpawnControllerTest, ExhaustionIsAnnouncedOnce) {
    elements.AddById(kind::A, 2);
    auto& spawn = Start(Contract(1));
    int announced = 0;
    spawn.EmptyStackEvent.AddListener([&] { ++announced; });
    EXPECT_EQ(spawn.GetID(), kind::A);
    EXPECT_NE(spawn.GetObject(), nullptr);
    // Both ids are gone by now, but the flag is set by the draw that finds nothing, not by the one
    // that takes the last id.
    EXPECT_FALSE(spawn.IsEmpty());
    EXPECT_EQ(spawn.GetID(), -1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(spawn.IsEmpty());
    EXPECT_EQ(spawn.GetID(), -1);
    EXPECT_EQ(spawn.GetObject(), nullptr);
    EXPECT_EQ(announced, 1);
    spawn.Return(kind::A); // ignored once exhausted
    EXPECT_EQ(spawn.GetID(), -1);
}

TEST_F(SpawnControllerTest, AReturnedIdIsTheNextOneOut) {
    elements.AddById(kind::A, 2);
    auto& spawn = Start(Contract(1));
    spawn.Return(kind::B);
    EXPECT_EQ(spawn.GetID(), kind::B);
    EXPECT_EQ(spawn.GetID(), kind::A);
}

TEST_F(SpawnControllerTest, IdsThatAreNoPieceKindFillButDoNotSpawn) {
    elements.AddById(kind::Falling, 1);
    elements.AddById(kind::A, 1);
    auto& spawn = Start(Contract(1));
    // Replaces the shuffled stack with a known one. Ids are taken from the back, so the two
    // falling ids come out before the piece.
    spawn.mStack = std::vector<int>{kind::A, kind::Falling, kind::Falling};
    EXPECT_EQ(spawn.GetID(), kind::Falling);             // the first fill places a falling item
    EXPECT_EQ(spawn.GetObject(), nullptr);               // a spawner makes nothing of it
    EXPECT_EQ(spawn.GetObject(), &set->matchObjects[0]); // and that draw is used up
    EXPECT_FALSE(spawn.empty);
}

TEST_F(SpawnControllerTest, MissionStackTopsUpToFiveKinds) {
    MissionConstruct mission;
    // The target keeps its own count of 20 and comes first in GetIDs; four other kinds join with
    // 30 each, which makes 140 ids.
    mission.targets.AddById(kind::C, 20);
    auto& spawn = Start(std::nullopt, &mission);
    EXPECT_TRUE(spawn.testMode);
    EXPECT_EQ(spawn.GetIDs(), (std::vector<int>{kind::C, kind::A, kind::B, kind::D, kind::E}));
    EXPECT_EQ(
        Counts(*spawn.mStack),
        (std::map<int, int>{{kind::A, 30}, {kind::B, 30}, {kind::C, 20}, {kind::D, 30}, {kind::E, 30}}));
}

TEST_F(SpawnControllerTest, MissionStackWithFewPieceKindsTakesWhatThereIs) {
    set = MakeCatalogue(2);
    MissionConstruct mission;
    auto& spawn = Start(std::nullopt, &mission);
    EXPECT_EQ(Counts(*spawn.mStack), (std::map<int, int>{{kind::A, 30}, {kind::B, 30}}));
}

TEST_F(SpawnControllerTest, WithoutTheStackEveryRequestIsAnyPieceKind) {
    controller = Node::Create<SpawnController>(root.get());
    controller->goSet = set.get();
    controller->useStack = false;
    controller->RunStartIfNeeded();
    EXPECT_FALSE(controller->mStack);
    for (int i = 0; i < 20; ++i) {
        const int id = controller->GetID();
        EXPECT_TRUE(set->ContainMatchID(id)) << id;
        EXPECT_NE(controller->GetObject(), nullptr);
    }
    EXPECT_TRUE(controller->GetIDs().empty());
    EXPECT_FALSE(controller->IsEmpty());
}

TEST_F(SpawnControllerTest, LeavingAndPlayingTheSameContractResumesTheStack) {
    elements.AddById(kind::A, 3);
    elements.AddById(kind::B, 3);
    auto& first = Start(Contract(12));
    for (int i = 0; i < 4; ++i)
        (void)first.GetID();
    // Four of the six ids are drawn, so two remain to be compared after the resume.
    const std::vector<int> rest = *first.mStack;
    controller->Destroy(); // the board scene ends
    controller.reset();

    const std::string stored = Prefs().GetString("last_stack");
    const auto j = ParseJson(stored);
    ASSERT_TRUE(j);
    std::vector<std::string> keys;
    for (auto it = j->begin(); it != j->end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mStack", "empty", "contractID", "mapInstanceId"}));
    EXPECT_EQ((*j)["contractID"], 12);
    EXPECT_EQ((*j)["mapInstanceId"], layout.GetInstanceID());

    auto& again = Start(Contract(12));
    EXPECT_EQ(*again.mStack, rest);
    // The kinds do not depend on what is left: both are listed even if the two remaining ids are
    // alike.
    EXPECT_EQ(again.GetIDs(), (std::vector<int>{kind::A, kind::B}));
    // The call that returns -1 also sets the exhausted flag, which the next Destroy stores.
    while (again.GetID() != -1) {
    }
    controller->Destroy();
    controller.reset();
    auto& third = Start(Contract(12));
    EXPECT_TRUE(third.IsEmpty()); // the exhausted flag comes back too
}

TEST_F(SpawnControllerTest, AStoredStackOfAnotherPlayIsNotUsed) {
    elements.AddById(kind::A, 5);
    struct Case {
        const char* name;
        std::string stored;
    };
    LevelConstructSet otherLayout;
    // Contract 7 is the one started below. Where a record carries a stack of 1000, that is a kind
    // the elements do not hold, so its use would show in the counts.
    const Case cases[] = {
        {"another contract", R"({"mStack":[1000],"empty":false,"contractID":8,"mapInstanceId":)" +
                                 std::to_string(layout.GetInstanceID()) + "}"},
        {"another layout", R"({"mStack":[1000],"empty":false,"contractID":7,"mapInstanceId":)" +
                               std::to_string(otherLayout.GetInstanceID()) + "}"},
        {"not JSON", "{mStack"},
        {"a member missing", R"({"mStack":[1000],"contractID":7,"mapInstanceId":)" +
                                 std::to_string(layout.GetInstanceID()) + "}"},
        {"an id that is no int", R"({"mStack":["x"],"empty":false,"contractID":7,"mapInstanceId":)" +
                                     std::to_string(layout.GetInstanceID()) + "}"},
        {"empty text", ""},
    };
    auto restart = [&](const std::string& stored) -> SpawnController& {
        if (controller) controller->Destroy(); // that stores its own stack: replace it afterwards
        // With the pointer cleared, Start does not call Destroy again, which could overwrite the
        // record planted on the next line.
        controller.reset();
        Prefs().SetString("last_stack", stored);
        return Start(Contract(7));
    };
    for (const Case& k : cases)
        EXPECT_EQ(Counts(*restart(k.stored).mStack), (std::map<int, int>{{kind::A, 5}})) << k.name;
    // The matching record is used.
    EXPECT_EQ(*restart(R"({"mStack":[1000],"empty":false,"contractID":7,"mapInstanceId":)" +
                       std::to_string(layout.GetInstanceID()) + "}")
                   .mStack,
              (std::vector<int>{kind::B}));
}

TEST_F(SpawnControllerTest, NothingIsStoredWithoutAContract) {
    MissionConstruct mission;
    Start(std::nullopt, &mission);
    (void)controller->GetID();
    controller->OnApplicationPause(true);
    controller->OnApplicationQuit();
    controller->Destroy();
    EXPECT_FALSE(Prefs().HasKey("last_stack"));
}

TEST_F(SpawnControllerTest, PauseAndQuitStoreTheStackButResumeDoesNot) {
    elements.AddById(kind::A, 2);
    Start(Contract(3));
    controller->OnApplicationPause(false);
    EXPECT_FALSE(Prefs().HasKey("last_stack"));
    controller->OnApplicationPause(true);
    EXPECT_TRUE(Prefs().HasKey("last_stack"));
    // Removed so that the record seen next can come from the quit alone.
    Prefs().DeleteKey("last_stack");
    controller->OnApplicationQuit();
    EXPECT_TRUE(Prefs().HasKey("last_stack"));
}

TEST_F(SpawnControllerTest, ASecondControllerGivesWay) {
    Start(std::nullopt);
    auto second = Node::Create<SpawnController>(root.get());
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(SpawnController::Instance(), controller.get());
}

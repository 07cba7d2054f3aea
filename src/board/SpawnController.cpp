/*
 * Supplies piece ids from a shuffled stack and stores what is left of it under one key.
 * CreateStack fills the stack from a matching stored record, from the contract's elements, or from
 * the level mission when there is no contract. GetID and GetObject take from the end, and Return
 * puts an id back there. With useStack off, requests draw random kinds from goSet instead.
 * Requests may trigger the start themselves, so goSet, currentContract and levelMission must be
 * set before the first one.
 */
#include "board/SpawnController.h"

#include "board/BoardObjectsSet.h"
#include "board/CollectionExt.h"
#include "board/LevelConstructSet.h"
#include "board/MissionConstruct.h"
#include "board/ObjectSetCollection.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <algorithm>

Json StackWrapper::ToJson() const {
    Json j = Json::object();
    j["mStack"] = mStack;
    j["empty"] = empty;
    j["contractID"] = contractID;
    j["mapInstanceId"] = mapInstanceId;
    return j;
}

// All four fields must be readable, and every stack item must be an integer; one bad value rejects
// the record rather than restoring a shortened stack.
std::optional<StackWrapper> StackWrapper::FromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    const Json* stack = JsonArray(j, "mStack");
    auto isEmpty = JsonBool(j, "empty");
    auto contract = JsonInt(j, "contractID");
    auto layout = JsonInt(j, "mapInstanceId");
    if (!stack || !stack->is_array() || !isEmpty || !contract || !layout) return std::nullopt;
    StackWrapper w;
    w.mStack.reserve(stack->size());
    for (const auto& v : *stack) {
        auto id = AsInt(v);
        if (!id) return std::nullopt;
        w.mStack.push_back(*id);
    }
    w.empty = *isEmpty;
    w.contractID = *contract;
    w.mapInstanceId = *layout;
    return w;
}

SpawnController::~SpawnController() = default;

void SpawnController::awake() {
    // When registration is refused, registered stays false, so start builds nothing, and onDestroy
    // neither saves a stack nor unregisters the accepted instance.
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    registered = true;
    // The stack is kept when the game is sent to the background or closed in mid-play.
    if (auto* engine = Engine::Instance()) {
        connections.push_back(
            engine->ApplicationPauseEvent.Subscribe([this](bool paused) { OnApplicationPause(paused); }));
        connections.push_back(engine->ApplicationQuitEvent.Subscribe([this] { OnApplicationQuit(); }));
    }
}

void SpawnController::start() {
    if (!registered || !useStack) return;
    Log::Info("---------------------------------- spawn controller start ---------------------");
    CreateStack();
}

void SpawnController::onDestroy() {
    if (!registered) return;
    SaveStack(currentContract ? &*currentContract : nullptr);
    registered = false;
    connections.clear();
    UnregisterInstance();
}

void SpawnController::OnApplicationPause(bool paused) {
    // Saves only on entering the pause; resuming changes nothing, as the stack is still in memory.
    if (paused) SaveStack(currentContract ? &*currentContract : nullptr);
}

void SpawnController::OnApplicationQuit() {
    SaveStack(currentContract ? &*currentContract : nullptr);
}

namespace {
const MatchObjectData* RandomKind(const BoardObjectsSet* set) {
    if (!set) return nullptr;
    auto kinds = set->GetMainRandomObjects(1);
    return kinds.empty() ? nullptr : kinds[0];
}
} // namespace

// Set before notifying, so that a listener asking for more cannot raise it a second time.
void SpawnController::MarkEmpty() {
    const bool first = !empty;
    empty = true;
    if (first) EmptyStackEvent.Raise();
}

int SpawnController::GetID() {
    RunStartIfNeeded();
    if (!useStack) {
        const auto* kind = RandomKind(goSet);
        return kind ? kind->ID() : -1;
    }
    if (!mStack || mStack->empty()) {
        MarkEmpty();
        // Checked again because a listener of EmptyStackEvent may have built a new stack
        // meanwhile.
        if (!mStack || mStack->empty()) return -1;
    }
    return CollectionExt::Pop(*mStack);
}

const MatchObjectData* SpawnController::GetObject() {
    RunStartIfNeeded();
    if (!useStack) return RandomKind(goSet);
    if (mStack && !mStack->empty()) {
        const int id = CollectionExt::Pop(*mStack);
        return goSet ? goSet->GetMainObject(id) : nullptr;
    }
    MarkEmpty();
    return nullptr;
}

void SpawnController::Return(int id) {
    RunStartIfNeeded();
    // Taking the last id does not set empty; only a request that finds nothing does. With a stack
    // of just 7, GetID gives 7 and Return(7) still works, but after one more GetID it would be
    // ignored.
    if (useStack && empty) return;
    if (mStack) mStack->push_back(id);
}

std::vector<int> SpawnController::GetIDs() const {
    std::vector<int> ids;
    ids.reserve(fieldObjects.size());
    for (const auto& f : fieldObjects)
        ids.push_back(f.ID);
    return ids;
}

std::vector<int> SpawnController::GetIDs(const std::vector<int>& exclude) const {
    std::vector<int> ids = GetIDs();
    if (ids.empty() || exclude.empty()) return ids;
    std::erase_if(ids,
                  [&](int id) { return std::find(exclude.begin(), exclude.end(), id) != exclude.end(); });
    return ids;
}

void SpawnController::AddField(int id, int needCount) {
    fieldObjects.push_back({id, needCount, 0});
}

// Walks the catalogue's targets, not the elements, so the kinds follow catalogue order, and an
// element whose id is not a target adds nothing to the supply.
void SpawnController::RebuildFields(const ObjectSetCollection& elements) {
    fieldObjects.clear();
    if (!goSet) return;
    for (const BaseObjectData* kind : goSet->TargetObjects()) {
        const int count = elements.CountByID(kind->ID());
        if (count >= 1) {
            AddField(kind->ID(), count);
            Log::Info("add id: " + std::to_string(kind->ID()));
        }
    }
}

// Repeats each id by its total and then shuffles: 2 of kind 5 and 1 of kind 8 start as 5, 5, 8. A
// negative total counts as 0, since cast to size_t it would become a huge length.
std::vector<int> SpawnController::FieldList() const {
    std::vector<int> list;
    for (const auto& f : fieldObjects)
        list.insert(list.end(), static_cast<size_t>(std::max(0, f.NeedCount)), f.ID);
    CollectionExt::Shuffle(list);
    CollectionExt::Shuffle(list);
    return list;
}

void SpawnController::CreateStack() {
    if (!currentContract) {
        testMode = true;
        if (levelMission) {
            CreateStack(*levelMission);
        } else {
            mStack.emplace();
            fieldObjects.clear();
        }
        return;
    }
    testMode = false;
    const StackContract& c = *currentContract;
    if (Prefs().HasKey(SaveLastStackKey)) {
        auto stored = LoadStack();
        // A stored stack is resumed only for the same contract on the same layout object. A
        // contract without a layout never resumes, even though its stack is saved.
        if (stored && stored->contractID == c.id && c.level &&
            c.level->GetInstanceID() == stored->mapInstanceId) {
            mStack = stored->mStack;
            empty = stored->empty;
            // Restores only the list of kinds with their full totals; the pieces still to come are
            // those in the stored stack, in their stored order.
            RebuildFields(c.elements ? *c.elements : ObjectSetCollection{});
            return;
        }
    }
    CreateStack(c.elements ? *c.elements : ObjectSetCollection{});
}

void SpawnController::CreateStack(const ObjectSetCollection& elements) {
    Log::Info("<<<<<<<<<<<<<<<<<<<<<Create contract stack>>>>>>>>>>>>>>>>>>>>>>>>>>");
    RebuildFields(elements);
    // Clears the mark so that Return works again and running out of the new stack raises
    // EmptyStackEvent once more.
    empty = false;
    mStack = FieldList();
    Log::Info("stack created : " + std::to_string(mStack->size()));
}

void SpawnController::CreateStack(const MissionConstruct& mission) {
    Log::Info("---------------------------------- Create mission  stack---------------------");
    mStack.emplace();
    fieldObjects.clear();
    empty = false;
    if (goSet) {
        for (const BaseObjectData* kind : goSet->TargetObjects())
            if (mission.Targets().CountByID(kind->ID()) > 0)
                AddField(kind->ID(), mission.GetTargetCount(kind->ID()));
        const auto& pieces = goSet->MatchObjects();
        // Tops the supply up to five kinds, looking at no more than the first ten pieces of the
        // catalogue. With targets 3 and 4 and pieces 1, 2, 3, 4, 5, it adds 1, 2 and 5 at 30 each.
        // Five or more targets get no extras, and none of them is dropped.
        for (int i = 0; i < 10 && fieldObjects.size() <= 4; ++i) {
            if (i >= static_cast<int>(pieces.size())) continue;
            const int id = pieces[i].ID();
            const bool present = std::any_of(fieldObjects.begin(), fieldObjects.end(),
                                             [id](const FieldObject& f) { return f.ID == id; });
            if (!present) AddField(id, 30);
        }
    }
    const auto list = FieldList();
    mStack->insert(mStack->end(), list.begin(), list.end());
    Log::Info("mStack.Count: " + std::to_string(mStack->size()));
}

void SpawnController::SaveStack(const StackContract* c) {
    // Leaves an earlier record untouched when there is no contract or no stack was ever built.
    if (!c || testMode || !mStack) return;
    const StackWrapper w{*mStack, empty, c->id, c->level ? c->level->GetInstanceID() : -1};
    const std::string text = DumpJson(w.ToJson());
    Log::Info(text);
    Prefs().SetString(SaveLastStackKey, text);
}

// Gives none both for an absent record and for an unreadable one, which is also logged as an
// error; CreateStack then draws a new stack.
std::optional<StackWrapper> SpawnController::LoadStack() const {
    const bool exists = Prefs().HasKey(SaveLastStackKey);
    Log::Info(std::string("Exist (SaveLastStackKey);") + (exists ? "True" : "False"));
    const std::string text = Prefs().GetString(SaveLastStackKey, "");
    Log::Info("Load stack: " + text);
    if (text.empty()) return std::nullopt;
    auto j = ParseJson(text);
    auto stack = j ? StackWrapper::FromJson(*j) : std::nullopt;
    if (!stack)
        Log::Error(std::string(SaveLastStackKey) +
                   " does not read as a spawn stack; the play draws a new one");
    return stack;
}

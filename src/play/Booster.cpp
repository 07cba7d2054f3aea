/*
 * Keeps the stock of one booster kind and takes it through arming, use and disarming. A footer
 * click arms it: ActivateBooster creates the board object and asks it to act at once. If it acts,
 * one item is spent and the booster is disarmed; if not, it stays armed until Apply is given a
 * cell. The static ActiveBooster is shared by all boosters, so the click handler disarms the old
 * one before arming the next.
 */
#include "play/Booster.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/StoredValue.h"
#include "platform/ui/UiElement.h"
#include "play/BoosterFunc.h"
#include "play/MatchBoard.h"

#include <algorithm>
#include <limits>

Booster::Booster(BoosterObjectData data, bool save, const std::string& savePrefix)
    : bData(std::move(data)), saveData(save) {
    saveKey = savePrefix + "booster" + std::to_string(bData.id);
    int stored = 0;
    if (saveData) {
        KeyValueStore& store = Prefs();
        stored = StoredInt(saveKey, 0, 0, std::numeric_limits<int>::max());
        // A missing key reads as -1 here, which differs from any accepted count, so the key gets
        // written.
        if (store.GetInt(saveKey, -1) != stored) store.SetInt(saveKey, stored);
    }
    SetCount(stored);
    Log::Info("Create - " + ToString());
}

Booster::~Booster() {
    // The static pointer must not outlive the booster it points to.
    if (ActiveBooster == this) ActiveBooster = nullptr;
    if (auto o = LockAlive(SceneObject)) o->Destroy();
}

const std::string& Booster::GetGUIImage() const {
    return bData.GuiImage.empty() ? bData.ObjectImage : bData.GuiImage;
}

std::string Booster::ToString() const {
    return bData.name + " : " + std::to_string(count) + " items";
}

// Negative counts become 0, and an unchanged count neither saves nor raises the event. Saving
// comes first, so listeners find the new count already stored.
void Booster::SetCount(int newCount) {
    newCount = std::max(0, newCount);
    if (newCount == count) return;
    count = newCount;
    Save();
    ChangeCountEvent.Raise();
}

void Booster::Save() const {
    if (saveData) Prefs().SetInt(saveKey, count);
}

void Booster::FooterClickEventHandler() {
    // While pieces move or a booster works nothing is armed or disarmed: the click is refused,
    // so a booster is never spent on a board that cannot take it.
    if (auto* board = MatchBoard::Instance(); board && !board->WaitsForPlayer()) return;
    if (ActiveBooster && ActiveBooster->working) return;
    // A booster with stock takes the place of the armed one. A click on the armed booster, or on
    // an empty one while another is armed, only disarms. An empty one with nothing armed does
    // nothing.
    if (!IsActive() && count > 0) {
        if (ActiveBooster) ActiveBooster->DeActivateBooster();
        ActivateBooster();
    } else if (IsActive() || (count == 0 && ActiveBooster)) {
        ActiveBooster->DeActivateBooster();
    }
}

void Booster::CreateSceneObject(int sortingOrder) {
    auto func = BoosterFunc::Create(bData.behaviourTemplate);
    if (!func) return;
    auto* board = MatchBoard::Instance();
    // Without a board this is null, and the return below protects the later uses of `board`.
    Node* parent = board && board->Parent() ? board->Parent() : board;
    if (!parent) return;
    parent->AddChild(func);
    func->RunAwake();
    func->image = bData.ObjectImage;
    func->sortingOrder = sortingOrder;
    func->size = Vec2{board->cellSize.x, board->cellSize.y} * 1.25f;
    func->localScale = board->LossyScale();
    // The last choice of start point, kept when there is neither an instantiatePosition nor a live
    // footer button with an engine.
    Vec3 at = board->GetPosition();
    if (instantiatePosition) {
        at = instantiatePosition();
    } else if (auto button = LockAlive(footerBooster); button && Engine::Instance()) {
        const Vec2 w = Engine::Instance()->GetCamera().CanvasToWorld(button->CanvasRect().Center());
        at = {w.x, w.y, 0};
    }
    func->SetPosition(at);
    SceneObject = func;
}

BoosterFunc* Booster::Func() const {
    return dynamic_cast<BoosterFunc*>(LockAlive(SceneObject).get());
}

void Booster::ActivateBooster() {
    CreateSceneObject(SortingOrder::Booster);
    ActiveBooster = this;
    Log::Info(ToString() + " activated   ");
    // An instant kind is spent here and ActivateEvent is not raised; a grid kind keeps its item
    // until a cell is hit.
    if (Apply()) {
        SetCount(count - 1);
        DeActivateBooster();
    } else {
        ActivateEvent.Raise();
    }
}

void Booster::DeActivateBooster() {
    if (auto o = LockAlive(SceneObject)) o->Destroy();
    SceneObject.reset();
    working = false;
    // Cleared before the event is raised, so listeners already see this booster as inactive.
    if (ActiveBooster == this) ActiveBooster = nullptr;
    Log::Info(ToString() + " deactivated ");
    DeActivateEvent.Raise(this);
}

bool Booster::Apply() {
    auto* func = Func();
    return func && func->ActivateApply(*this);
}

void Booster::Apply(GridCell* gCell, Action completeCallBack) {
    auto* func = Func();
    // A second cell while the booster works is dropped without its completion: the first
    // application's completion resumes the board, and running this one would resume it early.
    if (working) return;
    if (gCell && func && !gCell->IsDisabled && !gCell->Blocked() && gCell->Match()) {
        // Set before the call, because ApplyToGrid may reject the cell and disarm at once, which
        // clears the flag; set afterwards, it would stay on and block later clicks.
        working = true;
        func->ApplyToGrid(gCell, bData, std::move(completeCallBack));
        return;
    }
    if (completeCallBack) completeCallBack();
}

std::shared_ptr<Node> Booster::DuplicateBoosterObject() const {
    auto copy = BoosterFunc::Create(bData.behaviourTemplate);
    if (!copy) return nullptr;
    copy->image = bData.ObjectImage;
    // With a live owner the copy becomes its child and starts exactly on it. Without one it is
    // returned with no parent and without RunAwake.
    if (auto* owner = Func()) {
        owner->AddChild(copy);
        copy->RunAwake();
        copy->localPosition = {};
        copy->localScale = {1, 1, 1};
        copy->size = owner->size;
        copy->sortingOrder = owner->sortingOrder;
    }
    return copy;
}

void Booster::ChangeUse() {
    Use = !Use;
    Log::Info("change: " + ToString() + " : " + (Use ? "True" : "False"));
    ChangeUseEvent.Raise(this);
}

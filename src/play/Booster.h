#pragma once

#include "board/BaseObjectData.h"
#include "platform/Event.h"
#include "platform/Vec.h"

#include <memory>
#include <string>

class BoosterFunc;
class GridCell;
class Node;
class UiElement;

// One booster kind in the player's stock: its catalogue record, the count owned (stored at once
// under "tvmatch_booster" + id), whether it was picked for the level, and, while it is armed or
// working, its object on the board. At most one booster in the game is armed (ActiveBooster).
class Booster {
  public:
    Booster(BoosterObjectData bData, bool saveData, const std::string& savePrefix);
    ~Booster();
    Booster(const Booster&) = delete;
    Booster& operator=(const Booster&) = delete;

    void SetCount(int count);
    void AddCount(int count) { SetCount(Count() + count); }
    void Save() const;
    [[nodiscard]] int Count() const { return count; }
    [[nodiscard]] bool IsActive() const { return ActiveBooster == this; }
    // Applied to a cell and not yet done: no click arms, disarms or applies anything meanwhile.
    [[nodiscard]] bool Working() const { return working; }
    // The interface picture; the board picture when the record has none of its own.
    [[nodiscard]] const std::string& GetGUIImage() const;
    // The record's name, " : ", the count and " items" (for log lines).
    [[nodiscard]] std::string ToString() const;

    // A click on the footer button: arms this booster, or disarms the armed one (see the cases).
    void FooterClickEventHandler();
    void ActivateBooster();
    void DeActivateBooster();
    // The instant application; true when the kind has acted (it is then spent and disarmed).
    bool Apply();
    // Applies the armed grid booster to a cell. Only the completion runs, and the booster stays
    // armed, for a disabled or blocked cell, one without a piece, or without a booster object.
    // A booster already at work ignores the call: its own completion moves the board on.
    void Apply(GridCell* gCell, Action completeCallBack);
    // A copy of the booster object, as its child (the wand's flying copies).
    std::shared_ptr<Node> DuplicateBoosterObject() const;
    void ChangeUse();

    // The booster's footer button; the booster object starts at instantiatePosition when it is
    // set (a world point), else at the button.
    std::weak_ptr<UiElement> footerBooster;
    std::function<Vec3()> instantiatePosition;

    BoosterObjectData bData;
    bool saveData = false;
    std::string saveKey;
    bool Use = false;
    // The booster's visible object on the board while it is armed or working.
    std::weak_ptr<Node> SceneObject;

    Event<> FooterClickEvent;
    Event<> ChangeCountEvent;
    Event<Booster*> ChangeUseEvent;
    Event<> ActivateEvent;
    Event<Booster*> DeActivateEvent;

    static inline Booster* ActiveBooster = nullptr;

  private:
    void CreateSceneObject(int sortingOrder);
    [[nodiscard]] BoosterFunc* Func() const;

    int count = 0;
    bool working = false;
};

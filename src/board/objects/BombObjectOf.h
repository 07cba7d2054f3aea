#pragma once

#include "board/BaseObjectData.h"
#include "board/objects/BombObject.h"

#include <climits>
#include <functional>
#include <memory>

// What the concrete bomb kinds share: their catalogue record, the id and direction it gives, the
// area of that direction, and how a bomb is made on its parent.
template <class Data> class BombObjectOf : public BombObject {
  public:
    using BombObject::BombObject;

    [[nodiscard]] int GetID() const override { return OData ? OData->ID() : INT_MIN; }
    [[nodiscard]] BombDir GetBombDir() const override {
        return OData ? OData->bombType : BombObject::GetBombDir();
    }
    [[nodiscard]] CellsGroup GetExplodeArea(GridCell* gCell) const override { return DirectionArea(gCell); }
    void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                     bool fly, bool hitProtection, Action completeCallBack) override {
        ExplodeOwnArea(gCell, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                       std::move(completeCallBack));
    }
    using BombObject::ExplodeArea;
    // Base: the record's own picture.
    virtual void SetData(const Data* data) {
        OData = data;
        if (OData) image = OData->ObjectImage;
        SetToFront(false);
    }

    const Data* OData = nullptr;

  protected:
    // A bomb of kind T as a child of parent and of its size, reporting collects to targetCollect,
    // with its idle animation running; none without a parent or a record.
    template <class T>
    static std::shared_ptr<T> Make(Sprite* parent, const Data* oData, std::function<void(int)> targetCollect,
                                   int iddleOrder) {
        if (!parent || !oData) return nullptr;
        auto bomb = Node::Create<T>(parent);
        bomb->size = parent->size;
        if (targetCollect) bomb->TargetCollectEvent.AddListener(std::move(targetCollect));
        bomb->SetData(oData);
        bomb->StartIddle(oData, iddleOrder);
        return bomb;
    }
};

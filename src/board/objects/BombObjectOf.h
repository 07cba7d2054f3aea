/*
 * Ties a typed data record to the common bomb behaviour. The record supplies the direction, the
 * direction decides the explode area, and ExplodeArea forwards to the shared routine that destroys
 * the bomb and explodes that area.
 */
#pragma once

#include "board/objects/BombObject.h"
#include "board/objects/GridObjectOf.h"

#include <functional>
#include <memory>

// What the concrete bomb kinds share: the direction their record gives, the area of that
// direction, and their idle animation from the start.
template <class Data> class BombObjectOf : public GridObjectOf<Data, BombObject> {
  public:
    using GridObjectOf<Data, BombObject>::GridObjectOf;

    // Without a record the base answer applies, which is Horizontal.
    [[nodiscard]] BombDir GetBombDir() const override {
        return this->OData ? this->OData->bombType : BombObject::GetBombDir();
    }
    [[nodiscard]] CellsGroup GetExplodeArea(GridCell* gCell) const override {
        return this->DirectionArea(gCell);
    }
    // An override hides the base's other overloads of the same name; the using-declaration after
    // it keeps the static list form callable.
    void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                     bool fly, bool hitProtection, Action completeCallBack) override {
        this->ExplodeOwnArea(gCell, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                             std::move(completeCallBack));
    }
    using BombObject::ExplodeArea;

  protected:
    // The idle animation starts only after Make has returned a bomb, since it is attached to that
    // node; a null result is passed on to the caller.
    template <class T>
    static std::shared_ptr<T> MakeBomb(Sprite* parent, const Data* oData,
                                       std::function<void(int)> targetCollect, int iddleOrder) {
        auto bomb = GridObjectOf<Data, BombObject>::template Make<T>(parent, oData, std::move(targetCollect));
        if (bomb) bomb->StartIddle(oData, iddleOrder);
        return bomb;
    }
};

#pragma once

#include "board/BaseObjectData.h"
#include "board/objects/GridObject.h"

#include <climits>
#include <functional>
#include <memory>

// A grid object drawn from one catalogue record: the kind id and the picture come from it.
template <class Data, class Base = GridObject> class GridObjectOf : public Base {
  public:
    using Base::Base;

    [[nodiscard]] int GetID() const override { return OData ? OData->ID() : INT_MIN; }
    // Base: the record's own picture.
    virtual void SetData(const Data* data) {
        OData = data;
        if (OData) this->image = OData->ObjectImage;
        this->SetToFront(false);
    }

    const Data* OData = nullptr;

  protected:
    // An object of kind T as a child of parent and of its size, reporting collects to
    // targetCollect; none without a parent or a record.
    template <class T>
    static std::shared_ptr<T> Make(Sprite* parent, const Data* oData,
                                   std::function<void(int)> targetCollect) {
        if (!parent || !oData) return nullptr;
        auto object = Node::Create<T>(parent);
        object->size = parent->size;
        if (targetCollect) object->TargetCollectEvent.AddListener(std::move(targetCollect));
        object->SetData(oData);
        return object;
    }
};

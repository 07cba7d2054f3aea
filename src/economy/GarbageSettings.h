#pragma once

#include "board/ObjectSetCollection.h"
#include "board/ObjectsSetData.h"
#include "economy/GarbageItem.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <memory>
#include <vector>

// The garbage catalogue: every kind the player can collect or a plant can make, in authored
// order. One instance for the run; create it under the persistent root.
class GarbageSettings : public Node, public SingleInstance<GarbageSettings> {
  public:
    explicit GarbageSettings(std::vector<GarbageItem> items = {});
    ~GarbageSettings() override;

    void awake() override;
    void onDestroy() override;

    // The first row with the id; null when none matches.
    [[nodiscard]] const GarbageItem* GetByID(int id) const;
    // The installed catalogue's row for the id; null without a catalogue or a match.
    [[nodiscard]] static const GarbageItem* Find(int id);
    // Row i for entry i where their ids match (the storage lists the catalogue's kinds first, in
    // catalogue order); positions that do not match give nothing.
    [[nodiscard]] std::vector<const GarbageItem*>
    GetItems(const std::vector<std::shared_ptr<ObjectsSetData>>& data) const;
    // The volume the pieces take; kinds the catalogue does not know take none.
    [[nodiscard]] float VolumeOf(const ObjectSetCollection& pieces) const;

    std::vector<GarbageItem> garbageItems;
};

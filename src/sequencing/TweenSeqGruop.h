#pragma once

#include "platform/Event.h"
#include "sequencing/TweenSeq.h"

#include <memory>
#include <vector>

// Runs whole sequences one after another. Starting replaces the completion callbacks of the member
// sequences: each one starts the next, and the last one calls the group's completion callback
// as it was set when the group started.
class TweenSeqGruop {
  public:
    // Appends a sequence; a null one is ignored.
    void Add(std::shared_ptr<TweenSeq> tS);
    void OnComplete(TweenCallback complCallBack);
    // Starts member 0. With no members nothing happens, not even the completion callback.
    void Start();

    [[nodiscard]] size_t Count() const { return tSqL.size(); }

  private:
    std::vector<std::shared_ptr<TweenSeq>> tSqL;
    TweenCallback complCallBack;
};

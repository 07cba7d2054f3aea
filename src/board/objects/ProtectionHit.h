#pragma once

#include "board/SortingOrder.h"
#include "board/objects/Creator.h"
#include "board/objects/ObjectSteps.h"
#include "platform/Event.h"
#include "sequencing/TweenSeq.h"

#include <algorithm>
#include <memory>

// A hit on an overlay or an underlay, which wear down alike: picture min(k, N - 1) after the hit
// number k + 1, and gone 0.05 s after the hit that takes the protection to 0, counting once
// towards its target.
template <typename T> void ProtectionHit(T& object, Action completeCallBack) {
    // Already on its way out: a second hit in the last 0.05 s must not count it twice.
    if (object.hitDestroySeq) return ObjectSteps::Complete(completeCallBack);
    const int k = object.hits++;
    const auto* data = object.OData;
    if (data && !data->protectionStateImages.empty()) {
        const int n = static_cast<int>(data->protectionStateImages.size());
        object.image = data->protectionStateImages[std::min(k, n - 1)];
    }
    if (data)
        Creator::InstantiateAnimTemplate(data->hitAnimTemplate, object.Parent(), object.GetPosition(),
                                         SortingOrder::MainExplode, true, nullptr);
    if (data) Creator::PlaySound(data->privateClip);
    if (object.Protection() > 0) return ObjectSteps::Complete(completeCallBack);

    object.SetToFront(true);
    std::weak_ptr<T> weak = std::static_pointer_cast<T>(object.shared_from_this());
    auto seq = std::make_shared<TweenSeq>();
    object.hitDestroySeq = seq;
    seq->Add(ObjectSteps::Wait(weak, 0.05f));
    seq->Add([weak, completeCallBack = std::move(completeCallBack)](Action k) {
        auto self = LockAlive(weak);
        if (!self) return;
        self->TargetCollectEvent.Raise(self->GetID());
        if (self->OData) Creator::PlaySound(self->OData->privateClip);
        ObjectSteps::Complete(completeCallBack);
        k();
        self->Destroy();
    });
    seq->Start();
}

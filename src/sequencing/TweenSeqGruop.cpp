#include "sequencing/TweenSeqGruop.h"

void TweenSeqGruop::Add(std::shared_ptr<TweenSeq> tS) {
    if (tS) tSqL.push_back(std::move(tS));
}

void TweenSeqGruop::OnComplete(TweenCallback callBack) {
    complCallBack = std::move(callBack);
}

void TweenSeqGruop::Start() {
    if (tSqL.empty()) return;
    // Each member holds the next one only, so the members form no cycle among themselves.
    for (size_t i = 0; i + 1 < tSqL.size(); ++i)
        tSqL[i]->OnComplete([next = tSqL[i + 1]] { next->Start(); });
    tSqL.back()->OnComplete(complCallBack);
    tSqL.front()->Start();
}

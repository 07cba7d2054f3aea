#include "board/objects/BombObject.h"

#include "board/GridCell.h"

void BombObject::PlayExplodeAnimation(GridCell*, float, Action completeCallBack) {
    if (completeCallBack) completeCallBack();
}

CellsGroup BombObject::GetExplodeArea(GridCell*) const {
    return {};
}

CellsGroup BombObject::DirectionArea(GridCell* gCell) const {
    CellsGroup area;
    if (!gCell) return area;
    const BombDir dir = GetBombDir();
    if ((dir == BombDir::Vertical || dir == BombDir::Radial) && gCell->GColumn)
        area.AddRange(gCell->GColumn->GetDynamicArea());
    if ((dir == BombDir::Horizontal || dir == BombDir::Radial) && gCell->GRow)
        area.AddRange(gCell->GRow->GetDynamicArea());
    return area;
}

void BombObject::ExplodeArea(GridCell*, float, bool, bool, bool, bool, bool, Action completeCallBack) {
    if (completeCallBack) completeCallBack();
}

/*
 * Builds the board of cells from a level layout and answers questions about it. Create makes the
 * node and calls Build, which adds the rows and places the layout's objects; filling, spawners,
 * fill paths and borders are separate calls that come after it. Cells holds plain pointers in row
 * order, and the row and column objects group the same cells. Snapshots are taken and loaded in
 * that same order. The grid in use is reachable through the static instance, which Build sets and
 * destruction clears.
 */
#include "board/MatchGrid.h"

#include "board/BoardObjectsSet.h"
#include "board/CollectionExt.h"
#include "board/GridCell.h"
#include "board/LevelConstructSet.h"
#include "board/PathFinder.h"
#include "board/SpawnController.h"
#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/UnderlayObject.h"
#include "platform/Log.h"

#include <algorithm>

std::shared_ptr<MatchGrid> MatchGrid::Create(const LevelConstructSet& lcSet, const BoardObjectsSet& goSet,
                                             Node* parent, int sortingOrder, GameMode gMode, Vec2 cellSize) {
    auto grid = Node::Create<MatchGrid>(parent, lcSet, goSet, parent, sortingOrder, gMode, cellSize);
    grid->Build();
    return grid;
}

// Only stores its arguments: the layout and the catalogue are kept as pointers, so both must
// outlive the grid. The cells are made later, in Build.
MatchGrid::MatchGrid(const LevelConstructSet& lcSet, const BoardObjectsSet& goSet, Node* parent,
                     int sortingOrder, GameMode gMode, Vec2 cellSize)
    : Node("MatchGrid"), goSet(&goSet), lcSet(&lcSet), parent(parent), sortingOrder(sortingOrder),
      gMode(gMode), cellSize(cellSize) {}

MatchGrid::~MatchGrid() {
    // Cleared only if it still points here: a newer grid may have taken the instance in its Build,
    // and destroying the old one must not remove it.
    if (instance == this) instance = nullptr;
}

void MatchGrid::Build() {
    instance = this;
    Log::Info("new grid ");
    vertSize = std::max(0, lcSet->VertSize());
    horSize = std::max(0, lcSet->HorSize());
    const float scale = lcSet->Scale();
    if (parent) parent->localScale = {scale, scale, scale};

    yStep = lcSet->DistY() + cellSize.y;
    xStep = lcSet->DistX() + cellSize.x;
    // Centres the board on its origin. With 8 rows and a step of 1, the rows run from 3.5 down to
    // -3.5; cOffset does the same for columns, starting at 1 * (1 - 8) * 0.5 = -3.5.
    yStart = yStep * static_cast<float>(vertSize - 1) * 0.5f;
    cOffset = xStep * static_cast<float>(1 - horSize) * 0.5f;
    yOffset = 0;
    for (int r = 0; r < vertSize; ++r)
        AddRow();

    for (const auto* list : {&lcSet->disabledCells, &lcSet->blockedCells, &lcSet->featuredCells,
                             &lcSet->fallingCells, &lcSet->overlayCells, &lcSet->underlayCells})
        for (const CellData& d : *list)
            if (ok(d.Row(), d.Column())) (*this)(d.Row(), d.Column())->SetObject(d.ID());
    Log::Info("create cells: " + std::to_string(Cells.size()));

    // The first two cells are neighbours in the top row, so this is the column pitch as placed in
    // the scene. In a grid one column wide the second cell lies in the next row, and it is the row
    // pitch.
    if (Cells.size() >= 2) MaxDragDistance = (Cells[1]->GetPosition() - Cells[0]->GetPosition()).Magnitude();
}

// Adds one row below the existing ones, then rebuilds all columns and sets up every cell again,
// including those of earlier rows.
void MatchGrid::AddRow() {
    const int r = static_cast<int>(Rows.size());
    auto row = std::make_unique<::Row<GridCell>>(horSize);
    for (int c = 0; c < horSize; ++c) {
        auto cell = Node::Create<GridCell>(this);
        cell->grid = this;
        // Rows and columns counted together give a chequered pattern: (0, 0) is even, (0, 1) and
        // (1, 0) are odd.
        cell->image = (r + c) % 2 == 0 ? goSet->gridCellEven : goSet->gridCellOdd;
        cell->size = cellSize;
        cell->collider = Node::BoxCollider{cellSize, {}};
        cell->localPosition = {cOffset + xStep * static_cast<float>(c), yStart + yStep * yOffset, 0};
        cell->localScale = {1, 1, 1};
        Cells.push_back(cell.get());
        row->Set(c, cell.get());
    }
    Rows.push_back(std::move(row));

    // A column has a fixed length, so a longer one must replace it. The old column objects are
    // destroyed here, which is why the loop below runs Init on every cell: earlier cells would
    // otherwise keep pointers to them.
    Columns.clear();
    for (int c = 0; c < horSize; ++c) {
        auto column = std::make_unique<::Column<GridCell>>(static_cast<int>(Rows.size()));
        for (int k = 0; k < static_cast<int>(Rows.size()); ++k)
            column->Set(k, (*Rows[k])[c]);
        Columns.push_back(std::move(column));
    }
    for (int k = 0; k < static_cast<int>(Rows.size()); ++k) {
        for (int c = 0; c < horSize; ++c) {
            GridCell* cell = (*Rows[k])[c];
            cell->Init(k, c, Columns[c].get(), Rows[k].get(), gMode);
            cell->SetName(cell->ToString());
        }
    }
    // The next row lies one step lower. In the 8-row example the third row has yOffset -2 and so
    // sits at 3.5 - 2 = 1.5.
    yOffset -= 1;
}

// Gives null outside the grid, so callers may ask for neighbours beyond the edge without testing
// first, as RemoveMatches and GetWave do.
GridCell* MatchGrid::operator()(int row, int column) const {
    return ok(row, column) ? (*Rows[row])[column] : nullptr;
}

::Row<GridCell>* MatchGrid::GetRow(int row) const {
    return row >= 0 && row < static_cast<int>(Rows.size()) ? Rows[row].get() : nullptr;
}

::Column<GridCell>* MatchGrid::GetColumn(int column) const {
    return column >= 0 && column < static_cast<int>(Columns.size()) ? Columns[column].get() : nullptr;
}

bool MatchGrid::NoPhys() const {
    return std::none_of(Cells.begin(), Cells.end(), [](const GridCell* c) { return c->PhysStep; });
}

namespace {
// One test shared by the listing and the yes-or-no query, so the two cannot disagree. The fill
// path is asked for only when withPath is set.
bool IsFreeCell(const GridCell& c, bool withPath) {
    return c.IsDynamicFree() && !c.Blocked() && !c.IsDisabled && (!withPath || c.HaveFillPath());
}
} // namespace

std::vector<GridCell*> MatchGrid::GetFreeCells(bool withPath) const {
    std::vector<GridCell*> out;
    GetFreeCells(withPath, out);
    return out;
}

void MatchGrid::GetFreeCells(bool withPath, std::vector<GridCell*>& out) const {
    // Clearing keeps the vector's capacity, so a caller that passes the same one again avoids a
    // new allocation.
    out.clear();
    for (GridCell* c : Cells)
        if (IsFreeCell(*c, withPath)) out.push_back(c);
}

bool MatchGrid::HasFreeCells(bool withPath) const {
    return std::any_of(Cells.begin(), Cells.end(),
                       [withPath](const GridCell* c) { return IsFreeCell(*c, withPath); });
}

std::vector<GridCell*> MatchGrid::GetAllByID(int id) const {
    std::vector<GridCell*> out;
    for (GridCell* c : Cells)
        if (c->HaveObjectWithID(id)) out.push_back(c);
    return out;
}

// Shuffles all pieces without overlay or underlay and keeps the first ones. The result is shorter
// than count when there are fewer candidates, and empty for a count of 0 or less.
std::vector<GridCell*> MatchGrid::GetRandomMatch(int count) const {
    std::vector<GridCell*> candidates;
    for (GridCell* c : Cells)
        if (c->Match() && !c->Overlay() && !c->Underlay()) candidates.push_back(c);
    CollectionExt::Shuffle(candidates);
    candidates.resize(std::min<size_t>(candidates.size(), static_cast<size_t>(std::max(0, count))));
    return candidates;
}

// The first fitting bomb in row order, or null. A bomb on a cell with a piece counts only if that
// piece can be matched.
GridCell* MatchGrid::GetBomb() const {
    for (GridCell* c : Cells)
        if (c->HasBomb() && (!c->Match() || c->IsMatchable())) return c;
    return nullptr;
}

// One entry per column, in column order, so the index of an entry is its column.
std::vector<GridCell*> MatchGrid::GetBottomDynCells() const {
    std::vector<GridCell*> out;
    for (const auto& column : Columns)
        out.push_back(column->GetBottomDynamic());
    return out;
}

namespace {
// The ids a spawn controller offers; without one, the catalogue's piece kinds.
std::vector<int> OfferedIds(const BoardObjectsSet& set, const std::vector<int>& exclude) {
    if (auto* controller = SpawnController::Instance()) return controller->GetIDs(exclude);
    std::vector<int> ids;
    for (const auto& m : set.MatchObjects())
        if (std::find(exclude.begin(), exclude.end(), m.ID()) == exclude.end()) ids.push_back(m.ID());
    return ids;
}

// Gives -1 when the catalogue has no kind to offer; FillGrid then leaves the cell empty.
int NextFillId(const BoardObjectsSet& set) {
    if (auto* controller = SpawnController::Instance()) return controller->GetID();
    auto kinds = set.GetMainRandomObjects(1);
    return kinds.empty() ? -1 : kinds[0]->ID();
}
} // namespace

void MatchGrid::FillGrid(bool noMatches) {
    Log::Info(std::string("fill grid, remove matches: ") + (noMatches ? "True" : "False"));
    for (GridCell* c : Cells) {
        if (c->Blocked() || c->IsDisabled || !c->IsDynamicFree()) continue;
        const int id = NextFillId(*goSet);
        if (id != -1) c->SetObject(id);
    }
    if (noMatches) RemoveMatches();
}

// Breaks up lines of three by replacing their last piece. The scan goes left to right and top to
// bottom and looks only left and up, so cells already passed are not changed again.
void MatchGrid::RemoveMatches() {
    auto uniform = [](const GridCell* a, const GridCell* b, const GridCell* c) {
        if (!a || !b || !c || !a->Match() || !b->Match() || !c->Match()) return false;
        const int id = a->Match()->GetID();
        return b->Match()->GetID() == id && c->Match()->GetID() == id;
    };
    auto* controller = SpawnController::Instance();
    for (int r = 0; r < vertSize; ++r) {
        for (int c = 0; c < horSize; ++c) {
            GridCell* cell = (*this)(r, c);
            if (cell->Blocked() || cell->IsDisabled) continue;
            GridCell* up = (*this)(r - 1, c);
            GridCell* left = (*this)(r, c - 1);
            // At the edge the missing cells are null and uniform gives false, so the first two
            // columns and rows need no special case.
            if (!uniform(cell, left, (*this)(r, c - 2)) && !uniform(cell, up, (*this)(r - 2, c))) continue;
            // Leaving out the kinds above and to the left is enough: the new piece differs from
            // both, so it cannot finish a line with either. In a row 5, 5, 5 the third piece gets
            // any offered kind except 5 and the one above it.
            std::vector<int> exclude;
            if (up && up->Match()) exclude.push_back(up->Match()->GetID());
            if (left && left->Match()) exclude.push_back(left->Match()->GetID());
            const std::vector<int> ids = OfferedIds(*goSet, exclude);
            // Nothing left to choose from: the line stays rather than being replaced by itself.
            if (ids.empty()) continue;
            // The controller gets the replaced id back before the new piece is set; the id has to
            // be read now, while the old piece is still on the cell.
            if (controller) controller->Return(cell->Match()->GetID());
            cell->SetObject(CollectionExt::GetRandomPos(ids));
        }
    }
}

std::vector<GridCellState> MatchGrid::GetState() const {
    std::vector<GridCellState> states;
    states.reserve(Cells.size());
    for (const GridCell* c : Cells)
        states.emplace_back(*c);
    return states;
}

// Refuses a missing list or one of another size before any cell is touched, so a failed load
// leaves the board as it was. Each snapshot finds its cell by its own row and column, not by its
// place in the list.
bool MatchGrid::LoadState(const std::vector<GridCellState>* states) {
    if (!states || states->size() != Cells.size()) return false;
    for (const auto& s : *states)
        s.RestoreState(*this, *goSet);
    return true;
}

void MatchGrid::CalcObjects() const {
    const Node* container = parent ? parent : this;
    Log::Info("Objects count: " + std::to_string(container->FindAll<GridObject>().size()));
}

// Walks the edge of a square around the cell: top, right, bottom, left. Radius 2 around (4, 4)
// covers rows and columns 2 to 6, outer line only. Each side runs from corner to corner, so
// corners are passed to Add twice, and positions off the board are passed as null. A radius of 0
// or less gives the cell itself.
CellsGroup MatchGrid::GetWave(GridCell* cell, int radius) const {
    CellsGroup wave;
    if (!cell) return wave;
    const int r = std::max(0, radius);
    if (r == 0) {
        wave.Add(cell);
        return wave;
    }
    const int row = cell->Row, col = cell->Column;
    for (int c = col - r; c <= col + r; ++c)
        wave.Add((*this)(row - r, c));
    for (int k = row - r; k <= row + r; ++k)
        wave.Add((*this)(k, col + r));
    for (int c = col + r; c >= col - r; --c)
        wave.Add((*this)(row + r, c));
    for (int k = row + r; k >= row - r; --k)
        wave.Add((*this)(k, col - r));
    return wave;
}

// Joins the rings from radius 1 outwards, nearest first. The centre cell is not part of it, and a
// radius below 1 gives an empty group.
CellsGroup MatchGrid::GetAroundArea(GridCell* cell, int radius) const {
    CellsGroup area;
    for (int r = 1; r <= radius; ++r)
        area.AddRange(GetWave(cell, r).Cells);
    return area;
}

void MatchGrid::CreateSpawners(const Template& spawnerTemplate, SpawnerStyle style, Vec3 scale,
                               Node* container) {
    for (auto& column : Columns)
        column->CreateTopSpawner(spawnerTemplate, style, scale, container);
}

// The map is made first because each cell searches for its path in it, and it is kept as a member
// afterwards. A second call replaces it and has every cell search again.
void MatchGrid::CreateFillPaths() {
    pfMap = std::make_unique<Map>(*this);
    std::vector<::Column<GridCell>*> columns;
    for (auto& column : Columns)
        columns.push_back(column.get());
    for (GridCell* c : Cells)
        c->CreateFillPath(*pfMap, columns);
}

void MatchGrid::CreateBorders() {
    for (GridCell* c : Cells)
        c->CreateBorder();
}

// The returned callback holds the grid weakly, so it may outlive the board: once the grid is gone
// it does nothing. The handler is looked up at the time of the call, so one that is set or changed
// later is the one used.
std::function<void(int)> MatchGrid::TargetCollectForwarder() {
    std::weak_ptr<Node> weak = weak_from_this();
    return [weak](int id) {
        auto node = LockAlive(weak);
        auto* grid = static_cast<MatchGrid*>(node.get());
        if (grid && grid->TargetCollectHandler) grid->TargetCollectHandler(id);
    };
}

Action MatchGrid::ScoreCollectForwarder() {
    std::weak_ptr<Node> weak = weak_from_this();
    return [weak] {
        auto node = LockAlive(weak);
        auto* grid = static_cast<MatchGrid*>(node.get());
        if (grid && grid->ScoreCollectHandler) grid->ScoreCollectHandler();
    };
}

// The cell list holds plain pointers, so it is emptied here; after this the lookups find nothing
// instead of reaching destroyed cells.
void MatchGrid::onDestroy() {
    if (instance == this) instance = nullptr;
    Cells.clear();
    Rows.clear();
    Columns.clear();
    pfMap.reset();
}

// The row reaches the board through its first cell, and nothing happens without a whirlwind
// handler. The flag is false for a row and true for a column.
template <> void Row<GridCell>::CreateWestWind() const {
    GridCell* first = (*this)[0];
    if (first && first->grid && first->grid->CreateWhirlwind) first->grid->CreateWhirlwind(*this, false);
}

template <> void Column<GridCell>::CreateNordWind() const {
    GridCell* first = (*this)[0];
    if (first && first->grid && first->grid->CreateWhirlwind) first->grid->CreateWhirlwind(*this, true);
}

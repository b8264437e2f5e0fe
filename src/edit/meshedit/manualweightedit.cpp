/*
 * Edits the bone weights of a part's selected vertices in the model's own binding entries. The
 * list loaders build rows that point into those entries. An edit writes entry weights, notes the
 * touched entries in the edit lists, balances the rows, and lets PushHistory turn each difference
 * between weight and baseWeight into one step; a brush stroke does this last part only at its
 * commit. Rows and edit lists hold raw pointers into vectors, so appending entries calls for
 * ResetEditData and freshly loaded rows. The busy flag keeps edits from re-entering while another
 * one or a load runs. applyChanges ends the session.
 */
#include "edit/meshedit/manualweightedit.h"

#include "edit/controllers/modelcontroller.h"
#include "foundation/math/kvmath.h"
#include "foundation/math/openglmatrix.h"
#include "model/anim/animepack.h"
#include "model/clipboard/boneweightlist.h"
#include "model/clipboard/clipboard.h"
#include "model/part/part.h"
#include "model/undo/undobuffer.h"
#include "playback/mesh/meshanimator.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

using Entry = KvMeshBindInfo::VerticesParam;

int clampWeight(int w)
{
    return std::clamp(w, KvManualWeightEdit::kMinWeight, KvManualWeightEdit::kMaxWeight);
}

// Sets a flag for a scope and gives the previous value back.
class BusyScope {
public:
    // The old value is read before the flag is set. Restoring it, rather than writing false, lets
    // scopes nest: a list load started from a hook inside an edit leaves the flag set for the rest
    // of that edit.
    explicit BusyScope(KvManualWeightEdit& edit) : m_edit(edit), m_was(edit.busy())
    {
        edit.setBusy(true);
    }
    ~BusyScope() { m_edit.setBusy(m_was); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    KvManualWeightEdit& m_edit;
    bool m_was;
};

// The first entry of the vertex for the bone.
Entry* entryOf(KvMeshBindInfo& vertex, int boneId)
{
    // The result points into the binddata vector, so it holds only until that vector grows.
    for (Entry& e : vertex.binddata)
        if (e.boneIndex == boneId)
            return &e;
    return nullptr;
}

// The bone part states of the state's mesh animator that have a part, in its order.
std::vector<KvPartState*> boneStates(KvAnimeState* state)
{
    std::vector<KvPartState*> out;
    if (!state || !state->meshAnimator)
        return out;
    for (KvPartState* b : state->meshAnimator->boneStateList)
        if (b && b->part())
            out.push_back(b);
    return out;
}

// Null when the state, the part, its part state or its mesh is missing. With a null state or part,
// partState is not written, so callers set it beforehand.
KvMeshPart* meshOf(KvAnimeState* state, KvPart* part, KvPartState** partState = nullptr)
{
    if (!state || !part)
        return nullptr;
    KvPartState* ps = state->partState(part);
    if (partState)
        *partState = ps;
    return ps ? ps->meshPart : nullptr;
}

// The balancing rule over rows whose weight get() gives (none: the row takes no part) and
// set() writes. The given row keeps its value unless nothing else can take the difference.
template <class Get, class Set>
void balance(const std::vector<std::unique_ptr<KvWeightRow>>& rows, KvWeightRow* given, Get get,
             Set set)
{
    // Carries the sign of what the last pass cut off at a bound: negative when rows wanted to go
    // below 0, positive when they wanted to go above 100.
    int overflow = 0;
    // Each further pass drops the candidates that reached a bound, so the passes end; the
    // limit only guards against a fault.
    for (size_t pass = 0; pass <= rows.size() + 1; ++pass) {
        int sum = 0;
        std::vector<std::pair<KvWeightRow*, int>> candidates;
        for (const auto& r : rows) {
            const std::optional<int> w = get(r.get());
            if (!w)
                continue;
            // Inactive rows and the given row count towards the sum although they are not
            // candidates. With an inactive row at 20, the active ones share the other 80.
            sum += *w;
            if (!r->active || r.get() == given)
                continue;
            // A row already at the bound in the direction still needed can't take any more, so
            // only the others share the rest.
            if (overflow < 0 && *w <= KvManualWeightEdit::kMinWeight)
                continue;
            if (overflow > 0 && *w >= KvManualWeightEdit::kMaxWeight)
                continue;
            candidates.emplace_back(r.get(), *w);
        }
        // With no one left to share, the given row gives up its own value. Set to 70 beside a
        // single inactive row at 10, the sum is 80 and the given row becomes 90. Without a given
        // row the sum stays as it is.
        if (candidates.empty()) {
            if (given)
                if (const std::optional<int> w = get(given))
                    set(given, clampWeight(*w + 100 - sum));
            return;
        }
        if (sum == 100)
            return;
        const int n = static_cast<int>(candidates.size());
        // Division truncates towards zero, so share and remainder both carry the sign of the
        // difference. A sum of 105 over two candidates gives share -2 and remainder -1: the first
        // one loses 3, the second 2.
        const int share = (100 - sum) / n;
        int remainder = (100 - sum) % n;
        int step = remainder > 0 ? 1 : remainder < 0 ? -1 : 0;
        // Above 100 as well as below: ascending weight, then ascending bone id.
        std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first->boneId < b.first->boneId;
        });
        // Starts anew for this pass. Example: the given row is 95 and the others are 5 and 30, sum
        // 130, share -15. The 5 would become -10 and is held at 0, the 30 becomes 15, and overflow
        // is -10. The next pass sees 110 and takes the last 10 from the 15, leaving 95, 0 and 5.
        overflow = 0;
        for (const auto& [r, w] : candidates) {
            const int e = w + share + step;
            if (e < KvManualWeightEdit::kMinWeight)
                overflow += e - KvManualWeightEdit::kMinWeight;
            else if (e > KvManualWeightEdit::kMaxWeight)
                overflow += e - KvManualWeightEdit::kMaxWeight;
            set(r, clampWeight(e));
            // The remainder is handed out one unit at a time from the front of the sorted list.
            // Its size is below the number of candidates, so it runs out within this loop.
            if (step != 0) {
                remainder -= step;
                if (remainder == 0)
                    step = 0;
            }
        }
        // Nothing was cut off, so the whole difference has been placed and the sum is 100.
        if (overflow == 0)
            return;
    }
}

} // namespace

// ---- rows

KvWeightRow* KvManualWeightEdit::row(int i) const
{
    // Null for an index outside the list, so a caller can pass a view's "no row" index straight
    // in.
    return i >= 0 && i < static_cast<int>(m_rows.size()) ? m_rows[size_t(i)].get() : nullptr;
}

KvWeightRow* KvManualWeightEdit::findRow(int boneId) const
{
    for (const auto& r : m_rows)
        if (r->boneId == boneId)
            return r.get();
    return nullptr;
}

// Compares addresses, not bone ids; null or a row from an earlier load gives -1.
int KvManualWeightEdit::rowIndex(const KvWeightRow* row) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row)
            return static_cast<int>(i);
    return -1;
}

void KvManualWeightEdit::clearRows()
{
    // m_current points at a row owned by this list, so both have to go together.
    m_rows.clear();
    m_current = nullptr;
}

// An unchanged value returns before the main entry is touched. The weight is clamped first, so 130
// on a row at 100 counts as unchanged. Nothing is recorded here: callers follow with recordMain so
// that PushHistory finds the entry.
void KvManualWeightEdit::SetWeightNow(KvWeightRow* row, int weight)
{
    weight = clampWeight(weight);
    if (weight == row->weight)
        return;
    row->weight = weight;
    if (row->main)
        row->main->weight = weight;
}

// Compares the further entries with the row's own weight. Weights 40 and 40 give 1, 0 and 0 give
// 0, 40 and 30 give 2. UpdateBoneList derives the active flag from the result, so a bone that is 0
// on all selected vertices starts inactive.
void KvManualWeightEdit::UpdateCircle(KvWeightRow* row)
{
    const int w = row->weight;
    for (const Entry* e : row->further)
        if (e && e->weight != w) {
            row->circleType = 2;
            return;
        }
    row->circleType = w != 0 ? 1 : 0;
}

// Needed after code that writes entries directly, such as painting and SmoothBindData, because a
// row keeps its own copy of the weight.
void KvManualWeightEdit::rowsFromMain()
{
    for (const auto& r : m_rows)
        if (r->main)
            SetWeightNow(r.get(), r->main->weight);
}

// ---- marks

void KvManualWeightEdit::markBind(KvMeshBind* bind)
{
    if (bind->editMark)
        return;
    // The vertex marks are cleared along with the first marking, so that markVertex takes new
    // start values for this session. For the same reason a binding must be marked before its
    // vertices; the other way round would lose their marks.
    bind->editMark = true;
    for (KvMeshBindInfo& v : bind->meshVerticesBindArray)
        v.editMark = false;
    m_editBinds.push_back(bind);
}

// Takes the start and base values once per session. A second call returns early, as taking them
// again would make edited weights look like the original ones.
void KvManualWeightEdit::markVertex(KvMeshBindInfo* vertex)
{
    if (vertex->editMark)
        return;
    vertex->editMark = true;
    for (Entry& e : vertex->binddata) {
        e.editMark = false;
        e.startWeight = e.weight;
        e.baseWeight = e.weight;
    }
    m_editVertices.push_back(vertex);
}

// The mark keeps an entry from being listed twice, which would store it twice in one history step.
// Null is allowed, so rows may pass a missing entry.
void KvManualWeightEdit::PushEditVertexParam(Entry* entry)
{
    if (!entry || entry->editMark)
        return;
    entry->editMark = true;
    m_editEntries.push_back(entry);
}

void KvManualWeightEdit::recordFurther(KvWeightRow* row)
{
    for (Entry* e : row->further)
        PushEditVertexParam(e);
}

// Rebuilds the vertex and entry lists from the marks, which sit in the records themselves and move
// along with them when a vector reallocates. The old pointers are dropped without being read; only
// the binding pointers are kept, after a check that they are alive.
void KvManualWeightEdit::ResetEditData()
{
    const std::vector<KvMeshBind*> binds = std::move(m_editBinds);
    m_editBinds.clear();
    m_editVertices.clear();
    m_editEntries.clear();
    for (KvMeshBind* bind : binds) {
        // A binding whose part went is gone with it.
        if (!KvAtom::isAlive(bind) || !bind->editMark)
            continue;
        m_editBinds.push_back(bind);
        for (KvMeshBindInfo& v : bind->meshVerticesBindArray) {
            if (!v.editMark)
                continue;
            m_editVertices.push_back(&v);
            for (Entry& e : v.binddata)
                if (e.editMark)
                    m_editEntries.push_back(&e);
        }
    }
}

// ---- loading

void KvManualWeightEdit::UpdateBindData(KvAnimeState* state, KvPart* part)
{
    KvPartState* ps = nullptr;
    KvMeshPart* mesh = meshOf(state, part, &ps);
    if (!mesh)
        return;
    // The bindable list and the transformed mesh are worked out at the first missing entry only,
    // so a part that already has all its entries costs just the search.
    const std::vector<KvPartState*> bones = boneStates(state);
    std::vector<KvPartState*> bindable;
    bool bindableKnown = false;
    bool transformed = false;
    bool appended = false;
    KvMeshBind& bind = part->meshBind;
    for (size_t v = 0; v < bind.meshVerticesBindArray.size(); ++v) {
        KvMeshBindInfo& vertex = bind.meshVerticesBindArray[v];
        for (KvPartState* b : bones) {
            const int id = b->part()->boneIndex;
            if (entryOf(vertex, id))
                continue;
            if (!bindableKnown) {
                state->meshAnimator->getBindableBoneList(ps, bindable);
                bindableKnown = true;
            }
            if (std::find(bindable.begin(), bindable.end(), b) == bindable.end())
                continue;
            if (!transformed) {
                mesh->updateTransformMesh();
                transformed = true;
            }
            Entry e;
            e.vindex = 0;
            e.weight = 0;
            e.boneName = b->part()->name();
            e.boneIndex = id;
            if (v < mesh->worldVertices.size()) {
                // The offset is the vertex position in the bone's own space: the inverse of the
                // bone's world matrix applied to the world vertex, with z set to 0. A vertex
                // without a world position keeps the default offset.
                KvOpenGLMatrix inverse;
                inverse.pushMatrix(b->worldMatrix);
                inverse.inverseMatrix();
                KvVector3 local;
                inverse.TransformVector3(mesh->worldVertices[v], local);
                e.offset = KvVector3(local.x, local.y, 0);
            }
            vertex.binddata.push_back(e);
            // boneCount mirrors the size of binddata and has to be updated with each append.
            vertex.boneCount = static_cast<int32_t>(vertex.binddata.size());
            appended = true;
        }
    }
    // Appending may have moved the entries the edit lists point to.
    if (appended)
        ResetEditData();
}

void KvManualWeightEdit::UpdateBoneList(KvAnimeState* state, KvPart* part)
{
    BusyScope busy(*this);
    // The rows are about to be destroyed, so the current one is remembered by its bone id and
    // looked up again after the load.
    const int currentBone = m_current ? m_current->boneId : -1;
    clearRows();
    m_allActive = false;
    if (part && state) {
        // Must come before any row is built, since it may append entries and move the ones a row
        // would point to.
        UpdateBindData(state, part);
        KvMeshBind* bind = &part->meshBind;
        markBind(bind);
        const std::vector<KvPartState*> bones = boneStates(state);
        const int count = static_cast<int>(bind->meshVerticesBindArray.size());
        for (int v : m_selection) {
            if (v < 0 || v >= count)
                continue;
            KvMeshBindInfo& vertex = bind->meshVerticesBindArray[size_t(v)];
            // Has to run before the rows read startWeight, as this is what sets it on first touch.
            markVertex(&vertex);
            for (KvPartState* b : bones) {
                Entry* e = entryOf(vertex, b->part()->boneIndex);
                if (!e)
                    continue;
                // The first selected vertex with an entry for the bone makes the row and becomes
                // main; later ones only add to further. This leaves one row per bone id.
                if (KvWeightRow* r = findRow(e->boneIndex)) {
                    r->further.push_back(e);
                    continue;
                }
                auto r = std::make_unique<KvWeightRow>();
                r->main = e;
                r->boneId = e->boneIndex;
                r->colour = b->part()->colorLabel;
                r->active = true;
                r->boneName = b->part()->name();
                r->weight = clampWeight(e->weight);
                r->previous = e->startWeight;
                m_rows.push_back(std::move(r));
            }
        }
        m_allActive = true;
        for (const auto& r : m_rows) {
            UpdateCircle(r.get());
            // Activity has to be settled before the balancing below, which changes active rows
            // only.
            r->active = r->circleType != 0;
            m_allActive = m_allActive && r->active;
        }
    }
    m_current = currentBone >= 0 ? findRow(currentBone) : nullptr;
    m_boneOnly = false;
    sortRows();
    // Balancing on load writes to the entries but makes no history step. Active weights of 50 and
    // 30 become 60 and 40 while baseWeight stays 50 and 30, so the difference goes into the next
    // step that is pushed.
    NormalizeWeightNow(nullptr);
    NormalizeSubWeightNow(nullptr);
}

// Lists the bones of one vertex without marking or balancing it, so existing weights stay as they
// are. All rows remain active and further stays empty.
void KvManualWeightEdit::UpdateBoneOnlyList(KvAnimeState* state, KvPart* part, int vertex)
{
    BusyScope busy(*this);
    const int currentBone = m_current ? m_current->boneId : -1;
    clearRows();
    if (part && state) {
        UpdateBindData(state, part);
        KvMeshBind& bind = part->meshBind;
        if (vertex >= 0 && vertex < static_cast<int>(bind.meshVerticesBindArray.size())) {
            KvMeshBindInfo& info = bind.meshVerticesBindArray[size_t(vertex)];
            for (KvPartState* b : boneStates(state)) {
                Entry* e = entryOf(info, b->part()->boneIndex);
                if (!e)
                    continue;
                auto r = std::make_unique<KvWeightRow>();
                r->main = e;
                r->boneId = e->boneIndex;
                r->colour = b->part()->colorLabel;
                r->boneName = b->part()->name();
                r->weight = clampWeight(e->weight);
                r->previous = e->startWeight;
                m_rows.push_back(std::move(r));
            }
        }
    }
    m_current = currentBone >= 0 ? findRow(currentBone) : nullptr;
    // Set before sorting, because the comparison reads it and ignores the weight columns in this
    // mode.
    m_boneOnly = true;
    m_allActive = true;
    sortRows();
}

// ---- balancing

void KvManualWeightEdit::NormalizeWeightNow(KvWeightRow* given)
{
    // Balances the first selected vertex through the rows' control values. Each row gives a
    // weight, so inactive ones count in the sum. Setting a row also writes and records its main
    // entry.
    balance(
        m_rows, given, [](KvWeightRow* r) { return std::optional<int>(r->weight); },
        [this](KvWeightRow* r, int w) {
            SetWeightNow(r, w);
            recordMain(r);
        });
}

// The same rule for a single painted vertex, working on its entries and leaving the rows' own
// values alone. A bone with a missing or null entry takes no part.
void KvManualWeightEdit::NormalizeWeightNow(KvWeightRow* given, std::map<int, Entry*>& entries)
{
    auto entryFor = [&entries](KvWeightRow* r) -> Entry* {
        const auto it = entries.find(r->boneId);
        return it == entries.end() ? nullptr : it->second;
    };
    balance(
        m_rows, given,
        [&](KvWeightRow* r) {
            const Entry* e = entryFor(r);
            return e ? std::optional<int>(e->weight) : std::nullopt;
        },
        [&](KvWeightRow* r, int w) {
            // Never null here: balance() sets only rows for which the getter gave a value.
            Entry* e = entryFor(r);
            e->weight = w;
            PushEditVertexParam(e);
        });
}

// Balances the other selected vertices one at a time: pass k takes the k-th further entry of each
// row as one vertex. It ends at the first k that some row doesn't have, so the rows' lists are
// expected to line up by vertex.
void KvManualWeightEdit::NormalizeSubWeightNow(KvWeightRow* given)
{
    // With no rows the loop below would never meet its return and would not end.
    if (m_rows.empty())
        return;
    for (size_t k = 0;; ++k) {
        for (const auto& r : m_rows)
            if (r->further.size() < k + 1)
                return;
        balance(
            m_rows, given,
            [k](KvWeightRow* r) {
                const Entry* e = r->further[k];
                return std::optional<int>(e ? e->weight : 0);
            },
            [this, k](KvWeightRow* r, int w) {
                if (Entry* e = r->further[k])
                    e->weight = w;
                recordFurther(r);
            });
    }
}

// ---- edits

void KvManualWeightEdit::OnChangeWeightNow(KvWeightRow* row)
{
    // Setting control values during a load or another edit can lead back here; the flag stops that
    // from starting a second edit.
    if (m_busy || !row)
        return;
    BusyScope busy(*this);
    recordMain(row);
    // The other selected vertices take the same weight, then each is balanced by itself, since
    // their remaining bones may differ.
    for (Entry* e : row->further)
        if (e)
            e->weight = row->weight;
    recordFurther(row);
    // The row is passed as given, so the typed value stands and the other active rows absorb the
    // difference. Typing 70 over 50 beside 30 and 20 leaves 70, 20 and 10.
    NormalizeWeightNow(row);
    NormalizeSubWeightNow(row);
    PushHistory();
}

void KvManualWeightEdit::typeWeight(KvWeightRow* row, int weight)
{
    if (!row)
        return;
    // Written straight to the main entry rather than through SetWeightNow, which would skip the
    // entry if the row already showed this value.
    row->weight = clampWeight(weight);
    if (row->main)
        row->main->weight = row->weight;
    OnChangeWeightNow(row);
}

void KvManualWeightEdit::AddWeight(int boneId, int amount, std::map<int, Entry*>& entries)
{
    KvWeightRow* r = findRow(boneId);
    if (!r || !r->active)
        return;
    Entry* e = entries[boneId];
    if (!e)
        return;
    // Counts from the base weight, not the present one, so repeated brush steps in one stroke
    // don't pile up. With base 40, amounts of 25 and later 50 give 65 and then 90.
    e->weight = clampWeight(e->baseWeight + amount);
    PushEditVertexParam(e);
    NormalizeWeightNow(r, entries);
}

void KvManualWeightEdit::OnWeightPaint(KvAnimeState* state, KvPart* part,
                                       const KvVector2& position, float zoom, const Brush& brush)
{
    if (m_busy)
        return;
    BusyScope busy(*this);
    KvMeshPart* mesh = meshOf(state, part);
    if (!mesh || !m_current || zoom == 0)
        return;
    // The radius is in screen pixels and the vertices are in world units, so zoom is divided out;
    // this is why a zoom of 0 is turned away above.
    const float r = brush.radius / zoom;
    std::vector<int> inside;
    mesh->getInsideVertices(position.x - r, position.y - r, position.x + r, position.y + r, inside);
    KvMeshBind* bind = &part->meshBind;
    const int count = static_cast<int>(bind->meshVerticesBindArray.size());
    const int boneId = m_current->boneId;
    for (int i : inside) {
        const KvVector3& p = mesh->worldVertices[size_t(i)];
        const float dx = p.x - position.x, dy = p.y - position.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The query returns a square; this cuts it down to the circle.
        if (d > r)
            continue;
        // The strongest closeness this stroke has reached at the vertex, 0 at first. h runs from 1
        // at the centre to 0 at the rim, and a weaker pass is skipped, so moving the brush away
        // doesn't undo its effect.
        float& factor = m_strokeFactors[i];
        const float h = 1 - d / r;
        if (factor > h)
            continue;
        const double falloff = KvMath::BrushFalloff(h, brush.hardness, brush.strength);
        const int v = KvMath::Ceil(static_cast<float>(kMaxWeight * falloff));
        markBind(bind);
        if (i < 0 || i >= count)
            continue;
        KvMeshBindInfo& vertex = bind->meshVerticesBindArray[size_t(i)];
        markVertex(&vertex);
        std::map<int, Entry*> entries;
        for (const auto& row : m_rows)
            if (!entries.count(row->boneId))
                entries[row->boneId] = entryOf(vertex, row->boneId);
        // Paint wins if both flags are set. With neither, the weights stay.
        if (brush.paint)
            AddWeight(boneId, v, entries);
        else if (brush.erase)
            AddWeight(boneId, -v, entries);
        m_strokeDirty = true;
        factor = h;
    }
    rowsFromMain();
    notify(onUpdateView);
}

// Turns the whole stroke into one history step. Clearing the factors lets the next stroke act on
// the vertices afresh, counting from the base weights that PushHistory moves forward.
void KvManualWeightEdit::OnWeightPaintCommit()
{
    if (!m_strokeDirty)
        return;
    m_strokeDirty = false;
    m_strokeFactors.clear();
    PushHistory();
}

// Shares 100 among the active bones of each selected vertex in proportion to CalcBindDistance. It
// records no entries itself; zeroAndBalance has done so before the call.
void KvManualWeightEdit::SmoothBindData(KvAnimeState* state, KvPart* part)
{
    KvMeshPart* mesh = meshOf(state, part);
    if (!part)
        return;
    KvMeshBind& bind = part->meshBind;
    const int count = static_cast<int>(bind.meshVerticesBindArray.size());
    const std::vector<KvPartState*> bones = boneStates(state);
    std::map<int, std::vector<std::pair<Entry*, float>>> raws;
    bool transformed = false;
    for (int v : m_selection) {
        if (v < 0 || v >= count)
            continue;
        for (KvPartState* b : bones) {
            const KvWeightRow* r = findRow(b->part()->boneIndex);
            if (!r || !r->active)
                continue;
            Entry* e = entryOf(bind.meshVerticesBindArray[size_t(v)], r->boneId);
            if (!e || !mesh)
                continue;
            if (!transformed) {
                mesh->updateTransformMesh();
                transformed = true;
            }
            const KvVector3 world =
                size_t(v) < mesh->worldVertices.size() ? mesh->worldVertices[size_t(v)] : KvVector3();
            raws[v].emplace_back(e, mesh->CalcBindDistance(world, b));
        }
    }
    for (auto& [v, list] : raws) {
        float sum = 0;
        for (const auto& item : list)
            sum += item.second;
        // Without a distance weight there is nothing to share by: the vertex stays.
        if (!(sum > 0))
            continue;
        int total = 0;
        Entry* greatest = nullptr;
        for (auto& [e, raw] : list) {
            // Rounded to the nearest whole number, so the total can miss 100. Three equal shares
            // give 33 each, and the first, being the greatest so far, takes the missing 1 and
            // becomes 34.
            e->weight = static_cast<int>(raw / sum * 100 + 0.5f);
            total += e->weight;
            if (!greatest || e->weight > greatest->weight)
                greatest = e;
        }
        if (total != 100 && greatest)
            greatest->weight += 100 - total;
    }
    rowsFromMain();
}

namespace {

bool anyActive(const std::vector<std::unique_ptr<KvWeightRow>>& rows)
{
    for (const auto& r : rows)
        if (r->active)
            return true;
    return false;
}

} // namespace

void KvManualWeightEdit::zeroAndBalance(KvAnimeState* state, KvPart* part, bool byDistance)
{
    // With no active row there would be nothing to fill up again after the zeroing, and all
    // weights would stay at 0.
    if (m_busy || !anyActive(m_rows))
        return;
    BusyScope busy(*this);
    // Inactive rows are zeroed too, so the active ones end up sharing the full 100.
    for (const auto& r : m_rows) {
        SetWeightNow(r.get(), 0);
        recordMain(r.get());
        for (Entry* e : r->further)
            if (e)
                e->weight = 0;
        recordFurther(r.get());
    }
    if (byDistance)
        SmoothBindData(state, part);
    // After a distance share the sums are already 100 and this changes nothing. Vertices it left
    // at 0, and all of them in average(), are shared evenly: three active rows get 34, 33 and 33,
    // the lowest bone id taking the extra 1.
    NormalizeWeightNow(nullptr);
    NormalizeSubWeightNow(nullptr);
    PushHistory();
}

void KvManualWeightEdit::recalculate(KvAnimeState* state, KvPart* part)
{
    zeroAndBalance(state, part, true);
}

void KvManualWeightEdit::average() { zeroAndBalance(nullptr, nullptr, false); }

// Goes back to the weights from the start of the session, not by one step. It is pushed as a step
// of its own, so it can be undone. Start weights that don't add up to 100 are balanced afterwards.
void KvManualWeightEdit::reset()
{
    if (m_busy)
        return;
    BusyScope busy(*this);
    for (const auto& r : m_rows) {
        SetWeightNow(r.get(), r->previous);
        recordMain(r.get());
        for (Entry* e : r->further)
            if (e)
                e->weight = e->startWeight;
        recordFurther(r.get());
    }
    NormalizeWeightNow(nullptr);
    NormalizeSubWeightNow(nullptr);
    PushHistory();
}

std::vector<int> KvManualWeightEdit::copyWeights() const
{
    std::vector<int> out;
    for (const auto& r : m_rows)
        if (r->active)
            out.push_back(r->weight);
    return out;
}

// Weights go to the active rows by position, not by bone, so the sort order at copy and paste
// decides which bone gets which. With 60 and 40 over an active, an inactive and an active row, the
// first gets 60 and the third 40. Surplus weights are ignored.
void KvManualWeightEdit::pasteWeights(const std::vector<int>& weights)
{
    if (!CanPaste() || weights.empty() || m_busy)
        return;
    BusyScope busy(*this);
    size_t j = 0;
    for (const auto& r : m_rows) {
        if (j >= weights.size())
            break;
        if (!r->active)
            continue;
        SetWeightNow(r.get(), weights[j]);
        recordMain(r.get());
        for (Entry* e : r->further)
            if (e)
                e->weight = r->weight;
        recordFurther(r.get());
        ++j;
    }
    // No row is given, so pasted values may shift too: 60 and 20 on the only two active rows, with
    // the rest at 0, become 70 and 30.
    NormalizeWeightNow(nullptr);
    NormalizeSubWeightNow(nullptr);
    PushHistory();
}

void KvManualWeightEdit::Copy()
{
    if (!CanCopy() || !gClipboard)
        return;
    const std::vector<int> weights = copyWeights();
    auto* list = new KvBoneWeightList(static_cast<int32_t>(weights.size()));
    for (size_t i = 0; i < weights.size(); ++i)
        list->weights[i] = weights[i];
    gClipboard->clear();
    gClipboard->add(list);
    void* buf = nullptr;
    int len = 0;
    // After a successful Encode the buffer is released here with std::free, so it has to come from
    // malloc.
    if (gClipboard->Encode(buf, len)) {
        gClipboard->WriteSharedBuffer(buf, len);
        std::free(buf);
    }
}

void KvManualWeightEdit::Paste()
{
    if (!CanPaste() || !gClipboard || m_busy)
        return;
    // Another kind of content on the clipboard is left alone. Only the first item is used.
    if (gClipboard->isEmpty() || gClipboard->type() != KvClipboard::classHashOf<KvBoneWeightList>())
        return;
    const KvClipboard::Items items = gClipboard->get();
    if (items.empty())
        return;
    const auto* list = dynamic_cast<const KvBoneWeightList*>(items.front());
    if (!list || list->count <= 0)
        return;
    pasteWeights(std::vector<int>(list->weights.get(), list->weights.get() + list->count));
}

// ---- history

void KvManualWeightEdit::PushHistory()
{
    // Edits record entries freely, even unchanged ones; this test keeps those out of the step, and
    // an edit without effect makes no step at all.
    auto changed = [](const Entry* e) { return e->editMark && e->weight != e->baseWeight; };
    if (std::none_of(m_editEntries.begin(), m_editEntries.end(), changed))
        return;
    std::vector<HistoryEntry>& slot = m_history[size_t(m_current_)];
    slot.clear();
    for (Entry* e : m_editEntries) {
        if (!changed(e))
            continue;
        HistoryEntry h;
        // before holds the old weight in both weight and baseWeight, after holds the new one in
        // both. Undo and redo copy whole entries, so the base always matches the weight and the
        // next edit compares correctly.
        h.before = *e;
        h.before.weight = e->baseWeight;
        h.after = *e;
        h.after.baseWeight = e->weight;
        h.target = e;
        *e = h.after;
        slot.push_back(std::move(h));
    }
    // The slots form a ring in which current equal to oldest means nothing to undo. One slot
    // therefore stays out of use: the 20th step drops the first, and at most 19 can be undone.
    m_current_ = (m_current_ + 1) % kHistorySlots;
    if (m_current_ == m_oldest)
        m_oldest = (m_current_ + 1) % kHistorySlots;
    // A new step ends the redo range, so steps undone before it can't be redone.
    m_newest = m_current_;
    notify(onRefreshCommands);
    notify(onUpdateView);
    sortRows();
}

void KvManualWeightEdit::Undo()
{
    if (m_current_ == m_oldest)
        return;
    // Steps back first, because m_current_ names the next free slot and the last step lies just
    // before it. Adding the slot count keeps the value from going negative at 0.
    m_current_ = (m_current_ + kHistorySlots - 1) % kHistorySlots;
    for (const HistoryEntry& h : m_history[size_t(m_current_)])
        *h.target = h.before;
    notify(onRefreshCommands);
    // The rows hold copies of the weights, so the list has to be loaded again to show the restored
    // entries.
    notify(onReload);
    notify(onUpdateView);
}

void KvManualWeightEdit::Redo()
{
    if (m_current_ == m_newest)
        return;
    // The reverse order of Undo: the step to redo lies in the current slot, so it is applied
    // before moving on.
    for (const HistoryEntry& h : m_history[size_t(m_current_)])
        *h.target = h.after;
    m_current_ = (m_current_ + 1) % kHistorySlots;
    notify(onRefreshCommands);
    notify(onReload);
    notify(onUpdateView);
}

// ---- closing

void KvManualWeightEdit::applyChanges(KvAnimePack* pack)
{
    std::vector<std::pair<KvMeshBind*, KvMeshBind>> changes;
    for (KvMeshBind* bind : m_editBinds) {
        if (!KvAtom::isAlive(bind) || !bind->editMark)
            continue;
        bind->editMark = false;
        // The copy takes the edited weights while the live record goes back to its start. An entry
        // taken from 40 to 60 ends as 40 in the live record and 60 in the copy, so the controller
        // receives the replacement against the original state.
        KvMeshBind copy(*bind);
        bool changed = false;
        for (size_t v = 0; v < bind->meshVerticesBindArray.size(); ++v) {
            KvMeshBindInfo& live = bind->meshVerticesBindArray[v];
            if (!live.editMark)
                continue;
            KvMeshBindInfo& mine = copy.meshVerticesBindArray[v];
            live.editMark = false;
            mine.editMark = false;
            for (size_t k = 0; k < live.binddata.size(); ++k) {
                Entry& e = live.binddata[k];
                if (!e.editMark)
                    continue;
                Entry& c = mine.binddata[k];
                e.editMark = false;
                c.editMark = false;
                // Compared with the session's start, so an entry that was edited and then brought
                // back to its first weight doesn't cause a replacement.
                if (e.startWeight != e.weight) {
                    e.weight = e.baseWeight = e.startWeight;
                    c.startWeight = c.baseWeight = c.weight;
                    changed = true;
                }
            }
        }
        if (changed)
            changes.emplace_back(bind, std::move(copy));
    }
    for (KvMeshBindInfo* v : m_editVertices)
        v->editMark = false;
    for (Entry* e : m_editEntries)
        e->editMark = false;
    m_editBinds.clear();
    m_editVertices.clear();
    m_editEntries.clear();
    // The replacements go last: they may move the records the lists pointed into.
    for (auto& [bind, copy] : changes) {
        // Without a pack the edits are dropped: the live records already hold their start weights
        // again.
        if (!pack)
            continue;
        KvUndoBuffer::setGroup(true);
        gModelController.setMeshBind(pack, &copy, bind);
        KvUndoBuffer::setGroup(false);
    }
    // The rows point into records that may just have been replaced.
    clearRows();
}

// ---- order

namespace {

int keyCompare(int mode, bool boneOnly, const KvWeightRow& a, const KvWeightRow& b)
{
    switch (mode) {
    case 1:
        return a.boneName.compare(b.boneName);
    case 2:
        return b.boneName.compare(a.boneName);
    case 3:
        // A bone-only list skips the weight keys and falls back to the tie rules of sortRows.
        return boneOnly ? 0 : a.weight - b.weight;
    case 4:
        return boneOnly ? 0 : b.weight - a.weight;
    case 5:
        return boneOnly ? 0 : a.previous - b.previous;
    case 6:
        return boneOnly ? 0 : b.previous - a.previous;
    default:
        return 0;
    }
}

} // namespace

void KvManualWeightEdit::sortRows()
{
    // A mode out of range keeps the present order, while 0 sorts by the tie rules alone.
    if (m_sortMode < 0 || m_sortMode > 6)
        return;
    const int mode = m_sortMode;
    const bool boneOnly = m_boneOnly;
    // Only the owning pointers move, so m_current and other row pointers stay valid. The column's
    // key comes first; active before inactive and then the bone id just break ties, so in mode 4
    // an inactive row at 30 stands above an active one at 20.
    std::stable_sort(m_rows.begin(), m_rows.end(), [mode, boneOnly](const auto& a, const auto& b) {
        int r = keyCompare(mode, boneOnly, *a, *b);
        if (r == 0 && a->active != b->active)
            r = a->active ? -1 : 1;
        if (r == 0)
            r = a->boneId - b->boneId;
        return r < 0;
    });
}

void KvManualWeightEdit::clickColumn(int column)
{
    // By name ascending, by weight descending, by previous weight descending. A second click on
    // the same column returns to mode 0.
    static const int kModes[] = {1, 4, 6};
    if (column < 0 || column > 2)
        return;
    const int mode = kModes[column];
    m_sortMode = m_sortMode == mode ? 0 : mode;
    sortRows();
}

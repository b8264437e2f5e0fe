/*
 * Keeps the rows, times and selection of the time line in plain members. Rebuild and UpdateContent
 * both lead to layOutRows_, which has the model refresh its items, then makes one owned row for
 * each part item and an index from part to row number. The lookups read those rows, so a TKVItem
 * pointer handed out lasts only until the next layout. The active part and the tree selection are
 * held as part pointers instead, and so outlive a layout.
 */
#include "views/timeline/timelinepanelstate.h"

#include "edit/controllers/modelframecontrol.h"
#include "model/anim/animation.h"
#include "views/timeline/kvitem.h"
#include "views/timeline/modelframecontrolholder.h"

KvTimelinePanelState::KvTimelinePanelState() = default;

// Defined here, where kvitem.h is included, because destroying m_rows needs the complete TKVItem
// type.
KvTimelinePanelState::~KvTimelinePanelState() = default;

int KvTimelinePanelState::GetFrameCount() const
{
    return m_animation ? m_animation->settings.frameCount : 0;
}

void KvTimelinePanelState::SetChartCurrentTime(int frame, bool, bool) { m_current = frame; }

void KvTimelinePanelState::SetPlayArea(int start, int end)
{
    m_playStart = start;
    m_playEnd = end;
}

void KvTimelinePanelState::ClearPlayArea() { m_playStart = m_playEnd = -1; }

std::vector<KvPart*> KvTimelinePanelState::GetVisibleParts() const
{
    std::vector<KvPart*> parts;
    parts.reserve(m_rows.size());
    for (const auto& row : m_rows)
        parts.push_back(row->Part);
    return parts;
}

int KvTimelinePanelState::VisibleRowOf(const KvPart* part) const
{
    // The memo also holds misses as -1, and it starts as null with -1. This const method writes
    // it, so calls from several threads would need a lock.
    if (part == m_askedPart)
        return m_askedRow;
    const auto found = m_rowOf.find(part);
    m_askedPart = part;
    m_askedRow = found == m_rowOf.end() ? -1 : found->second;
    return m_askedRow;
}

void KvTimelinePanelState::SetActivePart(bool only, KvPart* part, KvAttributeKind kind)
{
    m_active = part;
    m_activeKind = kind;
    // Without only, the tree selection stays as it is; with only and a null part it ends up empty.
    if (only) {
        m_treeSelection.clear();
        if (part)
            m_treeSelection.push_back(part);
    }
}

bool KvTimelinePanelState::SetFrameControlSelection(const KvFrameControlSelection& selection)
{
    // In place: the rows' nodes stay for the next restore.
    if (selection.treePartSelection)
        m_treeSelection = *selection.treePartSelection;
    else
        m_treeSelection.clear();
    return true;
}

bool KvTimelinePanelState::GetFrameControlSelection(KvFrameControlSelection& selection)
{
    // The record gets its own copy, so later changes to the panel's selection do not show in it,
    // and the pointer set next aims at that copy.
    selection.treePartStore.assign(m_treeSelection.begin(), m_treeSelection.end());
    selection.treePartSelection = &selection.treePartStore;
    return true;
}

TKVItem* KvTimelinePanelState::ItemFromPart(const KvPart* part) const
{
    if (!part)
        return nullptr;
    for (const auto& row : m_rows)
        if (row->Part == part)
            return row.get();
    return nullptr;
}

void KvTimelinePanelState::EndChartTimeSync(bool flag, int frame)
{
    if (flag)
        m_current = frame;
}

void KvTimelinePanelState::Rebuild(KvAnimation* animation)
{
    m_animation = animation;
    // Parts of the former animation must not stay active or selected, so both are dropped here;
    // UpdateContent keeps them. The current time and play area carry over.
    m_active = nullptr;
    m_treeSelection.clear();
    layOutRows_();
}

void KvTimelinePanelState::UpdateContent(bool recreateTree, bool, bool)
{
    if (recreateTree)
        layOutRows_();
}

void KvTimelinePanelState::layOutRows_()
{
    m_rows.clear();
    m_rowOf.clear();
    // The memo has to go with the rows: the same part may now lie on another row, and a stale hit
    // would return its old number.
    m_askedPart = nullptr;
    m_askedRow = -1;
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    IModelFrameControl* model = holder ? holder->model.get() : nullptr;
    if (!m_animation || !model)
        return;
    // Refresh first, since the rows are read from the item list that follows.
    model->updateModel();
    if (const std::vector<MFCItem>* items = model->getItemList())
        for (const MFCItem& item : *items)
            if (item.kind == 0 && item.part) {
                // The size before push_back is the new row's index, and emplace ignores a part
                // already present: one on rows 2 and 5 stays mapped to 2.
                m_rowOf.emplace(item.part, static_cast<int>(m_rows.size()));
                m_rows.push_back(std::make_unique<TKVItem>(item.name, item.part));
            }
}

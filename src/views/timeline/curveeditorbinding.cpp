// How the curve editor follows the model: the current key list and its kind, the part list and
// the attribute tree's check marks, the visible key lists, the value range, the fits, the key
// selection by part, kind and frame, and the context kept with undo steps.

#include "views/timeline/curveeditergadget.h"

#include "views/timeline/curveeditorboxscale.h"

#include "edit/controllers/controller.h"
#include "foundation/interp/interpolation.h"
#include "foundation/math/kvmath.h"
#include "foundation/qtsupport/stringresource.h"
#include "gui/commands/gui.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <QDebug>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include "model/attr/coordunit.h"

#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The part list keeps each row's part animation here as a plain void pointer; updatePartList and
// InvalidatePartAnimes write it and animeOf reads it back. All of them must use exactly that
// pointer type, as QVariant hands out null when asked for a type it cannot convert to.
constexpr int kPartRole = Qt::UserRole;

// Kinds that have no single number to plot but are still drawn, as the rate of change from one key
// to the next. SetKeyList decides separately whether rate mode is on, since VCOL and VERT also
// depend on a project setting.
bool isRateKind(KvAttributeKind kind)
{
    return kind == KvAttributeKind::PCOL || kind == KvAttributeKind::VCOL || kind == KvAttributeKind::SHDR ||
           kind == KvAttributeKind::VERT || kind == KvAttributeKind::DEFM;
}

KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// Null for a missing row and also for a row whose pointer InvalidatePartAnimes has cleared.
// Callers treat both alike, so a cleared row can stay in the list without being drawn, made
// current or written to a context.
KvPartAnime* animeOf(const QListWidgetItem* item)
{
    return item ? static_cast<KvPartAnime*>(item->data(kPartRole).value<void*>()) : nullptr;
}

// A negative result means no row or a group row, and the tree code tells groups from attributes by
// that alone. A group row therefore has to carry a negative number: absent data would read as 0,
// which counts as a kind.
int kindOf(const QTreeWidgetItem* row) { return row ? row->data(0, Qt::UserRole).toInt() : -1; }

// Starts from a copy of the kind's ordinary record, so whatever is not overridden below stays as
// the kind defines it and the shared record itself is left untouched.
KvAttributeTraits pixelUVTraits(KvAttributeKind kind, uint32_t colour)
{
    KvAttributeTraits traits = *KvAttributeConst::get(kind);
    traits.tag = kind == KvAttributeKind::UVTX ? "UVTX" : "UVTY";
    traits.valueType = KvValueType::decimal;
    traits.step = 10;
    traits.curveStep = 10;
    traits.curveColor = colour;
    traits.minValue = -9999;
    traits.maxValue = 9999;
    return traits;
}

// Null passes, because the pointers test() looks at may rightly be empty. isAlive is asked before
// isDeleting, so an object that is already gone is not read.
bool alive(const KvAtom* atom) { return !atom || (KvAtom::isAlive(atom) && !atom->isDeleting()); }

// Returned by reference so that setSelfTestFailureHook can swap the hook in place. While it is
// null, failures show just in the result of test().
CurveEditerGadget::SelfTestFailure& selfTestFailure()
{
    static CurveEditerGadget::SelfTestFailure hook = nullptr;
    return hook;
}

}  // namespace

const KvAttributeTraits* CurveEditerGadget::traitsOf(int kind) const
{
    // m_currentKind is -1 while no list is shown, so this range check is ordinary traffic and
    // callers have to cope with null.
    if (kind < 0 || kind >= static_cast<int>(KvAttributeKind::num))
        return nullptr;
    const auto k = static_cast<KvAttributeKind>(kind);
    KvProject* project = gController.getProject();
    // The unit is read from the project at each call. SetKeyList copies the limits it gets from
    // here into m_minValue and m_maxValue, so after a change of unit those copies stay as they
    // were until it runs again.
    if ((k == KvAttributeKind::UVTX || k == KvAttributeKind::UVTY) && project &&
        project->settings().coordUnit == KvCoordUnit::pix) {
        // Pixels of the cell map: whole-image ranges and ten-pixel steps.
        static const KvAttributeTraits pixels[2] = {pixelUVTraits(KvAttributeKind::UVTX, 0xffd00000u),
                                                    pixelUVTraits(KvAttributeKind::UVTY, 0xff00d000u)};
        // The two records are built once, at the first request in pixel mode, and live as long as
        // the program, so the returned pointer can be kept like one from KvAttributeConst.
        return &pixels[k == KvAttributeKind::UVTX ? 0 : 1];
    }
    return KvAttributeConst::get(k);
}

bool CurveEditerGadget::showsAsCurve(int kind) const
{
    const KvAttributeTraits* traits = traitsOf(kind);
    if (!traits)
        return false;
    const KvValueType t = traits->valueType;
    // Rate kinds are accepted whatever their value type is, because their curve shows progress
    // between keys and not the stored value.
    return t == KvValueType::boolean || t == KvValueType::integer || t == KvValueType::decimal ||
           isRateKind(static_cast<KvAttributeKind>(kind));
}

// ---- the current key list

void CurveEditerGadget::SetKeyList(KvAttrKeyList* list)
{
    // The copies made for a drag name the list they were taken from, so a running drag is dropped
    // before the current list changes. This also happens when the same list is set again.
    FreeWorkKey();
    m_drag = Drag{};
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    m_frameCount = animation ? animation->settings.frameCount : 1;
    const bool partShown = project && project->currentPart();
    m_treeWidgetAttr->setEnabled(partShown);
    KvGUI::SetCommandEnabled("CeShowAllAttributes", partShown);
    KvGUI::SetCommandEnabled("CeHideAllAttributes", partShown);
    // A setup animation is handled like no list at all, even when a list was passed. m_lastKind is
    // left alone here, which lets UpdatePart come back to the same attribute for the next part.
    if (!list || (animation && animation->isSetup)) {
        m_pKeyList = nullptr;
        m_currentKind = -1;
        m_keySelection.clear();
        m_modifier->hide();
        m_modifier->clearTarget();
    } else {
        m_pKeyList = list;
        m_currentKind = m_lastKind = static_cast<int>(list->attrKind());
        const KvAttributeTraits* traits = traitsOf(m_currentKind);
        m_minValue = traits ? traits->minValue : 0;
        m_maxValue = traits ? traits->maxValue : 0;
        m_rateStartLabel.clear();
        m_rateEndLabel.clear();
        m_bRateMode = false;
        if (project) {
            const KvProjectSettings& settings = project->settings();
            const KvAttributeKind kind = list->attrKind();
            // VCOL and VERT run as a rate only while the project interpolates them as the setting
            // says; the other three kinds do so regardless.
            m_bRateMode = kind == KvAttributeKind::PCOL || kind == KvAttributeKind::SHDR ||
                          kind == KvAttributeKind::DEFM ||
                          (kind == KvAttributeKind::VCOL && settings.interpolateColorBlendAsVer4) ||
                          (kind == KvAttributeKind::VERT && settings.interpolateVertexOffsetAsVer4);
        }
        if (m_bRateMode) {
            m_minValue = 0;
            m_maxValue = 1;
            m_rateEnd = 1;
            m_rateStart = 0;
            m_rateEndLabel = qtliblayer::qtlStringResource::getTextsString("CE_EndPoint");
            m_rateStartLabel = qtliblayer::qtlStringResource::getTextsString("CE_StartPoint");
        }
        updatePadding();
        // A key picked before is still selected only while its list holds it.
        for (auto it = m_keySelection.begin(); it != m_keySelection.end();) {
            // The key is looked up by its own frame and compared by address, so another key object
            // now standing at that frame does not keep the selection. Reading the frame needs the
            // old key to exist still, which is why lists that were replaced have to go through
            // InvalidateKeyLists first.
            const bool held = it->first && it->first->equalKey(it->second ? it->second->time : -1) == it->second;
            it = held ? std::next(it) : m_keySelection.erase(it);
        }
        // The box scale holds its own set of targets, so it is refilled from the pruned selection;
        // otherwise it would still hold keys that were just dropped.
        m_modifier->clearTarget();
        m_modifier->addTargets(m_keySelection);
    }
    // With at least one attribute checked, the limits set above for the current kind give way to
    // the union over the checked kinds, so all their curves share one axis. With none checked the
    // limits stay as they are.
    updateMinMaxValueFromVisibleAttr(m_minValue, m_maxValue);
    if (m_pKeyList) {
        // A first frame above the last one asks for the whole animation.
        UpdateMinMax(0, -1);
        updateLastKeyFrame();
        CalcGraphSize();
    }
    requestRedraw_();
}

void CurveEditerGadget::updateLastKeyFrame()
{
    m_lastKeyFrame = 0;
    // The dictionary is ordered by frame, so its last entry is the latest key. No list and an
    // empty list both give 0, and the test for empty must come first because std::prev on an empty
    // dictionary is invalid.
    if (m_pKeyList && !m_pKeyList->empty())
        m_lastKeyFrame = std::prev(m_pKeyList->keyframeDic().end())->first;
}

void CurveEditerGadget::refreshRange()
{
    // After an edit the value range follows the keys, but value 0 stays where it was drawn
    // while there is room above the curves: the graph does not jump under the mouse.
    const double top = static_cast<double>(m_viewMaxMargin) + m_padding;
    UpdateMinMax(0, -1);
    updateLastKeyFrame();
    CalcGraphSize();
    // The value at the upper end of the graph before the edit is kept by enlarging the padding.
    // With an old margin of 30 and padding of 5 it is 35; if the margin falls to 20, the padding
    // becomes 15 and at scale 10 value 0 stays at pixel 350. If the margin rises to 34.5, less
    // than 1 is left, so the newly computed layout stands and the graph moves.
    if (m_pKeyList && top - m_viewMaxMargin >= 1 && top - m_viewMaxMargin > m_padding) {
        m_padding = static_cast<float>(top - m_viewMaxMargin);
        m_zeroY = std::ceil(m_scaleY * (m_viewMaxMargin + m_padding));
        // The height is the frame label band, the part below value 0 and the part above it. With a
        // lower margin of -10, padding 15, scale 10 and zero at 350 this gives 20 + 250 + 350 =
        // 620 pixels; 100 is the least.
        const int height = std::max(100, static_cast<int>(std::ceil(
                                             m_frameLabelHeight + (std::fabs(m_viewMinMargin) + m_padding) * m_scaleY + m_zeroY)));
        m_image->resize(m_image->width(), height);
    }
}

void CurveEditerGadget::layoutGraph() { CalcGraphSize(); }

void CurveEditerGadget::updatePadding()
{
    const double h = visibleHeight();
    // Padding is counted in value units, not pixels, and centres the curves. For a height of 400,
    // a range of 20 and scale 10 the curves take 200 pixels, leaving 100 above and below, which is
    // a padding of 10. Curves taller than the view give a negative number, and the next line
    // raises it to 1.
    const double spare = (h - (m_viewMaxMargin - m_viewMinMargin) * m_scaleY) * 0.5 / m_scaleY;
    m_padding = static_cast<float>(std::max(1.0, spare));
}

bool CurveEditerGadget::updateMinMaxValueFromVisibleAttr(float& min, float& max) const
{
    bool any = false;
    float lo = 0, hi = 0;
    for (int kind : m_visibleKinds)
        if (const KvAttributeTraits* traits = traitsOf(kind)) {
            // The first kind sets both ends and later ones can just widen them: limits of 0 to 1
            // joined with -9999 to 9999 give -9999 to 9999. The flag is needed because 0 is a
            // valid limit and cannot stand for "nothing yet".
            lo = any ? std::min(lo, traits->minValue) : traits->minValue;
            hi = any ? std::max(hi, traits->maxValue) : traits->maxValue;
            any = true;
        }
    if (!any)
        return false;
    const bool changed = lo != min || hi != max;
    min = lo;
    max = hi;
    return changed;
}

void CurveEditerGadget::Update(KvAttrKeyList* list, bool resetSelection, bool rebuildVisible)
{
    // A call that arrives while another is running is dropped whole, its list included; the outer
    // call finishes with the list it was given.
    if (m_bInUpdate)
        return;
    const bool inUpdate = std::exchange(m_bInUpdate, true);
    const bool isNew = list && list != m_pDummyKeyList.get();
    if (list != m_pKeyList) {
        m_bFitPending = true;
        for (const char* name : {"CeZoomInH", "CeZoomOutH", "CeZoomInV", "CeZoomOutV"})
            KvGUI::SetCommandEnabled(name, true);
    }
    if (resetSelection) {
        m_bFitPending = true;
        ClearSelection();
        m_activeKeyFrame = -1;
    }
    // The list has to be current before UpdateControl and the fitting below, since these work from
    // m_pKeyList, the kind and the limits that SetKeyList sets.
    SetKeyList(list);
    UpdateControl();
    if (m_bFitPending) {
        const bool refreshing = std::exchange(m_bRefreshing, true);
        if (m_pKeyList && m_currentKind >= 0)
            UpdateMinMax(0, -1);
        m_bRefreshing = refreshing;
        if (isNew) {
            // Before the first paint the visible frames stand at 9999 and 1, a crossed range
            // meaning that nothing was drawn yet, so both axes are fitted to the keys. Later the
            // frames in view are kept and just the value axis is fitted, so switching attributes
            // does not move the user along the time axis.
            if (m_visibleLastFrame < m_visibleFirstFrame)
                ZoomAllKeys();
            else
                ZoomValuesInFrames(m_visibleFirstFrame, m_visibleLastFrame);
            m_bFitWhenShown = true;
        } else {
            ClearSelection();
            ZoomValuesInFrames(m_visibleFirstFrame, m_visibleLastFrame);
        }
    } else if (UpdateMinMax(0, -1)) {
        ZoomValuesInFrames(m_visibleFirstFrame, m_visibleLastFrame);
    }
    updateVisibleAttrKeyListMap(resetSelection || rebuildVisible);
    m_bFitPending = false;
    m_bMovingKey = false;
    m_bInUpdate = inUpdate;
    requestRedraw_();
}

void CurveEditerGadget::Reset()
{
    // This comes first because SetKeyList itself writes the frame count and the value limits,
    // which are reset further down. The last kind and the checked kinds survive, so a later
    // UpdatePart opens the same attribute again.
    SetKeyList(nullptr);
    m_bMovingKey = false;
    m_scaleX = m_scaleY = 10;
    m_bFitPending = true;
    m_lastKeyFrame = 0;
    m_frameCount = 1;
    m_minValue = m_maxValue = m_padding = 0;
    m_currentFrame = 0;
    m_viewMin = m_viewMax = m_viewMinMargin = m_viewMaxMargin = 0;
    mySetCursor(Qt::ArrowCursor);
    m_drag = Drag{};
    m_labelLines.clear();
    m_image->resize(m_scrollBox->viewport()->size());
    m_scrollBox->horizontalScrollBar()->setValue(0);
    m_scrollBox->verticalScrollBar()->setValue(0);
    m_bControlsLive = false;
    UpdateControl();
    m_bControlsLive = true;
}

void CurveEditerGadget::ResetForAnimation()
{
    Reset();
    updatePartList(nullptr);
    m_pDummyKeyList.reset();
    m_pHeadKey.reset();
    m_pTailKey.reset();
}

KvAttrKeyList* CurveEditerGadget::keyListOrDummy(KvPart* part, int kind)
{
    KvAnimation* animation = currentAnimation();
    KvPartAnime* anime = animation && part ? animation->anime(part) : nullptr;
    if (!anime || kind < 0)
        return nullptr;
    // A real list is preferred whenever the part animation has one, even if it holds no keys.
    if (KvAttrKeyList* list = anime->keyframes(static_cast<KvAttributeKind>(kind)))
        return list;
    // A part without keys of the kind still shows its (empty) curve.
    m_pDummyKeyList = std::make_unique<KvAttrKeyList>(static_cast<KvAttributeKind>(kind), anime);
    return m_pDummyKeyList.get();
}

void CurveEditerGadget::UpdatePart(KvPart* part)
{
    KvAnimation* animation = currentAnimation();
    // The last kind is used and not the current one, which is -1 while nothing is shown. A locked
    // part, or one without a part animation, falls through to Reset.
    if (part && m_lastKind != -1 && animation && !part->locked && animation->anime(part)) {
        KvAttrKeyList* list = keyListOrDummy(part, m_lastKind);
        if (showsAsCurve(m_lastKind)) {
            Update(list, true, false);
            return;
        }
    }
    Reset();
}

void CurveEditerGadget::ChangePart(KvPart* part)
{
    if (m_bChangingPart)
        return;
    {
        // Selecting a row raises the list's signal. Its slot still moves the automatic check
        // marks, but onListChange returns at once under this flag, so the controller is not told
        // again about the part. The flag is put back before UpdatePart shows the curves.
        const bool changing = std::exchange(m_bChangingPart, true);
        if (part) {
            bool found = false;
            for (int i = 0; i < m_listWidgetPart->count(); ++i) {
                KvPartAnime* anime = animeOf(m_listWidgetPart->item(i));
                if (anime && anime->part() == part) {
                    m_listWidgetPart->setCurrentRow(i);
                    found = true;
                    break;
                }
            }
            // A part that has no row replaces the whole list by itself; a part that has one leaves
            // the other rows and their check marks alone.
            if (!found) {
                const std::vector<KvPart*> alone{part};
                updatePartList(&alone);
            }
        }
        m_bChangingPart = changing;
    }
    UpdatePart(part);
}

void CurveEditerGadget::SetPartsSelection(const std::vector<KvPart*>& parts)
{
    if (m_bChangingPart)
        return;
    const bool changing = std::exchange(m_bChangingPart, true);
    std::vector<KvPart*> shown = parts;
    KvProject* project = gController.getProject();
    // An empty selection shows the project's current part instead of an empty list.
    if (shown.empty() && project && project->currentPart())
        shown.push_back(project->currentPart());
    updatePartList(&shown);
    m_bChangingPart = changing;
}

void CurveEditerGadget::updatePartList(const std::vector<KvPart*>* parts)
{
    // While this is raised, on_listWidgetPart_currentItemChanged ignores row changes, so filling
    // the list does not change the current part or attribute.
    const bool updating = std::exchange(m_bUpdatingPartList, true);
    m_visibleParts.clear();
    m_bVisibleMapDirty = true;
    {
        const QSignalBlocker blocker(m_listWidgetPart);
        m_listWidgetPart->clear();
    }
    KvProject* project = gController.getProject();
    KvAnimation* animation = currentAnimation();
    if (parts && project && m_lastKind != -1 && animation) {
        for (KvPart* part : *parts) {
            // Looked up before it is read: a part a context names may be gone.
            KvPartAnime* anime = part ? animation->anime(part) : nullptr;
            if (!anime || part->locked)
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(part->name()));
            item->setData(kPartRole, QVariant::fromValue(static_cast<void*>(anime)));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            m_listWidgetPart->addItem(item);
            // The order matters. The pointer was stored before the row joined the list, and the
            // check mark is set after, so this raises itemChanged with a readable part animation
            // and the slot enters it into m_visibleParts. Checked before addItem, the row would
            // raise nothing and its part would be left out.
            item->setCheckState(Qt::Checked);
            if (part == project->currentPart()) {
                const QSignalBlocker blocker(m_listWidgetPart);
                m_listWidgetPart->setCurrentItem(item);
                item->setSelected(true);
            }
        }
    }
    // With a single part the list is hidden, but its one checked row stays and still supplies the
    // curves to getCurrentPartAttrKeyList.
    const bool several = parts && m_listWidgetPart->count() > 1;
    KvGUI::SetCommandEnabled("CeShowAllParts", several);
    KvGUI::SetCommandEnabled("CeHideAllParts", several);
    m_listWidgetPart->setVisible(several);
    m_bUpdatingPartList = updating;
}

void CurveEditerGadget::ValidatePartAnime(KvPartAnime* anime)
{
    if (!anime)
        return;
    for (int i = 0; i < m_listWidgetPart->count(); ++i)
        if (animeOf(m_listWidgetPart->item(i)) == anime)
            return;
    const std::vector<KvPart*> alone{anime->part()};
    updatePartList(&alone);
}

void CurveEditerGadget::InvalidateKeyLists(const std::vector<KvAttrKeyList*>& lists)
{
    const auto invalidated = [&lists](KvAttrKeyList* list) {
        // A binary search on the addresses, so the lists must come in sorted; unsorted input would
        // leave some of them in use. The invalidated lists themselves are not read.
        return std::binary_search(lists.begin(), lists.end(), list);
    };
    for (auto it = m_keySelection.begin(); it != m_keySelection.end();)
        it = invalidated(it->first) ? m_keySelection.erase(it) : std::next(it);
    m_modifier->clearTarget();
    m_modifier->addTargets(m_keySelection);
    for (KvAttrKeyList* list : lists) {
        // Clearing the current list also empties the whole key selection, including keys of lists
        // that were not invalidated.
        if (list == m_pKeyList)
            SetKeyList(nullptr);
        // The lists are taken out of the map without marking it dirty, so those that took their
        // place appear at the next rebuild, once something forces it or sets the flag.
        for (auto& [kind, shown] : m_visibleKeyLists) {
            const auto at = std::find(shown.begin(), shown.end(), list);
            if (at != shown.end())
                shown.erase(at);
        }
    }
}

void CurveEditerGadget::InvalidatePartAnimes(const std::vector<KvPartAnime*>& animes)
{
    const auto invalidated = [&animes](KvPartAnime* anime) {
        return std::binary_search(animes.begin(), animes.end(), anime);
    };
    m_bVisibleMapDirty = true;
    const bool updating = std::exchange(m_bUpdatingPartList, true);
    for (int i = 0; i < m_listWidgetPart->count(); ++i) {
        QListWidgetItem* item = m_listWidgetPart->item(i);
        if (invalidated(animeOf(item))) {
            // The row stays but loses its pointer, which makes it dead for every user of animeOf.
            // It is cleared before the check mark changes, so the itemChanged slot finds no part
            // animation and returns; that is why m_visibleParts has to be cleaned explicitly
            // below.
            item->setData(kPartRole, QVariant::fromValue(static_cast<void*>(nullptr)));
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_bUpdatingPartList = updating;
    std::erase_if(m_visibleParts, invalidated);
    // The stand-in list names its part animation too: it goes with it.
    if (m_pDummyKeyList && invalidated(m_pDummyKeyList->partAnime())) {
        if (m_pKeyList == m_pDummyKeyList.get())
            SetKeyList(nullptr);
        m_pDummyKeyList.reset();
    }
}

// ---- what is drawn

void CurveEditerGadget::updateVisibleAttrKeyListMap(bool force)
{
    // The map is a cache rebuilt on demand. Changes to the part list and to check marks just set
    // the flag, so code that needs the visible lists calls this first. A checked kind for which no
    // part has keys still gets an entry, with an empty vector.
    if (!m_bVisibleMapDirty && !force)
        return;
    m_visibleKeyLists.clear();
    for (int kind : m_visibleKinds)
        m_visibleKeyLists[kind] = getCurrentPartAttrKeyList(kind);
    m_bVisibleMapDirty = false;
}

std::vector<KvAttrKeyList*> CurveEditerGadget::getCurrentPartAttrKeyList(int kind) const
{
    std::vector<KvAttrKeyList*> lists;
    for (int i = 0; i < m_listWidgetPart->count(); ++i) {
        const QListWidgetItem* item = m_listWidgetPart->item(i);
        KvPartAnime* anime = animeOf(item);
        // Partially checked rows count as shown: that state marks a row drawn because it is
        // current, not because the user ticked it.
        if (!anime || item->checkState() == Qt::Unchecked)
            continue;
        if (KvAttrKeyList* list = anime->keyframes(static_cast<KvAttributeKind>(kind)))
            lists.push_back(list);
    }
    return lists;
}

std::vector<KvAttrKeyList*> CurveEditerGadget::getVisibleAttrKeyList(int kind) const
{
    const auto it = m_visibleKeyLists.find(kind);
    return it == m_visibleKeyLists.end() ? std::vector<KvAttrKeyList*>{} : it->second;
}

std::vector<KvAttrKeyList*> CurveEditerGadget::GetVisibleKeyLists() const
{
    std::vector<KvAttrKeyList*> lists;
    for (const auto& [kind, shown] : m_visibleKeyLists)
        lists.insert(lists.end(), shown.begin(), shown.end());
    return lists;
}

bool CurveEditerGadget::hasAttrKeyList(const KvAttrKeyList* list) const
{
    for (const auto& [kind, shown] : m_visibleKeyLists)
        if (std::find(shown.begin(), shown.end(), list) != shown.end())
            return true;
    return false;
}

std::vector<KvAttrKeyList*> CurveEditerGadget::visibleKeyLists() const
{
    // The list being edited is always drawn and hit, checked or not.
    std::vector<KvAttrKeyList*> lists = GetVisibleKeyLists();
    if (m_pKeyList && std::find(lists.begin(), lists.end(), m_pKeyList) == lists.end())
        lists.push_back(m_pKeyList);
    return lists;
}

// ---- key selection

void CurveEditerGadget::SetKeySelection(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& keys)
{
    if (m_bChangingPart)
        return;
    // A part list filled just before, as in SetCurrentContext, has left the map stale. The keys
    // are looked up through the map, so it must be brought up to date first.
    updateVisibleAttrKeyListMap(false);
    m_keySelection.clear();
    for (const auto& [part, kind, frame] : keys) {
        std::vector<KvAttrKeyList*> lists = getVisibleAttrKeyList(static_cast<int>(kind));
        // The list being edited can be picked from even when its attribute is unchecked; the find
        // keeps it from being searched twice.
        if (m_pKeyList && m_pKeyList->attrKind() == kind &&
            std::find(lists.begin(), lists.end(), m_pKeyList) == lists.end())
            lists.push_back(m_pKeyList);
        // An entry that no longer matches is skipped silently. A frame of 12 selects nothing in a
        // list whose keys stand at 10 and 20; no nearest key is taken.
        for (KvAttrKeyList* list : lists)
            if (partOf(list) == part)
                if (const KvKeyframe* key = list->equalKey(frame))
                    m_keySelection.insert({list, key});
    }
    m_modifier->clearTarget();
    m_modifier->addTargets(m_keySelection);
    if (!m_keySelection.empty()) {
        m_modifier->show();
        m_modifier->updateRect();
    }
    m_image->update();
}

void CurveEditerGadget::ClearKeySelection()
{
    ClearSelection();
    m_image->update();
}

// ---- the attribute kind and the part

void CurveEditerGadget::SetCurrentAttributeKind(int kind, bool notify) { setCurrentKind(kind, notify); }

void CurveEditerGadget::SetCurrentAttribute(KvAttributeKind kind)
{
    KvProject* project = gController.getProject();
    KvAnimation* animation = currentAnimation();
    KvPart* part = project ? project->currentPart() : nullptr;
    KvPartAnime* anime = animation && part ? animation->anime(part) : nullptr;
    // No attribute current (after an open, or a step made then undone or redone) has no keys.
    const bool some = kind != KvAttributeKind::invalid;
    KvAttrKeyList* list = anime && some ? anime->keyframes(kind) : nullptr;
    if (list && showsAsCurve(static_cast<int>(kind)))
        Update(list, false, false);
    else
        SetCurrentAttributeKind(static_cast<int>(kind), false);
}

void CurveEditerGadget::setCurrentKind(int kind, bool notify)
{
    if (kind < 0)
        return;
    for (QTreeWidgetItem* row : m_attrItems)
        if (kindOf(row) == kind) {
            // The flags are raised or left as they were, not lowered, so a notifying call nested
            // in a quiet one stays quiet. Under m_bRefreshing the tree's slot still moves the
            // automatic check marks, but onListChange returns before it touches the controller or
            // the list.
            const bool quiet = std::exchange(m_bInHandler, m_bInHandler || !notify);
            const bool refreshing = std::exchange(m_bRefreshing, m_bRefreshing || !notify);
            m_treeWidgetAttr->setCurrentItem(row);
            row->setSelected(true);
            m_bRefreshing = refreshing;
            m_bInHandler = quiet;
            return;
        }
}

void CurveEditerGadget::setCurrentPart(KvAttrKeyList* list, bool notify)
{
    if (!list || static_cast<int>(list->attrKind()) == -1)
        return;
    for (int i = 0; i < m_listWidgetPart->count(); ++i) {
        QListWidgetItem* row = m_listWidgetPart->item(i);
        if (animeOf(row) != list->partAnime())
            continue;
        const bool quiet = std::exchange(m_bInHandler, m_bInHandler || !notify);
        m_listWidgetPart->setCurrentItem(row);
        row->setSelected(true);
        m_bInHandler = quiet;
        return;
    }
}

KvPart* CurveEditerGadget::getCurrentPart() const
{
    KvPartAnime* anime = animeOf(m_listWidgetPart->currentItem());
    // The current row wins over the list being edited; the list decides when there is no current
    // row or the row's part animation was cleared.
    if (anime)
        return anime->part();
    return partOf(m_pKeyList);
}

void CurveEditerGadget::onListChange()
{
    if (m_bChangingPart || m_bRefreshing)
        return;
    const int kind = kindOf(m_treeWidgetAttr->currentItem());
    KvProject* project = gController.getProject();
    if (kind < 0 || !project)
        return;
    // Telling the controller about the part may lead back into the panel. ChangePart,
    // SetPartsSelection, SetKeySelection and this method all return at once while the flag is up.
    const bool changing = std::exchange(m_bChangingPart, true);
    KvPart* part = project->currentPart();
    if (KvPartAnime* anime = animeOf(m_listWidgetPart->currentItem()); anime && anime->part() != part) {
        part = anime->part();
        gController.SetCurrentPart(part, -1, false);
    }
    if (part) {
        if (kind != m_currentKind) {
            // The kind is set ahead of the fit because ZoomValuesInFrames takes its step from
            // m_currentKind.
            m_currentKind = kind;
            ZoomValuesInFrames(m_visibleFirstFrame, m_visibleLastFrame);
        }
        m_currentKind = m_lastKind = kind;
        // A locked part gives a null list. Update then clears the graph and sets the current kind
        // to -1, but m_lastKind keeps the choice for the next part.
        KvAttrKeyList* list = !part->locked && currentAnimation() ? keyListOrDummy(part, kind) : nullptr;
        // Lowered before Update and not after, so showing the list happens outside the guarded
        // stretch; the path without a part restores it below.
        m_bChangingPart = changing;
        Update(list, false, false);
        return;
    }
    m_bChangingPart = changing;
}

void CurveEditerGadget::setAutoVisible(QListWidgetItem* item, bool on)
{
    if (!animeOf(item))
        return;
    // The three states have fixed meanings: checked is the user's choice, partially checked means
    // drawn because the row is current. An unchecked row turns partial on becoming current and
    // unchecked again on being left, while a row the user checked stays drawn throughout. Each
    // change raises itemChanged, whose slot updates m_visibleParts.
    if (on && item->checkState() == Qt::Unchecked)
        item->setCheckState(Qt::PartiallyChecked);
    else if (!on && item->checkState() == Qt::PartiallyChecked)
        item->setCheckState(Qt::Unchecked);
}

void CurveEditerGadget::setAutoVisible(QTreeWidgetItem* row, bool on)
{
    if (kindOf(row) < 0)
        return;
    // The same scheme as for the part list, with the mark in column 1. Group rows are turned away
    // above, as they stand for no attribute.
    if (on && row->checkState(1) == Qt::Unchecked)
        row->setCheckState(1, Qt::PartiallyChecked);
    else if (!on && row->checkState(1) == Qt::PartiallyChecked)
        row->setCheckState(1, Qt::Unchecked);
}

void CurveEditerGadget::on_listWidgetPart_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous)
{
    if (m_bUpdatingPartList)
        return;
    // A row without a part animation cannot become current: the previous row is put back. Signals
    // are blocked meanwhile so that this does not enter the slot again.
    if (!animeOf(current)) {
        if (previous) {
            const QSignalBlocker blocker(m_listWidgetPart);
            m_listWidgetPart->setCurrentItem(previous);
            previous->setSelected(true);
        }
        return;
    }
    setAutoVisible(previous, false);
    setAutoVisible(current, true);
    onListChange();
}

void CurveEditerGadget::on_listWidgetPart_itemChanged(QListWidgetItem* item)
{
    KvPartAnime* anime = animeOf(item);
    if (!anime)
        return;
    if (item == m_listWidgetPart->currentItem() && item->checkState() == Qt::Unchecked) {
        // Setting the state raises itemChanged again, and that nested call, now seeing partially
        // checked, does the bookkeeping below. The outer call therefore just returns.
        item->setCheckState(Qt::PartiallyChecked);  // the current part is always drawn
        return;
    }
    const auto at = std::find(m_visibleParts.begin(), m_visibleParts.end(), anime);
    if (item->checkState() != Qt::Unchecked) {
        if (at == m_visibleParts.end())
            m_visibleParts.push_back(anime);
    } else if (at != m_visibleParts.end()) {
        m_visibleParts.erase(at);
    }
    m_bVisibleMapDirty = true;
    requestRedraw_();
}

namespace {

// Carries the row the attribute tree selects when the event arrives.
class SelectChangeEvent : public QEvent {
public:
    // The event has its own type number, which the filter checks before casting to this class.
    // Once posted, it belongs to Qt, which deletes it after delivery.
    explicit SelectChangeEvent(QTreeWidgetItem* row)
        : QEvent(static_cast<QEvent::Type>(CurveEditerGadget::kSelectChangeEvent)), item(row)
    {
    }
    QTreeWidgetItem* item;
};

}  // namespace

class CurveEditerGadget::TreeEventFilter : public QObject {
public:
    explicit TreeEventFilter(CurveEditerGadget* owner) : QObject(owner), m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        QTreeWidget* tree = m_owner->m_treeWidgetAttr;
        if (watched != tree)
            return false;
        if (e->type() == kSelectChangeEvent) {
            // A row taken away since the event was posted is no longer in the tree's list.
            QTreeWidgetItem* row = static_cast<SelectChangeEvent*>(e)->item;
            // The row may have been destroyed while the event waited. Searching the list compares
            // addresses without reading the row, so this has to come before any use of it.
            if (row && m_owner->m_attrItems.contains(row)) {
                const QSignalBlocker blocker(tree);
                tree->setCurrentItem(row);
                row->setSelected(true);
            }
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Every other key is swallowed: returning true keeps it from the tree, so typing does
            // not jump between rows there.
            if (key != Qt::Key_Up && key != Qt::Key_Down) {
                e->accept();
                return true;
            }
            const bool moving = std::exchange(m_owner->m_bTreeListMove, true);
            // The key is handled here and not on return from the filter, so the flag is up exactly
            // while the tree moves its current row. The cast is needed because event() is
            // protected in the tree class but public in QObject; the virtual call still reaches
            // the tree. A direct call does not pass through event filters, so this does not
            // recurse.
            const bool result = static_cast<QObject*>(tree)->event(e);
            m_owner->m_bTreeListMove = moving;
            return result;
        }
        return false;
    }

private:
    CurveEditerGadget* m_owner;
};

void CurveEditerGadget::installTreeFilter()
{
    m_treeFilter = new TreeEventFilter(this);
    m_treeWidgetAttr->installEventFilter(m_treeFilter);
}

void CurveEditerGadget::on_treeWidgetAttr_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (!current)
        return;
    if (kindOf(current) < 0) {
        // A group row passes the selection on to the next attribute row that way, or, with
        // none that way, back to the row it came from.
        const int from = static_cast<int>(m_attrItems.indexOf(current));
        const int was = static_cast<int>(m_attrItems.indexOf(previous));
        // The direction follows from the order of m_attrItems, which must hold the group rows too,
        // in tree order. With a group at 3 between attributes 2 and 4, coming from 2 goes on to 4
        // and coming from 4 goes on to 2. From 1 up to a group at 0 nothing follows, so the target
        // is row 1 again. With no previous row the index is -1 and the search runs downward.
        const int step = from < was ? -1 : 1;
        QTreeWidgetItem* next = nullptr;
        for (int i = from; i >= 0 && i < m_attrItems.size(); i += step)
            if (kindOf(m_attrItems[i]) >= 0) {
                next = m_attrItems[i];
                break;
            }
        QTreeWidgetItem* target = next ? next : previous;
        if (!target)
            return;
        {
            const QSignalBlocker blocker(m_treeWidgetAttr);
            if (next) {
                setAutoVisible(previous, false);
                setAutoVisible(next, true);
            }
            m_treeWidgetAttr->setCurrentItem(target);
            target->setSelected(true);
            // With the signals blocked this slot does not run for the target, so the list is
            // changed here. Going back to the previous row changes nothing and needs no call.
            if (next)
                onListChange();
        }
        // The tree's own key handling selects after this; the row is selected again then.
        if (m_bTreeListMove)
            QCoreApplication::postEvent(m_treeWidgetAttr, new SelectChangeEvent(target));
        return;
    }
    setAutoVisible(previous, false);
    setAutoVisible(current, true);
    onListChange();
}

void CurveEditerGadget::on_treeWidgetAttr_itemChanged(QTreeWidgetItem* row, int column)
{
    const int kind = kindOf(row);
    if (column != 1 || kind < 0)
        return;
    // As in the part list, the current attribute cannot be hidden: the nested itemChanged raised
    // by the new state enters the kind into m_visibleKinds.
    if (row == m_treeWidgetAttr->currentItem() && row->checkState(1) == Qt::Unchecked) {
        row->setCheckState(1, Qt::PartiallyChecked);
        return;
    }
    if (row->checkState(1) != Qt::Unchecked)
        m_visibleKinds.insert(kind);
    else
        m_visibleKinds.erase(kind);
    m_bVisibleMapDirty = true;
    requestRedraw_();
}

// ---- the current frame

void CurveEditerGadget::SetCurrent(int frame)
{
    m_currentFrame = std::min(std::max(frame, 0), m_frameCount - 1);
    if (!m_bOwnTimeChange) {
        QScrollBar* bar = m_scrollBox->horizontalScrollBar();
        const int x = static_cast<int>(m_currentFrame * m_scaleX);
        const int w = m_scrollBox->width();
        const int q = w / 4;
        // The frame is kept out of the outer quarters of the view. At scale 10, frame 60 lies at
        // 600; with a width of 400 and the bar at 0 that is past 300, so the bar goes to 300 and
        // the frame appears three quarters across. Frame 5 with the bar at 300 asks for -50, which
        // is raised to 0. Within the middle half nothing scrolls.
        int pos = bar->value();
        if (x < pos + q)
            pos = x - q;
        else if (x >= pos + w - q)
            pos = x - w + q;
        bar->setValue(std::max(0, pos));
        // Not for a frame the editor sets itself: a press on a key would lose it under the
        // pointer.
        fitValuesWhenViewLeftPainted_(bar->value());
    }
    const int shown = m_currentFrame;
    UpdateControl();
    // The top row reads the controller's frame; the graph keeps the frame it was given.
    m_currentFrame = shown;
}

// The slider tells where it goes before the scroll bar takes the value.
void CurveEditerGadget::on_HScrollBar_sliderMoved(int position) { fitValuesWhenViewLeftPainted_(position); }

void CurveEditerGadget::fitValuesWhenViewLeftPainted_(double scroll)
{
    const auto [first, last] = visibleTimeAt_(scroll);
    // Scrolling inside the painted frames keeps the value scale. With 0 to 40 painted, moving to
    // 10 to 50 passes the end and fits the values to the new frames. Before the first paint the
    // stored range is crossed, so this fits them too.
    if (first < m_visibleFirstFrame || last > m_visibleLastFrame)
        ZoomValuesInFrames(first, last);
}

// ---- value ranges

bool CurveEditerGadget::UpdateMinMax(int first, int last)
{
    if (first > last) {
        first = 0;
        last = m_frameCount;
    }
    const float oldMin = m_viewMin, oldMax = m_viewMax;
    // In rate mode the axis is fixed to the limits and does not follow the keys, so the answer is
    // that nothing widened.
    if (m_bRateMode) {
        m_viewMin = m_viewMinMargin = m_minValue;
        m_viewMax = m_viewMaxMargin = m_maxValue;
        return false;
    }
    // The ends start crossed, the lower one at the upper limit and the reverse, so key values
    // between the limits pull both into place. If they are still crossed after the loop, no key
    // was counted and the full limits are used.
    m_viewMin = m_viewMinMargin = m_maxValue;
    m_viewMax = m_viewMaxMargin = m_minValue;
    updateVisibleAttrKeyListMap(false);
    const auto widen = [this](float v, float margin) {
        if (v < m_viewMin) {
            m_viewMin = v;
            m_viewMinMargin = v - margin;
        }
        if (v > m_viewMax) {
            m_viewMax = v;
            m_viewMaxMargin = v + margin;
        }
    };
    for (KvAttrKeyList* list : visibleKeyLists()) {
        const KvAttributeTraits* traits = traitsOf(static_cast<int>(list->attrKind()));
        if (!traits) {
            qWarning("Invalid attribute.");
            continue;
        }
        // The margin is twenty steps of the list's own kind. With a step of 10 it is 200, so keys
        // at 100 and 300 give a view of 100 to 300 and margins at -100 and 500.
        const float margin = 20 * traits->step;
        const KvKeyframe* previous = nullptr;
        for (const auto& [frame, model] : list->keyframeDic()) {
            // During a box scale the displayed copy is measured, so the range follows keys that
            // have not been written to the list yet.
            const KvKeyframe* key = ConvDispKey(list, model);
            if (frame < first || frame > last)
                continue;
            const float v = GetKeyValue(list, key);
            widen(v, margin);
            // Handles are stored as offsets from a key's value, so they are converted to display
            // units and added to it. A handle can reach beyond every key and still has to fit in
            // the view.
            if (KvNeedsCurveParams(key->ipType))
                widen(v + ToUnitValue(list, key->curve.startValue), margin);
            // The handle arriving at a key is stored on the key to its left, so the previous key
            // is remembered. Keys outside the frame range are skipped before that, so a handle
            // coming from outside it is not counted.
            if (previous && KvNeedsCurveParams(previous->ipType))
                widen(v + ToUnitValue(list, previous->curve.endValue), margin);
            previous = key;
        }
    }
    if (m_viewMin > m_viewMax) {
        m_viewMin = m_viewMinMargin = m_minValue;
        m_viewMax = m_viewMaxMargin = m_maxValue;
    } else {
        // When the margin passes a limit, the view itself is opened up to that limit: with a
        // lowest key at 100, a margin at -100 and a limit of 0, the view starts at 0. The margin
        // values keep running past it.
        if (m_minValue > m_viewMinMargin)
            m_viewMin = m_minValue;
        if (m_maxValue < m_viewMaxMargin)
            m_viewMax = m_maxValue;
    }
    // True just when the range grew at either end; a range that shrank reports false.
    return m_viewMax > oldMax || m_viewMin < oldMin;
}

void CurveEditerGadget::GetMinMaxValue(const std::vector<KeyRef>& keys, float* min, float* max, int* first,
                                       int* last) const
{
    if (keys.empty()) {
        KvAnimation* animation = currentAnimation();
        *min = *max = 0;
        *first = 0;
        *last = animation ? animation->settings.frameCount : 0;
        return;
    }
    *max = m_bRateMode ? 1 : m_minValue;
    *min = m_maxValue;
    *first = INT_MAX;
    *last = INT_MIN;
    const auto widen = [&](float v) {
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    };
    const KvKeyframe* previous = nullptr;
    for (const auto& [list, key] : keys) {
        if (!key)
            continue;
        // In rate mode a key has no value of its own to plot. It counts as 0, where the segment
        // leaving it begins, and as 1 where a curved segment arriving at it ends.
        const float v = m_bRateMode ? 0 : GetKeyValue(list, key);
        widen(v);
        *first = std::min(*first, key->time);
        *last = std::max(*last, key->time);
        if (KvNeedsCurveParams(key->ipType))
            widen(v + ToUnitValue(list, key->curve.startValue));
        if (previous && KvNeedsCurveParams(previous->ipType)) {
            widen(m_bRateMode ? 1 : v);
            widen(v + ToUnitValue(list, previous->curve.endValue));
        }
        previous = key;
    }
}

void CurveEditerGadget::GetMinMaxValueInRange(int first, int last, const std::vector<KvAttrKeyList*>& lists,
                                              float* min, float* max) const
{
    if (lists.empty()) {
        *min = *max = 0;
        return;
    }
    *max = m_bRateMode ? 1 : m_minValue;
    *min = m_maxValue;
    const auto widen = [&](float v) {
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    };
    // Every frame is sampled, not just the keys, so a curve that swings past its keys between them
    // is still fitted. The cost grows with the frames times the lists.
    for (int f = first; f <= last; ++f)
        for (const KvAttrKeyList* list : lists) {
            const KvKeyframe* key = list->equalKey(f);
            if (key) {
                const float v = m_bRateMode ? 0 : GetKeyValue(list, key);
                widen(v);
                if (KvNeedsCurveParams(key->ipType))
                    widen(v + ToUnitValue(list, key->curve.startValue));
                if (const KvKeyframe* left = list->leftKey(f); left && KvNeedsCurveParams(left->ipType)) {
                    widen(m_bRateMode ? 1 : v);
                    widen(v + ToUnitValue(list, left->curve.endValue));
                }
            } else {
                widen(m_bRateMode ? 0 : GetFrameValue(list, f));
            }
        }
}

void CurveEditerGadget::ZoomValuesInFrames(int first, int last)
{
    if (m_currentKind < 0)
        return;
    updateVisibleAttrKeyListMap(false);
    float lo = 0, hi = 0;
    GetMinMaxValueInRange(first, last, visibleKeyLists(), &lo, &hi);
    const KvAttributeTraits* traits = traitsOf(m_currentKind);
    const float s = traits ? traits->step : 1;
    const double top = hi + s, bottom = lo - s;
    // A crossed frame range samples nothing and leaves lo at the upper limit and hi at the lower
    // one, so the difference is negative. The span of 1 keeps the scale finite and positive then.
    const double span = top - bottom > 0 ? top - bottom : 1;
    // One step of room is left at each end. Values from 0 to 300 with a step of 10 span 320, so a
    // visible height of 640 gives a scale of 2 pixels per unit.
    m_scaleY = static_cast<float>(std::max(0.001, visibleHeight() / span));
    CalcGraphSize();
    // This is how many pixels the highest value to show lies below the upper end of the graph, and
    // scrolling by it brings that value to the top edge. With a margin of 500, padding 10, top 310
    // and scale 2 it is 400.
    m_zeroY = std::ceil((m_viewMaxMargin - top + m_padding) * m_scaleY);
    SetVerticalScroll(static_cast<float>(m_zeroY));
}

void CurveEditerGadget::ZoomAllKeys()
{
    if (!m_pKeyList)
        return;
    updateVisibleAttrKeyListMap(false);
    std::vector<KeyRef> keys;
    for (KvAttrKeyList* list : visibleKeyLists())
        for (const auto& [frame, key] : list->keyframeDic())
            keys.push_back({list, key});
    std::unique_ptr<KvKeyframe> end;
    if (keys.size() == 1 && m_frameCount > 1) {
        // One key alone: show the whole animation's length with it.
        end.reset(keys.front().second->duplicate());
        end->time = m_frameCount - 1;
        keys.push_back({keys.front().first, end.get()});
    }
    ZoomKeysIn(keys);
    m_image->update();
}

void CurveEditerGadget::ZoomKeysInFrames(int first, int last)
{
    if (!m_pKeyList || last < first)
        return;
    std::vector<KeyRef> keys;
    for (KvAttrKeyList* list : visibleKeyLists())
        for (const auto& [frame, key] : list->keyframeDic())
            if (frame >= first && frame <= last)
                keys.push_back({list, key});
    ZoomKeysIn(keys);
}

// ---- the context kept with undo steps

void CurveEditerGadget::GetCurrentContext(CurveEditorContext* context) const
{
    KvPartAnime* current = animeOf(m_listWidgetPart->currentItem());
    context->part = current ? current->part() : nullptr;
    context->attributeKind = m_currentKind;
    context->frame = m_currentFrame;
    context->keySelection.clear();
    for (const auto& [list, key] : m_keySelection) {
        KvPartAnime* anime = list ? list->partAnime() : nullptr;
        // Keys are kept by part, kind and frame and not by address, because an undo or redo may
        // replace the key objects. SetKeySelection finds them again by these three.
        if (anime && key && !anime->isDeleting())
            context->keySelection.insert({anime->part(), list->attrKind(), key->time});
    }
    context->parts.clear();
    // Rows with a part are recorded whether checked or not, and the check marks are not kept: a
    // restored list comes back with all its rows checked.
    for (int i = 0; i < m_listWidgetPart->count(); ++i)
        if (KvPartAnime* anime = animeOf(m_listWidgetPart->item(i)))
            context->parts.push_back(anime->part());
}

CurveEditorContext CurveEditerGadget::GetCurrentContext() const
{
    CurveEditorContext context;
    GetCurrentContext(&context);
    return context;
}

void CurveEditerGadget::SetCurrentContext(const CurveEditorContext& context)
{
    KvAnimation* animation = currentAnimation();
    // A context taken while no list was shown has a kind of -1, so restoring it clears the graph.
    if (!animation || !context.part || context.attributeKind < 0 || context.frame < 0) {
        Update(nullptr, false, false);
    } else if (KvPartAnime* anime = animation->anime(context.part)) {
        KvAttrKeyList* list = anime->keyframes(static_cast<KvAttributeKind>(context.attributeKind));
        Update(list, false, false);
        if (list)
            setCurrentKind(context.attributeKind, false);
    } else {
        Update(nullptr, false, false);
    }
    // The parts first: the selection is looked up among their lists.
    updatePartList(&context.parts);
    SetKeySelection({context.keySelection.begin(), context.keySelection.end()});
}

// ---- the panel's own checks

CurveEditerGadget::SelfTestFailure CurveEditerGadget::setSelfTestFailureHook(SelfTestFailure hook)
{
    // The former hook is returned so that the caller can put it back.
    return std::exchange(selfTestFailure(), hook);
}

bool CurveEditerGadget::test() const
{
    bool result = true;
    // A failure is recorded and the checks go on, so one run reports all of them. The line is
    // passed in because __LINE__ written inside the lambda would name the lambda's own line for
    // each check.
    const auto check = [&result](bool ok, const char* expression, int line) {
        if (ok)
            return;
        result = false;
        if (SelfTestFailure hook = selfTestFailure())
            hook(expression, __FILE__, line);
    };
    check(alive(m_pDummyKeyList.get()), "_result = isValid(m_pDummyKeyList)", __LINE__);
    check(alive(m_pKeyList), "_result = isValid(m_pKeyList)", __LINE__);
    check(alive(m_pActiveLine), "_result = isValid(m_pActiveLine)", __LINE__);
    for (const KvPartAnime* e : m_visibleParts)
        check(alive(e), "_result = isValid(e)", __LINE__);
    for (const auto& [kind, lists] : m_visibleKeyLists)
        for (const KvAttrKeyList* e2 : lists)
            check(alive(e2), "_result = isValid(e2)", __LINE__);
    return result;
}

/*
 * Shows the current part in the panel and decides which rows apply to it. ChangePart runs on a
 * switch of part: it fills the part rows, sets which attribute rows are shown and enabled, refines
 * that in updateAvailability_, refreshes the expanders and ends with Update, which reads the
 * values at m_frame. ChangeTime needs only Update, and Update turns back to ChangePart when the
 * part's type no longer matches m_rowsPartType. sRebuilding and sChangingPartInfo are up while
 * these two write rows, so that the writes are not taken for edits.
 */
#include "views/attributes/attributewidget.h"
#include "gui/qtsupport/resourceicon.h"

#include "views/attributes/attributepanelstate.h"
#include "views/attributes/cellmapsize.h"

#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/partability.h"
#include "gui/shell/fontcontroller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/widgets/toolbutton.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/math/kvmath.h"
#include "gui/widgets/editnote.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/values/vector.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/coordunit.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"
#include "model/message/localizedstrings.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/settings/playercapabilities.h"
#include "model/undo/undobuffer.h"

#include <QApplication>
#include <QTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

// The panel following the current part: its rows filled, the part pane's height, what is
// available, and the refreshes.

using namespace attributepanel;

namespace {

// The kinds the root part keeps under strictVer4.
bool strictRootKind(KvAttributeKind kind)
{
    return kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY ||
           kind == KvAttributeKind::ALPH || kind == KvAttributeKind::HIDE ||
           kind == KvAttributeKind::USER;
}

} // namespace

// Part switch

void AttributeWidget::cleanPartInfo()
{
    if (!m_pPartNameRow)
        return;
    m_pStringManager->setValue(m_pPartNameRow, QStringLiteral("-blank-"));
}

// The animation passed in is not read. It is enough to clear the part on the AttributeFloating
// panel, as ChangePart takes the current animation from the project.
void AttributeWidget::ChangeAnimation(KvAnimation*)
{
    if (AttributeFloating)
        AttributeFloating->ChangePart(nullptr);
}

void AttributeWidget::ChangePart(KvPart* part)
{
    SavedFlag rebuilding(sRebuilding, true);
    SavedFlag changing(sChangingPartInfo, true);
    // Without an animation there is no part: no rows either, rather than a blank part's.
    const bool animated = m_pProject && m_pProject->currentAnimation();
    m_pForm->partbrowser->setVisible(animated);
    m_pForm->attributebrowser->setVisible(animated);
    if (!animated) {
        cleanPartInfo();
        m_pPart = m_pPreviousPart = nullptr;
        m_pForm->partbrowser->setEnabled(false);
        m_pForm->attributebrowser->setEnabled(false);
        return;
    }
    const bool editable = part && !part->locked;
    m_pForm->partbrowser->setEnabled(editable);
    m_pForm->attributebrowser->setEnabled(editable);
    // Without a previous part the remembered type stays. Going from a normal part to none and then
    // to another normal part is therefore no change of type and leaves the pane heights alone.
    if (m_pPreviousPart)
        m_previousPartType = m_pPreviousPart->type;
    m_pPart = m_pPreviousPart = part;
    m_pAnimation = m_pProject->currentAnimation();
    const bool typeChanged =
        part && part->type != KvPartType::invalid && part->type != m_previousPartType;
    if (typeChanged && sAdjustHeight)
        beginAdjustHeight();
    // Must be set before Update runs below. Update compares it with the part's type and calls
    // ChangePart on a difference, so a stale value would make the two call each other without end.
    m_rowsPartType = part ? part->type : KvPartType::invalid;
    if (part) {
        fillPartRows_(part);
        const bool audio = part->type == KvPartType::kvaudio;
        for (const auto& [name, group] : property_group_dic)
            group->setVisible(!audio);
        const bool strict = m_pProject->settings().strictVer4;
        const bool strictRoot = strict && part->isRoot();
        for (const AttributeRow& row : sAttributeRows) {
            const KvAttributeKind kind = row.kind;
            const bool isAudioKind = kind == KvAttributeKind::ADIO;
            // An audio part shows just the ADIO row, other parts the rows except that one. Rows
            // have to be made visible again here, since updateAvailability_ only hides attribute
            // rows.
            row.row->setVisible(isAudioKind == audio);
            bool enabled = false;
            // Under strictVer4 the root has a fixed set of kinds instead of those its part type
            // allows, and other parts lose IPRM and EFCT.
            if (strictRoot) {
                enabled = strictRootKind(kind);
            } else {
                enabled = KvCanSetAttribute(part->type, kind);
                if (kind == KvAttributeKind::IPRM || kind == KvAttributeKind::EFCT)
                    enabled = enabled && !strict;
            }
            row.row->setEnabled(enabled);
        }
        // This overwrites m_pPart with the project's current part. The part given to ChangePart is
        // put back right after it, before the refreshes that work on m_pPart.
        onChangePartsSelection();
        m_pPart = m_pPreviousPart = part;
        updateAvailability_();
        updateMaskExpander();
        updateShapeExpander();
        updateTextExpander();
        updateNinesExpander();
        updateBoneExpander();
        updateMeshExpander();
        updateConstraintExpander();
        updateInstanceExpander();
        updateEffectExpander();
    } else {
        cleanPartInfo();
    }
    // Measured after the expanders have been refreshed, since their rows can change the height.
    if (typeChanged && sAdjustHeight)
        endAdjustHeight();
    m_pForm->partbrowser->editorView()->viewport()->update();
    Update();
    updateKeyFrameState();
    // A locked part was needed up to here to fill the rows. Now the panel lets go of it, so that
    // functions testing m_pPart find no part to work on, while the disabled browsers go on showing
    // its values.
    if (part && part->locked)
        m_pPart = m_pPreviousPart = nullptr;
}

void AttributeWidget::fillPartRows_(KvPart* part)
{
    if (!m_pPartNameRow)
        return;
    m_pBoolManager->setValue(m_pMaskInfluenceRow, part->maskInfluence);
    m_pBoolManager->setValue(m_pVisibleInsideMaskRow, part->visibleInsideMask);
    m_pBoolManager->setValue(m_pOutputInfluenceRow, part->outputInfluence);
    // updateAvailability_ puts this row into the browser and takes it out again, so it can be
    // absent.
    if (m_pForm->partbrowser->properties().contains(m_pWriteMaskRow)) {
        m_pBoolManager->setValue(m_pWriteMaskRow, part->writeMask);
        m_pWriteMaskRow->propertyDirtyChanged();
    }
    fillPartTypeChoices_(part);
    QStringList names;
    for (KvPartType type : m_partTypeChoices)
        names << QString::fromUtf8(KvToLocalizedString(type).c_str());
    // The names go before the index, which is a position in this list. The list has the order of
    // m_partTypeChoices.
    m_pEnumManager->setEnumNames(m_pPartTypeRow, names);
    setCurrentStrEnumProperty(m_pPartTypeRow, KvToLocalizedString(part->type));
    m_pPartNameRow->setModified(false);
    m_pStringManager->setValue(m_pPartNameRow, QString::fromStdString(part->name()));
    setBoundsTypes_(part->type, m_pProjectBoundsTypes);
    // A bounds type that the list for this part type does not offer is shown as the list's first
    // entry; the part itself is not changed here.
    const auto bounds =
        std::find(sBoundsTypeChoices.begin(), sBoundsTypeChoices.end(), part->boundsType);
    setCurrentIndexEnumProperty(
        m_pBoundsTypeRow, bounds == sBoundsTypeChoices.end()
                              ? 0
                              : static_cast<int>(bounds - sBoundsTypeChoices.begin()));
    // Stays -1, meaning no choice, when the project has no list or the list lacks the part's blend
    // type. The list ends at KvBlendType::invalid.
    int blend = -1;
    for (int i = 0; m_pProjectBlendTypes && m_pProjectBlendTypes[i] != KvBlendType::invalid; ++i) {
        if (m_pProjectBlendTypes[i] == part->alphaBlendType) {
            blend = i;
            break;
        }
    }
    setCurrentIndexEnumProperty(m_pAlphaBlendTypeRow, blend);
    m_pAlphaBlendTypeRow->setEnabled(part->type != KvPartType::null);
}

// Collects the types the part may be given: its present type first, so that it is always offered,
// then the candidates its parent and children accept. A normal part can become null, or mask or
// mesh if the project supports them, and mesh also needs a mesh cell in the setup. Null, mask and
// mesh parts can only go back to normal. Other types keep just their own.
void AttributeWidget::fillPartTypeChoices_(KvPart* part)
{
    m_partTypeChoices = {part->type};
    std::vector<KvPartType> candidates;
    switch (part->type) {
    case KvPartType::null:
        candidates = {KvPartType::normal};
        break;
    case KvPartType::normal: {
        candidates = {KvPartType::null};
        if (m_pProject->supportsFeature("mask"))
            candidates.push_back(KvPartType::mask);
        KvCell* mesh = m_pAnimation ? m_pAnimation->getSetupMesh(part, 0) : nullptr;
        if (m_pProject->supportsFeature("mesh") && mesh && mesh->ismesh)
            candidates.push_back(KvPartType::mesh);
        break;
    }
    case KvPartType::mask:
    case KvPartType::mesh:
        candidates = {KvPartType::normal};
        break;
    default:
        break;
    }
    KvPart* parent = part->parentPart();
    for (KvPartType type : candidates) {
        // Without a parent nothing above can refuse the type, and the children alone decide.
        if (parent && !isEnablePartDropFunction(parent, type))
            continue;
        // The part turned into the type must still take each of its children.
        KvPart converted(*part);
        // The tested type is set on a copy, so the real part keeps its own type while its children
        // are checked.
        converted.type = type;
        bool children = true;
        for (KvNode* child = part->firstChild(); child && children; child = child->nextSibling())
            if (auto* childPart = dynamic_cast<KvPart*>(child))
                children = isEnablePartDropFunction(&converted, childPart->type);
        if (children)
            m_partTypeChoices.push_back(type);
    }
}

// Fills sBoundsTypeChoices and the row's names in the same order, since the row's index is a
// position in that list. Normal and mask parts get the project's whole list; others get none, plus
// circle if the project offers it. A project list of none, quad and circle leaves them none and
// circle. The list ends at KvBoundsType::invalid, and a null list counts as empty.
void AttributeWidget::setBoundsTypes_(KvPartType type, const KvBoundsType* projectList)
{
    sBoundsTypeChoices.clear();
    if (type == KvPartType::normal || type == KvPartType::mask) {
        for (const KvBoundsType* t = projectList; t && *t != KvBoundsType::invalid; ++t)
            sBoundsTypeChoices.push_back(*t);
    } else {
        int n = 0;
        sReducedBoundsTypes[n++] = KvBoundsType::none;
        for (const KvBoundsType* t = projectList; t && *t != KvBoundsType::invalid; ++t) {
            if (*t == KvBoundsType::circle) {
                sReducedBoundsTypes[n++] = KvBoundsType::circle;
                break;
            }
        }
        // The array is shared between calls, so the end mark cuts off what an earlier, longer list
        // left behind it.
        sReducedBoundsTypes[n] = KvBoundsType::invalid;
        for (int i = 0; sReducedBoundsTypes[i] != KvBoundsType::invalid; ++i)
            sBoundsTypeChoices.push_back(sReducedBoundsTypes[i]);
    }
    QStringList names;
    for (KvBoundsType t : sBoundsTypeChoices)
        names << QString::fromUtf8(KvToLocalizedString(t).c_str());
    m_pEnumManager->setEnumNames(m_pBoundsTypeRow, names);
}

void AttributeWidget::setCurrentStrEnumProperty(QtProperty* property, const std::string& text)
{
    const QStringList names = m_pEnumManager->enumNames(property);
    const QString wanted = QString::fromStdString(text);
    // Without a match the index stays -1, meaning no choice; among equal names the last one wins.
    int index = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == wanted)
            index = i;
    m_pEnumManager->setValue(property, index);
}

void AttributeWidget::setCurrentIndexEnumProperty(QtProperty* property, int index)
{
    m_pEnumManager->setValue(property, index);
}

// Stops painting while the part rows are swapped and keeps a scroll bar from taking part in the
// layout. endAdjustHeight must follow, as it turns both back on.
void AttributeWidget::beginAdjustHeight()
{
    QtPropertyEditorView* view = m_pForm->partbrowser->editorView();
    view->setUpdatesEnabled(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

namespace {

// Adds up the height of a row and, where it is expanded, of its children. A hidden row has an
// empty rectangle and counts as 0.
int rowsHeight(QTreeWidget* view, QTreeWidgetItem* item)
{
    int height = view->visualItemRect(item).height();
    if (item->isExpanded())
        for (int i = 0; i < item->childCount(); ++i)
            height += rowsHeight(view, item->child(i));
    return height;
}

} // namespace

// Gives the part pane the height its rows need and takes the difference from the attribute pane.
// Panes of 200 and 400 with 260 needed become 260 and 340; with 700 needed the second would be
// -100 and is held at 0.
void AttributeWidget::endAdjustHeight()
{
    QtPropertyEditorView* view = m_pForm->partbrowser->editorView();
    QList<int> sizes = m_pForm->splitter->sizes();
    if (sizes.size() == 2) {
        // The rows of the switch are laid out before they are measured.
        view->doItemsLayout();
        const QMargins margins = view->contentsMargins();
        int needed = margins.top() + margins.bottom() + view->header()->height();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            needed += rowsHeight(view, view->topLevelItem(i));
        // Panes not laid out yet (hidden until the first part shows) report no size: the
        // splitter's own height is what they share, or the key pane would stay shut.
        const int shared = m_pForm->splitter->height() - m_pForm->splitter->handleWidth();
        // With both panes at 0 and 600 to share, the attribute pane starts from 600, so a part
        // pane that needs 260 leaves it 340.
        if (sizes[0] + sizes[1] <= 0 && shared > 0)
            sizes[1] = shared;
        // A part pane that needs more than both panes have leaves the attribute pane empty.
        sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
        sizes[0] = needed;
        m_pForm->splitter->setSizes(sizes);
    }
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setUpdatesEnabled(true);
}

// Works out which rows apply to the current part and then hides the attribute rows that do not.
// ChangePart has set the general state of each kind before it calls this, and later tests here
// override earlier ones, so their order matters.
void AttributeWidget::updateAvailability_()
{
    if (!m_pProject)
        return;
    const bool strict = m_pProject->settings().strictVer4;
    if (m_pPart && m_pPartNameRow) {
        const KvPartType type = m_pPart->type;
        m_pBoundsTypeRow->setEnabled(true);
        bool sizeAllowed = true;
        if (strict)
            sizeAllowed = type == KvPartType::normal && m_pPart->boundsType == KvBoundsType::quad;
        if (type == KvPartType::text || type == KvPartType::instance)
            sizeAllowed = false;
        const KvPartTypeTraits& traits = KvGetPartTypeTraits(type);
        KvProject* current = gController.getProject();
        // A mask part can be retyped as long as the controller's project supports masks; other
        // parts can when their type permits it and they are not the root.
        if (type == KvPartType::mask)
            m_pPartTypeRow->setEnabled(current && current->supportsFeature("mask"));
        else
            m_pPartTypeRow->setEnabled(!m_pPart->isRoot() && traits.canChangeType);
        m_pAlphaBlendTypeRow->setEnabled(!m_pPart->isRoot() && traits.hasAlphaBlendType);
        const bool noMaskRows = type == KvPartType::null || type == KvPartType::armature ||
                                type == KvPartType::constraint || type == KvPartType::joint ||
                                type == KvPartType::bonepoint || type == KvPartType::kvaudio;
        m_pMaskInfluenceRow->setEnabled(!noMaskRows);
        m_pVisibleInsideMaskRow->setEnabled(!noMaskRows);
        m_pOutputInfluenceRow->setEnabled(type != KvPartType::armature);
        for (QtProperty* row : {m_pBoundsTypeRow, m_pPartTypeRow, m_pAlphaBlendTypeRow,
                                m_pMaskInfluenceRow, m_pVisibleInsideMaskRow,
                                m_pOutputInfluenceRow})
            row->propertyDirtyChanged();

        QtTreePropertyBrowser* browser = m_pForm->partbrowser;
        const bool placed = browser->properties().contains(m_pWriteMaskRow);
        // The row is in the browser only while it applies. With the mask expander present it goes
        // in after the output influence row, otherwise at the end. Testing placed keeps it from
        // being added twice.
        if (canPartTypeUseAsMask(type) && m_pProject->supportsFeature("writeMask")) {
            if (!placed) {
                if (browser->properties().contains(m_expanders[MaskInfo]))
                    browser->insertProperty(m_pWriteMaskRow, m_pOutputInfluenceRow);
                else
                    browser->addProperty(m_pWriteMaskRow);
            }
        } else if (placed) {
            browser->removeProperty(m_pWriteMaskRow);
        }

        if (strict && m_pPart->isRoot())
            for (const AttributeRow& row : sAttributeRows)
                if (!strictRootKind(row.kind))
                    row.row->setEnabled(false);

        const bool sizeType = type == KvPartType::normal || type == KvPartType::shape ||
                              type == KvPartType::nines || type == KvPartType::mask;
        for (KvAttributeKind kind : {KvAttributeKind::SIZX, KvAttributeKind::SIZY})
            if (QtProperty* row = attributeRow(kind))
                row->setEnabled(sizeType && sizeAllowed);
        // The list offered to such a part begins with none, so index 0 shows none in place of
        // bounds it cannot use. sRebuilding keeps the write from being applied to the part as an
        // edit.
        if (!sizeType && m_pPart->boundsType != KvBoundsType::none &&
            m_pPart->boundsType != KvBoundsType::circle) {
            SavedFlag rebuilding(sRebuilding, true);
            m_pEnumManager->setValue(m_pBoundsTypeRow, 0);
        }

        if (QtProperty* cell = attributeRow(KvAttributeKind::CELL)) {
            bool enabled = type == KvPartType::normal || type == KvPartType::mask;
            // A nine-slice or mesh part can have its cell set only at frame 0 in setup mode. The
            // debug option below overrides the type tests altogether.
            if (type == KvPartType::nines || type == KvPartType::mesh)
                enabled = gController.getTime_() == 0 && gController.IsModeSetup();
            if (gOption && gOption->boolValue("debug.showAlwaysCellKey"))
                enabled = true;
            cell->setEnabled(enabled);
        }

        if (QtProperty* hide = attributeRow(KvAttributeKind::HIDE)) {
            // In a project that uses the deprecated inheritance, a part that inherits its hide
            // state cannot set one, unless it is the root.
            if (current && current->settings().deprecatedInheritanceUsed)
                hide->setEnabled(m_pPart->isRoot() ||
                                 !m_pPart->inherits(KvAttributeKind::HIDE, false));
            else
                hide->setEnabled(true);
        }
    }
    if (KvAnimation* animation = m_pProject->currentAnimation(); animation && m_pPart) {
        // The animation's sort mode enables one of the two order rows and disables the other; the
        // root under strictVer4 gets neither.
        const bool allowed = !(m_pPart->isRoot() && strict);
        const bool byZ = animation->settings.sortMode == KvPartsSortMode::z;
        if (QtProperty* prio = attributeRow(KvAttributeKind::PRIO))
            prio->setEnabled(!byZ && allowed);
        if (QtProperty* posz = attributeRow(KvAttributeKind::POSZ))
            posz->setEnabled(byZ && allowed);
    }
    // Only the attributes that apply are shown, and a group only with a row to show.
    for (const AttributeRow& row : sAttributeRows) {
        if (!row.row->isEnabled())
            row.row->setVisible(false);
    }
    for (const auto& [name, group] : property_group_dic) {
        bool any = false;
        for (QtProperty* sub : group->subProperties())
            any = any || sub->isVisible();
        group->setVisible(any);
    }
}

void AttributeWidget::onChangePartsSelection()
{
    KvProject* project = gController.getProject();
    if (!project)
        return;
    m_pPart = project->currentPart();
    KvFrameControlSelection selection;
    bool several = false;
    if (gController.GetFrameControlSelection(selection)) {
        const size_t tree = selection.treePartSelection ? selection.treePartSelection->size() : 0;
        // Several parts selected in either the tree or the chart are enough. The name row then
        // shows an asterisk and is disabled, as one name cannot stand for them all.
        several = tree > 1 || (tree <= 1 && selection.GetChartParts().size() > 1);
    }
    if (!m_pPartNameRow)
        return;
    m_pPartNameRow->setEnabled(!several);
    const QString name = m_pPart ? QString::fromStdString(m_pPart->name()) : QString();
    m_pStringManager->setValue(m_pPartNameRow, several ? QStringLiteral("*") : name);
}

void AttributeWidget::UpdatePartInfo(KvPart* part)
{
    if (!part || part != m_pPart)
        return;
    SavedFlag rebuilding(sRebuilding, true);
    SavedFlag changing(sChangingPartInfo, true);
    onChangePartsSelection();
}

// Refresh

QString AttributeWidget::getInterporateText(QtProperty* property)
{
    // The curve parameter holds an interpolation type as a number; Update stores the key's ipType
    // there.
    return QString::fromUtf8(
        KvToLocalizedString(static_cast<KvInterpolationType>(property->curveParam())).c_str());
}

void AttributeWidget::SetInterpolationTypeCurrentPart(KvInterpolationType type, float rate)
{
    QtTreePropertyBrowser* browser = attributeBrowser();
    if (!browser->isEnabled() || !browser->currentItem())
        return;
    const int kind = getAttributeKind(browser->currentItem()->property());
    if (kind < 0 || kind >= static_cast<int>(KvAttributeKind::num) || !m_pAnimation ||
        m_pAnimation->isSetup)
        return;
    const auto attribute = static_cast<KvAttributeKind>(kind);
    KvPartAnime* partAnime = m_pPart ? m_pAnimation->anime(m_pPart) : nullptr;
    KvAttrKeyList* list = partAnime ? partAnime->keyframes(attribute) : nullptr;
    // The key at or before the current frame decides: with keys at 5 and 10, frame 7 takes the one
    // at 5. Without such a key there is nothing to change.
    const KvKeyframe* key = list ? list->leftEqualKey(m_frame) : nullptr;
    if (!key)
        return;
    // An invalid type means that the key's type is kept, so with an equal rate nothing would
    // change and the controller is not called.
    if ((type == KvInterpolationType::invalid || type == key->ipType) && rate == key->easingRate)
        return;
    if (!GetAttributeTraits(attribute)->interpolatable)
        return;
    KvChangeAttributeParams params;
    params.attrs = {attribute};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    params.includeCurrentTime = true;
    if (gController.ChangeInterpolationType_(&params, type, rate) != KvInterpolationType::invalid)
        Update();
}

void AttributeWidget::ChangeTime(int frame)
{
    // Kept without a part too: the part chosen next shows its values at this frame.
    m_frame = frame;
    if (!m_pPart || !m_pAnimation)
        return;
    Update();
}

void AttributeWidget::Update()
{
    // The hide row's switch has a manager of its own.
    const auto showBool = [this](QtProperty* row, KvAttributeKind kind, bool v) {
        QtBoolPropertyManager* manager = kind == KvAttributeKind::HIDE ? m_pHideManager : m_pBoolManager;
        if (manager->value(row) != v)
            manager->setValue(row, v);
    };
    if (!m_pAnimation)
        return;
    // A type changed under the panel (an undo or redo of a type change) needs the rows of
    // the new type, not only their values.
    if (m_pPart && m_pPart->type != m_rowsPartType) {
        ChangePart(m_pPart);
        return;
    }
    const int decimals = decimalDigits();
    SavedFlag rebuilding(sRebuilding, true);
    SavedFlag changing(sChangingPartInfo, true);
    KvAnimation* setup = m_pAnimation->getMySetupAnimation();
    // In the setup animation itself no curves are shown, and there is no other setup to merge in.
    const bool curvesShown = setup != m_pAnimation;
    // Both maps are rebuilt on each refresh. valueChanged and the key ticks find the kind of a row
    // through m_kindOfRow.
    m_kindOfRow.clear();
    m_rowOfKind.clear();
    KvPartAnime* partAnime = m_pPart ? m_pAnimation->anime(m_pPart) : nullptr;
    KvAnimation* mergeSetup = setup != m_pAnimation ? setup : nullptr;
    // One scratch list serves the kinds in turn, so list may be used only within its own round of
    // the loop.
    KvVolatileAttrKeyList scratch(KvAttributeKind::CELL, partAnime);
    // Rows by the kind's position, so that a refresh stays linear in the rows.
    for (const AttributeRow& entry : sAttributeRows) {
        const KvAttributeKind kind = entry.kind;
        QtProperty* row = entry.row;
        const KvAttributeTraits* traits = GetAttributeTraits(kind);
        m_kindOfRow[row] = kind;
        m_rowOfKind[kind] = row;
        row->setCurveParamEnable(false);
        KvAttrKeyList* own = partAnime ? partAnime->keyframes(kind) : nullptr;
        if (own && own->empty())
            own = nullptr;
        KvAttrKeyList* list =
            m_pPart ? gController.makeSetupMergedKeyList(&scratch, m_pPart, kind, mergeSetup,
                                                         m_pAnimation)
                    : nullptr;
        if (list && list->empty())
            list = nullptr;
        if (list) {
            const KvKeyframe* key = list->equalKey(m_frame);
            // The tick stands for a key of this animation itself, while the value comes from the
            // merged list. A value that comes from the setup animation is thus shown with the row
            // unticked.
            row->setCheck(own && own->equalKey(m_frame));
            // Between keys the curve shown is that of the nearest key on the left; without one the
            // curve is disabled.
            if (!key)
                key = list->leftKey(m_frame);
            if (traits->interpolatable) {
                row->setCurveParamEnable(key && curvesShown);
                row->setCurveParam(key ? static_cast<int>(key->ipType) : 0);
            }
            switch (traits->valueType) {
            case KvValueType::decimal: {
                float v = 0.0f;
                list->value(m_frame, &v);
                v = ToUnitValue(kind, v);
                m_pDoubleManager->setDecimals(row, decimals);
                if (m_pDoubleManager->value(row) != v)
                    m_pDoubleManager->setValue(row, v);
                break;
            }
            case KvValueType::integer: {
                int v = 0;
                list->value(m_frame, &v);
                if (m_pIntManager->value(row) != v)
                    m_pIntManager->setValue(row, v);
                break;
            }
            case KvValueType::boolean: {
                bool v = false;
                list->value(m_frame, &v);
                showBool(row, kind, v);
                break;
            }
            default:
                break;
            }
        } else {
            row->setCheck(false);
            switch (traits->valueType) {
            case KvValueType::decimal: {
                double v = traits->defaultValue;
                // The same number that changeKey_ writes into a new size key of a shape.
                if ((kind == KvAttributeKind::SIZX || kind == KvAttributeKind::SIZY) && m_pPart &&
                    m_pPart->type == KvPartType::shape)
                    v = 64.0;
                m_pDoubleManager->setDecimals(row, decimals);
                if (m_pDoubleManager->value(row) != v)
                    m_pDoubleManager->setValue(row, v);
                break;
            }
            case KvValueType::integer: {
                const int v = static_cast<int>(traits->defaultValue);
                if (m_pIntManager->value(row) != v)
                    m_pIntManager->setValue(row, v);
                break;
            }
            case KvValueType::boolean: {
                const bool v = traits->defaultValue != 0.0f;
                showBool(row, kind, v);
                break;
            }
            default:
                break;
            }
            if (traits->interpolatable) {
                // Going through -1 makes the 0 a change even for a row that already held 0.
                row->setCurveParam(-1);
                row->setCurveParam(0);
            }
        }
        row->propertyDirtyChanged();
    }
    m_pForm->attributebrowser->editorView()->viewport()->update();
    // The expander shows the part's cell, which can differ from frame to frame.
    if (m_pPart)
        updateNinesExpander();
}

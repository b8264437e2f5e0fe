// The attribute panel's part browser: the per-type expanders filled from the part shown, and
// the edits made there, each applied to the selected parts as one undo step.

#include "views/attributes/attributewidget.h"

#include "views/attributes/attributepanelstate.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "gui/commands/command.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/shell/fontcontroller.h"
#include "views/popups/collapsiblebox.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/geometry/nines.h"
#include "model/message/messagedisplay.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QEvent>
#include <QTimer>

#include <cmath>

using namespace attributepanel;

namespace {

// Casts the part's value to Value when its tag says it is one, and gives null for a null part, a
// part without a value or another tag. The static_cast relies on that test, so a TAG must belong
// to one class. The part is const but the result is not, as constness does not reach through the
// pointer; the edit lambdas read the part and write its copy through this one function.
template <class Value>
Value* partValue(const KvPart* part)
{
    return part && part->partValue && part->partValue->getTag() == Value::TAG
               ? static_cast<Value*>(part->partValue)
               : nullptr;
}

// Row ids are plain ASCII, which Latin-1 conversion keeps exactly. The text must match the id the
// row was created with, letter for letter, or the row is not found.
QString id(const char* text)
{
    return QString::fromLatin1(text);
}

void stopPlayback()
{
    // The global is loaded once into a local, so the null test and both calls use the same
    // controller even if the global changes in between.
    if (KvAnimeController* controller = gAnimeController.load())
        if (controller->isPlaying())
            controller->stop();
}

// A part setting that one edit-controller call changes.
template <class Value, void (KvModelController::*Change)(KvPart*, Value)>
class PartSettingChanger : public KvPartPredicate {
public:
    explicit PartSettingChanger(Value value) : value_(value) {}
    // Change is a template argument, so each alias below differs just in its value type and
    // controller method. changeParts_ filters out null and locked parts before it calls this, so
    // neither is tested here.
    void apply(KvPart* part) override { (gModelController.*Change)(part, value_); }

private:
    Value value_;
};

using PartTypeChanger = PartSettingChanger<KvPartType, &KvModelController::ChangePartType>;
using BoundsTypeChanger =
    PartSettingChanger<KvBoundsType, &KvModelController::ChangePartBoundsType>;
using BlendTypeChanger =
    PartSettingChanger<KvBlendType, &KvModelController::ChangePartAlphaBlendType>;

// One of the part's flags, by the row that shows it.
class PartFlagChanger : public KvPartPredicate {
public:
    enum Flag { MaskInfluence, VisibleInsideMask, OutputInfluence, WriteMask };
    PartFlagChanger(Flag flag, bool value) : flag_(flag), value_(value) {}
    void apply(KvPart* part) override
    {
        // The two influence flags have controller calls of their own. The other two are set on a
        // copy of the part, which ChangePartInfo then takes as the wanted state.
        switch (flag_) {
        case MaskInfluence: {
            // The two changes below belong to one step. This scope sits inside the one
            // changeParts_ already holds, so undo groups must be able to nest.
            KvUndoGroupScope group;
            gModelController.ChangePartMaskEnable(part, value_);
            // A soft mask does not follow the mask influence.
            if (part->type == KvPartType::mask && part->maskParams.isSoftMask) {
                // The copy is taken after ChangePartMaskEnable, so it starts from what that call
                // left in the part. A copy made earlier would carry the old mask influence and put
                // it back.
                KvPart copy(*part);
                copy.maskParams.isSoftMask = false;
                gModelController.ChangePartInfo(part, &copy);
            }
            break;
        }
        case VisibleInsideMask: {
            KvPart copy(*part);
            copy.visibleInsideMask = value_;
            gModelController.ChangePartInfo(part, &copy);
            break;
        }
        case OutputInfluence:
            gModelController.ChangePartOutputEnable(part, value_);
            break;
        case WriteMask: {
            KvPart copy(*part);
            copy.writeMask = value_;
            gModelController.ChangePartInfo(part, &copy);
            break;
        }
        }
    }

private:
    Flag flag_;
    bool value_;
};

} // namespace

const std::vector<KvAnimation*>& AttributeWidget::instanceCandidates()
{
    // A candidate's position here is its index in the instance select row, so the list and the
    // row's names must be filled together, as updateInstanceExpander does.
    return sInstanceCandidates;
}

std::list<KvPart*> AttributeWidget::selectedParts_() const
{
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    // Returns a copy of the list, so callers can loop over it while their edits change the
    // selection. Without a tree selection the result is empty; selectedPartsOrShown_ is the
    // variant that falls back to the shown part.
    return selection.treePartSelection ? *selection.treePartSelection : std::list<KvPart*>();
}

// ---- expanders

void AttributeWidget::placeExpander_(Expander which, bool shown)
{
    QtProperty* row = m_expanders[which];
    if (!row)
        return;
    QtTreePropertyBrowser* browser = m_pForm->partbrowser;
    // Asking the browser itself whether the row is placed makes repeated calls harmless: a row is
    // not added twice, nor is one removed that is not there.
    const bool placed = browser->properties().contains(row);
    if (shown && !placed)
        browser->addProperty(row);
    else if (!shown && placed)
        browser->removeProperty(row);
}

void AttributeWidget::updateMaskExpander()
{
    // Without a part the expanders stay as they are; they are neither hidden nor cleared.
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::mask;
    // Placement runs for parts of other types too, since that call is what takes the expander away
    // when the panel moves from a mask to something else. The other expander updates follow the
    // same pattern.
    placeExpander_(MaskInfo, shown);
    if (shown)
        setSubPropertyBool(m_expanders[MaskInfo], id("AttributeViewExpanderMaskInfo_IsSoftMask"),
                           m_pPart->maskParams.isSoftMask);
}

void AttributeWidget::updateShapeExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::shape;
    placeExpander_(ShapeInfo, shown);
    // A part can have the shape type while its value carries another tag or is missing; it then
    // gets the expander, but its rows are not filled.
    if (auto* shape = shown ? partValue<KvPartValueShape>(m_pPart) : nullptr)
        setSubPropertyBool(m_expanders[ShapeInfo], id("AttributeViewExpanderShapeInfoMask"),
                           shape->isMask());
}

void AttributeWidget::updateTextExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::text;
    placeExpander_(TextInfo, shown);
    auto* text = shown ? partValue<KvPartValueText>(m_pPart) : nullptr;
    if (!text)
        return;
    QtProperty* group = m_expanders[TextInfo];
    // The row stores a position in charMapNames_, and changeValueTextInfo turns it back into a
    // name with the same function. A character map that is not in the list gives -1, which selects
    // nothing.
    const int charMap = charMapNames_().indexOf(text->getCharMap());
    // The text itself is a field of the part, while the settings below come from its text value.
    // changeValueTextInfo keeps to the same split when it writes.
    setSubPropertyText(group, id("AttributeViewExpanderTextInfoText"),
                       QString::fromStdString(m_pPart->text));
    setSubPropertyBool(group, id("AttributeViewExpanderTextInfoBitmap"), text->isBitmap());
    setSubPropertyEnum(group, id("AttributeViewExpanderTextInfoFamily"),
                       gFontController.getIndex(text->getFamily()));
    setSubPropertyEnum(group, id("AttributeViewExpanderTextInfoCharMap"), charMap);
    setSubPropertyInt(group, id("AttributeViewExpanderTextInfoSize"), text->getSize());
    setSubPropertyDouble(group, id("AttributeViewExpanderTextInfoSpace"), text->getSpace());
    setSubPropertyBool(group, id("AttributeViewExpanderTextInfoSmooth"), text->isSmooth());
    setSubPropertyBool(group, id("AttributeViewExpanderTextInfoMask"), text->isMask());
    setSubPropertyInt(group, id("AttributeViewExpanderTextInfoWidth"), text->getWidth());
    setSubPropertyInt(group, id("AttributeViewExpanderTextInfoHeight"), text->getHeight());
    setSubPropertyAnchor(group, id("AttributeViewExpanderTextInfoAnchor"), text->getAnchor());
}

namespace {

// "map:cell" of the part's cell at frame 0 of the setup animation; empty without one.
QString setupCellPath(KvPart* part)
{
    KvAnimation* animation = gController.getProject() ? gController.getProject()->currentAnimation()
                                                      : nullptr;
    if (!animation)
        return QString();
    // The setup animation is the current one when that is itself a setup, otherwise the one
    // belonging to it, so the result is the same whichever of the two is open.
    KvAnimation* setup = animation->isSetup ? animation : animation->getMySetupAnimation();
    KvPartAnime* partAnime = setup ? setup->anime(part) : nullptr;
    KvAttrKeyList* cells = partAnime ? partAnime->keyframes(KvAttributeKind::CELL) : nullptr;
    if (!cells || cells->empty())
        return QString();
    KvCellAnime value;
    // The local is a buffer the lookup may fill, so the result must be used before this function
    // returns. It can be null, as can the cell it refers to, and either ends in an empty path.
    KvCellAnime* at = cells->value(0, &value);
    KvCell* cell = at ? at->cell() : nullptr;
    KvCellMap* map = cell ? cell->getSrcMap() : nullptr;
    if (!map)
        return QString();
    // For example, cell "arm" of map "body" gives "body:arm". The expander passes this form to
    // getCellPathCell, so the order and the colon have to stay.
    return QString::fromStdString(map->name() + ":" + cell->name());
}

} // namespace

void AttributeWidget::updateNinesExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::nines;
    placeExpander_(NinesInfo, shown);
    auto* nines = shown ? partValue<KvPartValueNines>(m_pPart) : nullptr;
    if (!nines)
        return;
    // The path is turned back into a cell through the lookup the cell path editor uses, so the
    // margins and limit below belong to the cell that the row names.
    const QString path = setupCellPath(m_pPart);
    KvCell* cell = path.isEmpty() ? nullptr : KvCellPathPropertyEdit::getCellPathCell(path);
    // getCell is a one-character state mark here. Without a cell '-' becomes '*'; with a cell '*'
    // takes new margins and the mark then becomes '/'. A part marked '/' therefore keeps margins
    // the user has set. A 30x60 cell gives 10 left and right and 20 top and bottom; a width of 100
    // gives 33, as the division drops the remainder.
    if (!cell && nines->getCell() == '-')
        nines->setCell('*');
    if (cell) {
        // The first cell a part is shown with gives margins of a third of it, once.
        if (nines->getCell() == '*')
            nines->setMargin(QMargins(cell->size.x / 3, cell->size.y / 3, cell->size.x / 3,
                                      cell->size.y / 3));
        nines->setCell('/');
    }
    QtProperty* group = m_expanders[NinesInfo];
    // The limit goes in before the margins, which would otherwise meet the limit left from the
    // part shown before. Without a cell it is 0x0.
    setSubPropertyMarginLimit(group, id("AttributeViewExpanderNinesInfoMargin"),
                              cell ? QSize(cell->size.x, cell->size.y) : QSize(0, 0));
    setSubPropertyCellPath(group, id("AttributeViewExpanderNinesInfoCellPath"), path);
    setSubPropertyMargin(group, id("AttributeViewExpanderNinesInfoMargin"),
                         nines->getNines()->getMargin());
    setSubPropertyEnum(group, id("AttributeViewExpanderNinesInfoFillMode"),
                       nines->getNines()->getFillMode());
    setSubPropertyBool(group, id("AttributeViewExpanderNinesInfoMask"), nines->isMask());
}

void AttributeWidget::updateBoneExpander()
{
    if (!m_pPart)
        return;
    // Bone values belong to the setup, so the expander is shown just in setup mode; a change of
    // mode has to run this again even when the part stays the same.
    const bool shown = m_pPart->type == KvPartType::armature && gController.IsModeSetup();
    placeExpander_(BoneInfo, shown);
    if (!shown)
        return;
    QtProperty* group = m_expanders[BoneInfo];
    setSubPropertyDouble(group, id("AttributeViewExpanderBoneInfoLength"), m_pPart->boneLength);
    setSubPropertyDouble(group, id("AttributeViewExpanderBoneInfoPosx"), m_pPart->bonePosition.x);
    setSubPropertyDouble(group, id("AttributeViewExpanderBoneInfoPosY"), m_pPart->bonePosition.y);
    setSubPropertyDouble(group, id("AttributeViewExpanderBoneInfoRotz"), m_pPart->boneRotation);
}

void AttributeWidget::updateMeshExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::mesh && gController.IsModeSetup();
    placeExpander_(MeshInfo, shown);
    if (!shown)
        return;
    // The stored number is used directly as the row's index, and changeValueMesh hands the index
    // back unchanged. The order of the row's names must therefore match the values the part
    // stores.
    setSubPropertyEnum(m_expanders[MeshInfo], id("AttributeViewMeshWeightLevel"),
                       m_pPart->meshWeightStrong);
    setSubPropertyEnum(m_expanders[MeshInfo], id("AttributeViewMeshWeightModeLabel"),
                       m_pPart->meshWeightType);
}

void AttributeWidget::updateConstraintExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::constraint;
    if (shown) {
        // While this is set, changePopupConstraintDirection returns at once. Without it, showing a
        // part would count as a choice of direction and write the shown part's direction to every
        // unlocked selected part.
        SavedFlag filling(m_fillingConstraint, true);
        setSubPropertyEnum(m_expanders[ConstraintInfo],
                           id("AttributeViewExpanderConstraintDirection"),
                           static_cast<int>(m_pPart->IKRotationArrow));
        setSubPropertyInt(m_expanders[ConstraintInfo], id("AttributeViewExpanderConstraintLink"),
                          m_pPart->IKDepth);
    }
    // Comes after the filling, so the expander enters the browser with this part's values already
    // in its rows.
    placeExpander_(ConstraintInfo, shown);
}

void AttributeWidget::updateInstanceExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::instance;
    placeExpander_(InstanceInfo, shown);
    KvProject* project = gController.getProject();
    if (!shown || !project)
        return;
    // Emptied and refilled on each update, because the project's packs and animations may have
    // changed and the pointers must match the names built beside them.
    sInstanceCandidates.clear();
    QStringList choices;
    int selected = -1;
    KvAnimation* current = project->currentAnimation();
    const KvAnimePack* currentPack = current ? current->pack() : nullptr;
    for (const auto& [name, file] : project->animePacks()) {
        auto* pack = dynamic_cast<KvAnimePack*>(file);
        // Files that are not animation packs are passed over, and so is the whole pack of the
        // current animation: none of its animations can be chosen as the source.
        if (!pack || pack == currentPack)
            continue;
        const QString packName = QString::fromStdString(pack->filenameOnly());
        for (const auto& [animeName, animation] : pack->animes()) {
            if (animation == current || animation->isSetup)
                continue;
            // The held pointer decides when the part has one; pack and animation names are
            // compared just when it has none. The index is the list's size before the push below,
            // so a match found after two candidates gets 2, the place it is about to take.
            if (animation == m_pPart->refAnimation ||
                (!m_pPart->refAnimation && pack->filenameOnly() == m_pPart->refAnimePack &&
                 animeName == m_pPart->refAnime))
                selected = static_cast<int>(sInstanceCandidates.size());
            choices << packName + QLatin1Char(':') + QString::fromStdString(animeName);
            sInstanceCandidates.push_back(animation);
        }
    }
    QtProperty* group = m_expanders[InstanceInfo];
    const QString reference =
        QString::fromStdString(m_pPart->refAnimePack + ":" + m_pPart->refAnime);
    const QString warningId = id("SourceAnimenotFindText");
    QtProperty* warning = findSubProperty(group, warningId);
    // Covers both a part that refers to nothing and one whose source is not among the candidates.
    // The warning row then shows the stored names, which the select row cannot do as it has no
    // entry for them.
    if (selected < 0) {
        if (!warning) {
            warning = m_pWarningManager->addProperty(warningId);
            warning->setID(warningId);
        }
        if (!group->subProperties().contains(warning))
            group->addSubProperty(warning);
        m_pWarningManager->setValue(warning, QStringLiteral("<!> ") + reference);
        warning->setEnabled(true);
    } else if (warning) {
        group->removeSubProperty(warning);
    }
    if (QtProperty* select = findSubProperty(group, id("AttributeViewExpanderInstanceSelect"))) {
        // Names go in before the value, since the value is an index into them. It is -1 when there
        // was no match, and onSourceAnimeComboBoxChangeAtPopupClose ignores that index.
        m_pEnumManager->setEnumNames(select, choices);
        m_pEnumManager->setValue(select, selected);
    }
}

void AttributeWidget::updateEffectExpander()
{
    if (!m_pPart)
        return;
    const bool shown = m_pPart->type == KvPartType::effect;
    placeExpander_(EffectInfo, shown);
    if (!shown)
        return;
    m_effectNameIndex.clear();
    std::vector<std::string> names;
    // Without a project the list stays empty, so the reference counts as unknown and the row shows
    // dashes.
    if (m_pProject)
        m_pProject->EnumParticleName(names, nullptr);
    for (size_t i = 0; i < names.size(); ++i)
        m_effectNameIndex[names[i]] = static_cast<int>(i);
    QtProperty* group = m_expanders[EffectInfo];
    const QString select = id("AttributeViewExpanderEffectSelect");
    // The part keeps the name of an effect the project does not have; just the display changes to
    // dashes, so the reference is shown again once such an effect exists.
    const bool known = m_effectNameIndex.count(m_pPart->refEffectName) != 0;
    setSubPropertyReference(group, select,
                            known ? QString::fromStdString(m_pPart->refEffectName)
                                  : QStringLiteral("---"));
    setSubPropertyReferenceListener(group, select, m_pEffectReferenceListener);
    KvEffectFile* file = known && m_pProject
                             ? m_pProject->getEffectFileByName(m_pPart->refEffectName)
                             : nullptr;
    // Editable needs a known name, a file behind it and a file that is not marked missing. The row
    // stays in place either way.
    setSubPropertyReferenceEditable(group, select, file && !file->missing);
}

void AttributeWidget::OnAddCharMap()
{
    // The choices are refilled even when no part is shown, as the next part will need them. They
    // come before the expander because its row stores a position in the list, and adding or
    // removing a map can shift that position.
    fillTextChoices_();
    if (m_pPart)
        updateTextExpander();
}

void AttributeWidget::OnRemoveCharMap()
{
    // Removing needs the same work as adding: both rebuild the whole list and do not patch one
    // entry.
    OnAddCharMap();
}

void AttributeWidget::OnObjectRenamed(KvObject* object, const std::string&)
{
    auto* effect = dynamic_cast<KvEffectFile*>(object);
    // Compares with the name the effect has now, not with the old name passed in, so the part's
    // reference must already have been updated when this runs. Objects that are not effects are
    // ignored.
    if (effect && m_pPart && m_pPart->refEffectName == effect->name())
        updateEffectExpander();
}

void AttributeWidget::OnChangeCellAttr()
{
    // The nine-slice rows take their path, margin limit and first margins from the cell attribute,
    // so a change of that attribute has to refill them.
    if (m_pPart)
        updateNinesExpander();
}

// ---- part-info edits of the mask, shape, text and nine-slice expanders

void AttributeWidget::propertyChanged(QtProperty* property)
{
    // Ignores changes made while the rows are being rebuilt, which are not edits, and rows listed
    // in m_kindOfRow, which are not part-info rows. What remains is sent on by the expander it
    // lies in; rows of other expanders fall through without effect.
    if (sRebuilding || !property || m_kindOfRow.count(property))
        return;
    if (isSubPropertyOf_(MaskInfo, property))
        changeValueMaskInfo(property);
    else if (isSubPropertyOf_(ShapeInfo, property))
        changeValueShapeInfo(property);
    else if (isSubPropertyOf_(TextInfo, property))
        changeValueTextInfo(property);
    else if (isSubPropertyOf_(NinesInfo, property))
        changeValueNinesInfo(property);
}

template <class Concerns, class Write>
void AttributeWidget::changePartInfos_(QtProperty*, Concerns&& concerns, Write&& write)
{
    // The flag stops re-entry: ChangePartInfo can lead to the panel refreshing its rows, and a row
    // change arriving from that must not start another edit. The shown part is just a condition
    // here; the edit goes to the selected parts.
    if (sChangingPartInfo || !m_pPart)
        return;
    SavedFlag changing(sChangingPartInfo, true);
    const std::list<KvPart*> parts = selectedParts_();
    // The undo group opens at the first real change, so an edit that alters nothing leaves no
    // empty step. With three parts selected, one of the wrong type and one already at the value,
    // the group holds a single change.
    bool grouped = false;
    for (KvPart* part : parts) {
        if (!part || !concerns(part))
            continue;
        // Edits are made on a copy and handed over whole, so the part itself stays untouched until
        // the controller applies the change and can record it.
        KvPart copy(*part);
        // write answers whether the copy now differs on what the edit touches.
        if (!write(*part, copy))
            continue;
        if (!grouped) {
            gModelController.BeginUndoGroup();
            grouped = true;
        }
        gModelController.ChangePartInfo(part, &copy);
    }
    if (grouped)
        gModelController.EndUndoGroup();
}

void AttributeWidget::changeValueMaskInfo(QtProperty* property)
{
    if (property->id().toString() != QLatin1String("AttributeViewExpanderMaskInfo_IsSoftMask"))
        return;
    const bool soft = m_pBoolManager->value(property);
    // Parts that write to the mask count too, whatever their type, so a selection may mix masks
    // with such parts.
    changePartInfos_(
        property,
        [](KvPart* part) { return part->type == KvPartType::mask || part->writeMask; },
        [soft](const KvPart& part, KvPart& copy) {
            copy.maskParams.isSoftMask = soft;
            // Turning softness on clears both other mask flags. Turning it off leaves them alone
            // and does not bring back what was cleared, so the comparison below has to look at all
            // three.
            if (soft) {
                copy.writeMask = false;
                copy.maskInfluence = false;
            }
            return !(copy.maskParams == part.maskParams) || copy.writeMask != part.writeMask ||
                   copy.maskInfluence != part.maskInfluence;
        });
}

void AttributeWidget::changeValueShapeInfo(QtProperty* property)
{
    const QString row = property->id().toString();
    const bool typeRow = row == QLatin1String("AttributeViewExpanderShapeInfoType");
    const bool maskRow = row == QLatin1String("AttributeViewExpanderShapeInfoMask");
    if (!typeRow && !maskRow)
        return;
    // Both row values are read once before the loop, so each part gets the same value even if
    // applying the first change refreshes the row.
    const int index = typeRow ? m_pEnumManager->value(property) : 0;
    const bool mask = maskRow && m_pBoolManager->value(property);
    changePartInfos_(
        property, [](KvPart* part) { return partValue<KvPartValueShape>(part) != nullptr; },
        [&](const KvPart& part, KvPart& copy) {
            // The copy must own a partValue of its own. If the copy constructor shared the
            // pointer, before and after would be one object, the comparison would find no
            // difference and no edit would go through.
            auto* before = partValue<KvPartValueShape>(&part);
            auto* after = partValue<KvPartValueShape>(&copy);
            if (!after)
                return false;
            if (typeRow) {
                const QList<QString> types = KvPartValueShape::getAvailableTypeList();
                // An index outside the list, such as -1 for no choice, leaves the type as it was;
                // the comparison then finds no difference and the part is skipped.
                if (index >= 0 && index < types.size())
                    after->setType(KvPartValueShape::toType(types[index]));
            } else {
                after->setMask(mask);
            }
            return after->getType() != before->getType() || after->isMask() != before->isMask();
        });
}

void AttributeWidget::changeValueTextInfo(QtProperty* property)
{
    const QString row = property->id().toString();
    const auto is = [&row](const char* text) { return row == QLatin1String(text); };
    // Fetched once for the whole edit; it has to be the list the row's indices were made from.
    const QStringList charMaps = charMapNames_();
    changePartInfos_(
        property, [](KvPart* part) { return partValue<KvPartValueText>(part) != nullptr; },
        [&](const KvPart& part, KvPart& copy) {
            auto* before = partValue<KvPartValueText>(&part);
            auto* t = partValue<KvPartValueText>(&copy);
            if (!t)
                return false;
            if (is("AttributeViewExpanderTextInfoText")) {
                copy.text = m_pTextManager->value(property).toStdString();
            } else if (is("AttributeViewExpanderTextInfoBitmap")) {
                t->setBitmap(m_pBoolManager->value(property));
            } else if (is("AttributeViewExpanderTextInfoFamily")) {
                t->setFamily(gFontController.getFamily(m_pEnumManager->value(property)));
            } else if (is("AttributeViewExpanderTextInfoCharMap")) {
                const int index = m_pEnumManager->value(property);
                // An index outside the list stores an empty name, unlike the shape type, where it
                // leaves the setting alone.
                t->setCharMap(index >= 0 && index < charMaps.size() ? charMaps[index] : QString());
            } else if (is("AttributeViewExpanderTextInfoSize")) {
                t->setSize(m_pIntManager->value(property));
            } else if (is("AttributeViewExpanderTextInfoSpace")) {
                // The row works in double and the text value in float. The comparison below is
                // made between two stored floats, so the narrowing alone does not register as a
                // change.
                t->setSpace(static_cast<float>(m_pDoubleManager->value(property)));
            } else if (is("AttributeViewExpanderTextInfoSmooth")) {
                t->setSmooth(m_pBoolManager->value(property));
            } else if (is("AttributeViewExpanderTextInfoMask")) {
                t->setMask(m_pBoolManager->value(property));
            } else if (is("AttributeViewExpanderTextInfoWidth")) {
                t->setWidth(m_pIntManager->value(property));
            } else if (is("AttributeViewExpanderTextInfoHeight")) {
                t->setHeight(m_pIntManager->value(property));
            } else if (is("AttributeViewExpanderTextInfoAnchor")) {
                t->setAnchor(static_cast<KvAnchor>(m_pAnchorManager->value(property)));
            } else {
                return false;
            }
            // The comparison covers every setting the branches above can write. A new row needs
            // both a branch and a term here; without the term its edit would be taken for no
            // change and dropped.
            return copy.text != part.text || t->isBitmap() != before->isBitmap() ||
                   t->getFamily() != before->getFamily() ||
                   t->getCharMap() != before->getCharMap() || t->getSize() != before->getSize() ||
                   t->getSpace() != before->getSpace() || t->isSmooth() != before->isSmooth() ||
                   t->isMask() != before->isMask() || t->getWidth() != before->getWidth() ||
                   t->getHeight() != before->getHeight() ||
                   t->getAnchor() != before->getAnchor();
        });
}

void AttributeWidget::changeValueNinesInfo(QtProperty* property)
{
    const QString row = property->id().toString();
    if (row == QLatin1String("AttributeViewExpanderNinesInfoCellPath")) {
        // Choosing a cell is not a part-info edit: it sets the cell attribute at frame 0 of the
        // setup animation. It therefore does not pass through changePartInfos_ and has to repeat
        // that method's guard and flag.
        if (sChangingPartInfo || !m_pPart)
            return;
        SavedFlag changing(sChangingPartInfo, true);
        const QString path = m_pCellPathManager->value(property);
        KvCell* cell = KvCellPathPropertyEdit::getCellPathCell(path);
        KvProject* project = gController.getProject();
        KvAnimation* animation = project ? project->currentAnimation() : nullptr;
        // The same choice of setup animation as in setupCellPath, so the cell written here is the
        // one the expander reads back.
        KvAnimation* setup =
            !animation ? nullptr : animation->isSetup ? animation : animation->getMySetupAnimation();
        // A path that names no cell changes no part; the cell already set there stays.
        if (setup && cell) {
            KvUndoGroupScope group;
            // The selection may hold other types, so the value's tag is tested for each part and
            // just the nine-slice ones take the cell.
            for (KvPart* part : selectedParts_())
                if (partValue<KvPartValueNines>(part))
                    gModelController.ChangeAttribute(KvAttributeKind::CELL, KvCellAnime(cell), true,
                                                     part, 0, &KvAttrValuePredicate_set, setup);
        }
        // The row's limit must follow the new cell at once. The flag is still set here, so a
        // margin change set off by the new limit stops at the guard in changePartInfos_.
        setSubPropertyMarginLimit(m_expanders[NinesInfo], id("AttributeViewExpanderNinesInfoMargin"),
                                  cell ? QSize(cell->size.x, cell->size.y) : QSize(0, 0));
        return;
    }
    const bool marginRow = row == QLatin1String("AttributeViewExpanderNinesInfoMargin");
    const bool fillRow = row == QLatin1String("AttributeViewExpanderNinesInfoFillMode");
    const bool maskRow = row == QLatin1String("AttributeViewExpanderNinesInfoMask");
    if (!marginRow && !fillRow && !maskRow)
        return;
    changePartInfos_(
        property, [](KvPart* part) { return partValue<KvPartValueNines>(part) != nullptr; },
        [&](const KvPart& part, KvPart& copy) {
            auto* before = partValue<KvPartValueNines>(&part);
            auto* n = partValue<KvPartValueNines>(&copy);
            if (!n)
                return false;
            if (marginRow)
                n->setMargin(m_pMarginManager->value(property));
            else if (fillRow)
                n->setFillMode(m_pEnumManager->value(property));
            else
                n->setMask(m_pBoolManager->value(property));
            // Compares the three settings these rows can write, so choosing the value a part
            // already has makes no step for it.
            return n->getNines()->getMargin() != before->getNines()->getMargin() ||
                   n->getNines()->getFillMode() != before->getNines()->getFillMode() ||
                   n->isMask() != before->isMask();
        });
}

// ---- part edits

void AttributeWidget::changeParts_(KvPartPredicate* predicate)
{
    // Set for the whole run, so row changes that come back while parts are being altered do not
    // start a part-info edit of their own.
    SavedFlag changing(sChangingPartInfo, true);
    {
        // The inner block closes the undo group before the predicate is deleted. The group covers
        // all targets, so one undo takes back the edit on the whole selection.
        KvUndoGroupScope group;
        for (KvPart* part : selectedPartsOrShown_())
            if (part && !part->locked)
                predicate->apply(part);
    }
    // Takes ownership: callers pass a new object and must not use it afterwards, nor pass one that
    // lives on the stack.
    delete predicate;
}

void AttributeWidget::choosePartType_(int index)
{
    // Shared state and not captured by the timer, so a later choice replaces an earlier one that
    // is still waiting. The timer's context object is this panel, so the call is dropped if the
    // panel is destroyed first.
    sPendingPartTypeIndex = index;
    // The type changes after the choice's signal returns: the change rebuilds the rows, the
    // choice among them.
    QTimer::singleShot(16, Qt::PreciseTimer, this, [this] { _partChangeOnTimer(); });
}

void AttributeWidget::_partChangeOnTimer()
{
    // The choice is applied on the floating panel when there is one, and the index is then looked
    // up in that panel's own list of types. Both panels must therefore offer the types in the same
    // order.
    AttributeWidget* panel = AttributeFloating ? AttributeFloating : this;
    const int index = sPendingPartTypeIndex;
    if (index < 0 || index >= static_cast<int>(panel->m_partTypeChoices.size()))
        return;
    const KvPartType type = panel->m_partTypeChoices[static_cast<size_t>(index)];
    // A second choice within the delay starts a second timer; the last choice is applied once.
    const std::list<KvPart*> targets = panel->selectedPartsOrShown_();
    // Two quick choices start two timers, and both read the last index. The first applies it; the
    // second finds the parts already of that type and stops. Locked parts count as done, since
    // changeParts_ would skip them, and an empty list of targets stops here too.
    if (std::all_of(targets.begin(), targets.end(),
                    [type](KvPart* part) { return !part || part->locked || part->type == type; }))
        return;
    panel->changeParts_(new PartTypeChanger(type));
}

std::list<KvPart*> AttributeWidget::selectedPartsOrShown_() const
{
    // The shown part stands in just when the tree selection is empty. If parts are selected and
    // the shown one is not among them, it is left out.
    std::list<KvPart*> targets = gController.GetPartsSelectionInTree();
    if (targets.empty() && m_pPart)
        targets.push_back(m_pPart);
    return targets;
}

void AttributeWidget::chooseBoundsType_(int index)
{
    // The index is checked before the predicate is created, so a row without a choice makes no
    // undo group.
    if (index >= 0 && index < static_cast<int>(sBoundsTypeChoices.size()))
        changeParts_(new BoundsTypeChanger(sBoundsTypeChoices[static_cast<size_t>(index)]));
}

void AttributeWidget::chooseBlendType_(int index)
{
    if (!m_pProjectBlendTypes || index < 0)
        return;
    // The array carries no length and ends with an invalid entry, so it is walked from the start
    // and not read at index directly. With three types, index 3 stops at the end mark, and so does
    // index 5, without reading past it.
    for (int i = 0; i <= index; ++i)
        if (m_pProjectBlendTypes[i] == KvBlendType::invalid)
            return;
    changeParts_(new BlendTypeChanger(m_pProjectBlendTypes[index]));
}

void AttributeWidget::changePartFlag_(QtProperty* row, bool value)
{
    // Rows are told apart by pointer, and any row that is not one of the three named counts as the
    // mask-writing row. A new flag row needs its own case here, or it would change that flag.
    const PartFlagChanger::Flag flag = row == m_pMaskInfluenceRow ? PartFlagChanger::MaskInfluence
                                       : row == m_pVisibleInsideMaskRow
                                           ? PartFlagChanger::VisibleInsideMask
                                       : row == m_pOutputInfluenceRow ? PartFlagChanger::OutputInfluence
                                                                      : PartFlagChanger::WriteMask;
    changeParts_(new PartFlagChanger(flag, value));
}

void AttributeWidget::changeValueBoneInfo(QtProperty* property)
{
    if (!m_pPart)
        return;
    const QString row = property->id().toString();
    const auto is = [&row](const char* text) { return row == QLatin1String(text); };
    // Both managers are asked before the row is known; the branches below then use just the number
    // that fits the row, the integer for the constraint link and the decimal for the bone rows.
    const float decimal = static_cast<float>(m_pDoubleManager->value(property));
    const int integer = m_pIntManager->value(property);
    bool changed = false;
    {
        KvUndoGroupScope group;
        for (KvPart* part : selectedParts_()) {
            // Locked parts are left alone, as by every other part edit.
            if (!part || part->locked ||
                (part->type != KvPartType::constraint && part->type != KvPartType::armature))
                continue;
            KvPart copy(*part);
            bool differs = false;
            // Writes and notes a difference just when the value is new, so parts that already have
            // it are not changed. An id that matches no branch leaves differs false and changes
            // nothing.
            const auto set = [&differs](auto& field, auto value) {
                if (field != value) {
                    field = value;
                    differs = true;
                }
            };
            if (is("AttributeViewExpanderBoneInfoLength"))
                set(copy.boneLength, decimal);
            else if (is("AttributeViewExpanderBoneInfoPosx"))
                set(copy.bonePosition.x, decimal);
            else if (is("AttributeViewExpanderBoneInfoPosY"))
                set(copy.bonePosition.y, decimal);
            else if (is("AttributeViewExpanderBoneInfoRotz"))
                set(copy.boneRotation, decimal);
            else if (is("AttributeViewExpanderConstraintLink"))
                set(copy.IKDepth, integer);
            if (differs) {
                gModelController.ChangePartInfo(part, &copy);
                changed = true;
            }
        }
    }
    // Done once after the loop and outside the undo group, not once per part, and skipped when no
    // part changed, as bone values are what could have made the weights out of date.
    if (changed && gController.needsModeRecalcMeshWeights())
        gController.performRecalcMeshWeights();
}

void AttributeWidget::changePopupConstraintDirection(QtProperty* property)
{
    // Set while updateConstraintExpander fills the rows, so a direction being shown is not taken
    // for one being chosen.
    if (m_fillingConstraint)
        return;
    const auto direction = static_cast<IkRotationArrow>(m_pEnumManager->value(property));
    for (KvPart* part : selectedParts_()) {
        // Every selected part takes the direction, each its own step; a locked part none.
        if (!part || part->locked)
            continue;
        KvPart copy(*part);
        copy.IKRotationArrow = direction;
        gModelController.ChangePartInfo(part, &copy);
    }
}

void AttributeWidget::changeValueMesh(QtProperty* property)
{
    if (sRebuilding || !m_pPart)
        return;
    // Goes to the shown part alone, not to the selection, and the index is passed on as the
    // setting itself.
    const int index = m_pEnumManager->value(property);
    const QString row = property->id().toString();
    if (row == QLatin1String("AttributeViewMeshWeightLevel"))
        gModelController.ChangePartMeshWeightSetStrong(m_pPart, index);
    else if (row == QLatin1String("AttributeViewMeshWeightModeLabel"))
        gModelController.ChangePartMeshWeightCalcSetting(m_pPart, index);
}

void AttributeWidget::onSourceAnimeComboBoxChangeAtPopupClose(QtProperty* property)
{
    if (sRebuilding || !m_pPart || m_pPart->type != KvPartType::instance)
        return;
    const int index = m_pEnumManager->value(property);
    // -1 means that no animation is selected, as when the part's source was not found. That is an
    // ordinary state, so it leaves quietly, while any other index outside the list is logged.
    if (index == -1)
        return;
    const int count = static_cast<int>(sInstanceCandidates.size());
    if (index < 0 || index >= count) {
        KvLog(ERR, "SourceAnimeComboBox->ItemIndex is out of range %d/%d", index, count);
        return;
    }
    // Playback stops before the part's source is replaced, and just after the index has proved
    // usable, so a popup closed without a choice does not interrupt it.
    stopPlayback();
    SavedFlag changing(sChangingPartInfo, true);
    KvAnimation* candidate = sInstanceCandidates[static_cast<size_t>(index)];
    std::string packName;
    std::string animeName;
    // A null candidate leaves both names empty, and a candidate without a pack leaves just the
    // pack name empty. The reference is stored as names, which updateInstanceExpander can match
    // again when the part holds no pointer.
    if (candidate) {
        packName = candidate->pack() ? candidate->pack()->filenameOnly() : std::string();
        animeName = candidate->name();
    }
    gModelController.ChangePartRefAnimeName(m_pPart, packName, animeName);
}

void AttributeWidget::valueClicked(QtProperty* property)
{
    if (!property || !property->isEnabled() || !m_pProject)
        return;
    // The bone button is tested first because it lies in the part browser. The attribute rows
    // below depend on the other browser being enabled, and the two can be enabled independently.
    if (m_pForm->partbrowser->isEnabled() &&
        property->id().toString() == QLatin1String("BonePositionSet")) {
        gModelController.SetCurrentBoneToParentPosition();
        return;
    }
    if (!m_pForm->attributebrowser->isEnabled())
        return;
    // An attribute row's id is the name of its kind. The variable starts as invalid, so it has a
    // defined value for the switch, where kinds without a case do nothing.
    KvAttributeKind kind = KvAttributeKind::invalid;
    KvFromString(&kind, property->id().toString().toStdString());
    switch (kind) {
    case KvAttributeKind::CELL:
        gCommandController.getCommand(QStringLiteral("OpenCellReferenceSelector"))
            ->execute(this, QString());
        break;
    case KvAttributeKind::PCOL:
    case KvAttributeKind::VCOL:
    case KvAttributeKind::SHDR:
    case KvAttributeKind::VERT:
    case KvAttributeKind::USER:
    case KvAttributeKind::SIGN:
    case KvAttributeKind::IPRM:
    case KvAttributeKind::EFCT:
    case KvAttributeKind::ADIO:
    case KvAttributeKind::TCHG:
        KvGetEditorViewPort().attrEditDialogOpen(kind);
        break;
    case KvAttributeKind::DEFM:
        // This kind opens no dialog: it puts the viewport into deform dragging and resets the
        // deform selection, which needs a current part to work on.
        if (gController.getProject() && gController.getProject()->currentPart()) {
            KvGetEditorViewPort().layoutEnterDeformDragMode();
            gModelController.ResetDeformSelected();
        }
        break;
    default:
        break;
    }
}

// ---- effect reference row

bool EffectReferenceListener::event(QEvent* event)
{
    KvProject* project = gController.getProject();
    KvPart* part = project ? project->currentPart() : nullptr;
    const int type = static_cast<int>(event->type());
    // Both numbers lie above QEvent::User, so they do not clash with Qt's own events. Everything
    // else, and these two when there is no current part, goes to QObject, which must still see its
    // own events.
    if (!project || !part || (type != 1110 && type != 1111))
        return QObject::event(event);
    KvEditorViewPort& views = KvGetEditorViewPort();
    // 1111 opens the editor on the part's effect, while 1110 goes on below to choose one. Both
    // work on the project's current part.
    if (type == 1111) {
        stopPlayback();
        if (KvEffectFile* file = project->getEffectFileByName(part->refEffectName))
            views.effectEditorOpen(file);
        // The event counts as handled even when the name leads to no file and nothing opens, so it
        // is not passed on.
        event->accept();
        return true;
    }
    std::vector<std::string> names;
    project->EnumParticleName(names, nullptr);
    if (!names.empty()) {
        std::string chosen;
        // The part changes just when the selector returns true and the name is a different one, so
        // cancelling or confirming the same effect makes no undo step.
        if (views.effectSelectorOpen(part->refEffectName, &chosen) &&
            chosen != part->refEffectName)
            gModelController.ChangePartRefEffectName(part, chosen);
    } else if (KvShowMessageDirect_("QueryNewEffectFileCreate", KvMsgDlgType_Information,
                                    KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes) ==
               KvQueryResult_Yes) {
        gCommandController.getCommand(QStringLiteral("NewEffectFile"))->execute(nullptr, QString());
        names.clear();
        project->EnumParticleName(names, nullptr);
        // Tested again because the command may have added nothing, for instance when its own
        // dialog was cancelled. The list was empty before, so the first name now belongs to a new
        // effect.
        if (!names.empty()) {
            stopPlayback();
            if (KvEffectFile* file = project->getEffectFileByName(names.front()))
                views.effectEditorOpen(file);
            // The part takes the new effect even if no file is found for its name; just opening
            // the editor depends on the file.
            gModelController.ChangePartRefEffectName(part, names.front());
        }
    }
    event->accept();
    return true;
}

/*
 * Builds the rows of an attribute panel on top of Qt property managers and converts UV
 * translations between the stored fraction and pixels. Expander groups, part rows and attribute
 * rows are made separately, and which of them appear depends on the project's settings and
 * features. Attribute rows are entered in several lookup tables at once, so that a kind leads to
 * its row and a row back to its kind; these tables are filled and emptied together. Sub-rows are
 * created under a parent with an id and later found again through that id by the setters at the
 * end. Most lists are shown as enum rows whose value is a position, so the order of the names
 * matters as much as the names.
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

// The panel's rows: the expanders, the part rows and the attribute rows with their sub-rows.

using namespace attributepanel;

namespace {

// UV translation in pixels: whole steps, a coarser curve grid, no fixed decimals.
KvAttributeTraits pixelUVTraits(KvAttributeKind kind)
{
    // Works on a copy, so the shared traits entry for the kind keeps its values. Fields not
    // overwritten below, the range and the group among them, stay those of the ordinary UV
    // translation.
    KvAttributeTraits traits = *KvAttributeConst::get(kind);
    traits.step = 1.0f;
    traits.curveStep = 10.0f;
    traits.decimalDigits = -1;
    traits.auxFloat = -1.0f;
    traits.auxInt = -1;
    return traits;
}

// Slot 0 is horizontal and slot 1 vertical; GetAttributeTraits picks by these positions and hands
// out pointers into the array.
const KvAttributeTraits sPixelUVTraits[2] = {pixelUVTraits(KvAttributeKind::UVTX),
                                             pixelUVTraits(KvAttributeKind::UVTY)};

// Only these two kinds ever change with the coordinate unit. GetAttributeTraits and GetUnitRatio
// both ask here, so the step of a row and the scaling of its value cover the same kinds.
bool isUVTranslation(KvAttributeKind kind)
{
    return kind == KvAttributeKind::UVTX || kind == KvAttributeKind::UVTY;
}

} // namespace

// Creates the expander groups and their sub-rows but puts none of them into a browser. It copes
// with having no project: feature checks then count as unsupported, while the nine-slice fill
// modes are offered in full.
void AttributeWidget::createExpanders_()
{
    // The id serves twice: translated it is the visible label, untranslated it is the ID of the
    // row. The row is also stored under its enum value, which is how fillTextChoices_ reaches the
    // text group later.
    const auto group = [this](Expander which, const char* id) {
        QtProperty* row = m_pGroupManager->addProperty(uiText(QString::fromLatin1(id)));
        row->setID(QString::fromLatin1(id));
        m_expanders[which] = row;
        return row;
    };
    const auto id = [](const char* text) { return QString::fromLatin1(text); };

    QtProperty* mask = group(MaskInfo, "AttributeViewExpanderMaskInfo");
    addSubPropertyBool(mask, id("AttributeViewExpanderMaskInfo_IsSoftMask"));
    // Disables the group as a whole rather than leaving it out, so the entry in m_expanders exists
    // whatever the project supports.
    mask->setEnabled(m_pProject && m_pProject->supportsFeature("softMask"));

    QtProperty* shape = group(ShapeInfo, "AttributeViewExpanderShapeInfo");
    addSubPropertyBool(shape, id("AttributeViewExpanderShapeInfoMask"));

    QtProperty* text = group(TextInfo, "AttributeViewExpanderTextInfo");
    addSubPropertyText(text, id("AttributeViewExpanderTextInfoText"));
    addSubPropertyBool(text, id("AttributeViewExpanderTextInfoBitmap"));
    addSubPropertyEnum(text, id("AttributeViewExpanderTextInfoFamily"));
    addSubPropertyEnum(text, id("AttributeViewExpanderTextInfoCharMap"));
    addSubPropertyInt(text, id("AttributeViewExpanderTextInfoSize"));
    addSubPropertyDouble(text, id("AttributeViewExpanderTextInfoSpace"));
    addSubPropertyBool(text, id("AttributeViewExpanderTextInfoSmooth"));
    addSubPropertyBool(text, id("AttributeViewExpanderTextInfoMask"));
    // The adders return the new row, which lets the range be set in the same statement. Width and
    // height share the limits 0 to 8192.
    m_pIntManager->setRange(addSubPropertyInt(text, id("AttributeViewExpanderTextInfoWidth")), 0,
                            8192);
    m_pIntManager->setRange(addSubPropertyInt(text, id("AttributeViewExpanderTextInfoHeight")), 0,
                            8192);
    addSubPropertyAnchor(text, id("AttributeViewExpanderTextInfoAnchor"));
    // Has to come after the family and character map rows are added, because it looks them up
    // under the text group and skips the ones it can't find.
    fillTextChoices_();

    QtProperty* nines = group(NinesInfo, "AttributeViewExpanderNinesInfo");
    addSubPropertyCellPath(nines, id("AttributeViewExpanderNinesInfoCellPath"));
    addSubPropertyMargin(nines, id("AttributeViewExpanderNinesInfoMargin"));
    // Stretch is always index 0. Tile is index 1 and is offered only when there is no project or
    // the capability lookup for its player yields nothing, so code that reads the index can't
    // assume that two entries exist.
    QStringList fillModes{uiText("FillModeStretch")};
    if (!m_pProject || !KvPlayerCapabilities::get(m_pProject->settings().player))
        fillModes << uiText("FillModeTile");
    m_pEnumManager->setEnumNames(addSubPropertyEnum(nines, id("AttributeViewExpanderNinesInfoFillMode")),
                                 fillModes);
    addSubPropertyBool(nines, id("AttributeViewExpanderNinesInfoMask"));

    QtProperty* bone = group(BoneInfo, "AttributeViewExpanderBoneInfo");
    // These four share the project's number of decimals, which addSubPropertyDouble applies to
    // each.
    for (const char* sub : {"AttributeViewExpanderBoneInfoLength", "AttributeViewExpanderBoneInfoPosx",
                            "AttributeViewExpanderBoneInfoPosY", "AttributeViewExpanderBoneInfoRotz"})
        addSubPropertyDouble(bone, id(sub));
    addSubPropertyButton(bone, id("BonePositionSet"), id("AttributeValueButton"));

    QtProperty* mesh = group(MeshInfo, "AttributeViewMeshTitle");
    QStringList levels;
    // The labels count from 1 but the enum value counts from 0: level 3 is shown as "3" and has
    // the value 2.
    for (int level = 1; level <= 8; ++level)
        levels << QString::number(level);
    m_pEnumManager->setEnumNames(addSubPropertyEnum(mesh, id("AttributeViewMeshWeightLevel")),
                                 levels);
    // The position in this list is the mode number in the text ids, so the entries must keep their
    // order.
    m_pEnumManager->setEnumNames(addSubPropertyEnum(mesh, id("AttributeViewMeshWeightModeLabel")),
                                 {uiText(id("AttributeViewMeshWeightMode0")),
                                  uiText(id("AttributeViewMeshWeightMode1"))});

    QtProperty* constraint = group(ConstraintInfo, "AttributeViewExpanderConstraint");
    addSubPropertyInt(constraint, id("AttributeViewExpanderConstraintLink"));
    // As with the weight modes, the enum value 0, 1 or 2 matches the number at the end of the text
    // id.
    m_pEnumManager->setEnumNames(
        addSubPropertyEnum(constraint, id("AttributeViewExpanderConstraintDirection")),
        {uiText(id("AttributeViewExpanderConstraintDirection00")),
         uiText(id("AttributeViewExpanderConstraintDirection01")),
         uiText(id("AttributeViewExpanderConstraintDirection02"))});

    QtProperty* instance = group(InstanceInfo, "AttributeViewExpanderInstance");
    addSubPropertyEnum(instance, id("AttributeViewExpanderInstanceSelect"));

    QtProperty* effect = group(EffectInfo, "AttributeViewExpanderEffect");
    addSubPropertyReference(effect, id("AttributeViewExpanderEffectSelect"));
}

// Kept apart from the creation of the rows, so the lists can be filled again without building the
// expander anew. It changes only the choices and does not pick one.
void AttributeWidget::fillTextChoices_()
{
    // Without a text expander there is nothing to fill, and the call ends quietly.
    QtProperty* text = m_expanders[TextInfo];
    if (!text)
        return;
    QStringList families;
    // Just the keys are used; the order of the families in the row is the order in which this
    // container is walked.
    for (const auto& [family, font] : gFontController.getAvailableFonts())
        families << family;
    if (QtProperty* row = findSubProperty(text, QStringLiteral("AttributeViewExpanderTextInfoFamily")))
        m_pEnumManager->setEnumNames(row, families);
    if (QtProperty* row = findSubProperty(text, QStringLiteral("AttributeViewExpanderTextInfoCharMap")))
        m_pEnumManager->setEnumNames(row, charMapNames_());
}

// Returns the names of the project's character maps in sorted order, or an empty list without a
// project. An index in the character map row is therefore a position in this sorted list, not in
// the project's container, and must be turned back into a name through the same order.
QStringList AttributeWidget::charMapNames_() const
{
    QStringList names;
    if (m_pProject)
        for (const auto& [path, map] : m_pProject->charMaps())
            names << QString::fromStdString(map->name());
    // QString compares by character code, so capitals come before small letters: "Beta" is placed
    // ahead of "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the upper browser with the rows that describe the part itself. Unlike createExpanders_ it
// reads m_pProject without a check, so a project must be set before the call.
void AttributeWidget::createPartRows_()
{
    QtTreePropertyBrowser* browser = m_pForm->partbrowser;
    m_pPartNameRow = m_pStringManager->addProperty(uiText("PartName"));
    // The name is shown here but not edited.
    m_pPartNameRow->setEnabled(false);
    browser->addProperty(m_pPartNameRow);

    m_pPartTypeRow = m_pEnumManager->addProperty(uiText("PartType"));
    QStringList types;
    // The list ends with an invalid entry instead of carrying a length, and the loop relies on
    // that end mark. The entry at position n becomes enum value n, so a selected value is read
    // back as an index into the same list.
    for (const KvPartType* type = m_pProject->supportedPartTypes_.data();
         *type != KvPartType::invalid; ++type)
        types << QString::fromUtf8(KvToLocalizedString(*type).c_str());
    m_pEnumManager->setEnumNames(m_pPartTypeRow, types);
    browser->addProperty(m_pPartTypeRow);

    m_pBoundsTypeRow = m_pEnumManager->addProperty(uiText("BoundsType"));
    // The pointer is kept so that an index from the row can be mapped to a bounds type. It points
    // into the project's own storage and has to be taken again when the project is replaced.
    m_pProjectBoundsTypes = m_pProject->supportedBoundsTypes_.data();
    QStringList bounds;
    for (const KvBoundsType* type = m_pProjectBoundsTypes; *type != KvBoundsType::invalid; ++type)
        bounds << QString::fromUtf8(KvToLocalizedString(*type).c_str());
    m_pEnumManager->setEnumNames(m_pBoundsTypeRow, bounds);
    browser->addProperty(m_pBoundsTypeRow);

    m_pAlphaBlendTypeRow = m_pEnumManager->addProperty(uiText("AlphaBlendType"));
    // The types and the labels come from two separate lists. An index from the row means the same
    // mode in both only while they have the same order and length.
    m_pProjectBlendTypes = m_pProject->supportedAlphaBlendTypes_.data();
    QStringList blends;
    for (const std::string& name : m_pProject->supportedAlphaBlendNames())
        blends << QString::fromStdString(name);
    m_pEnumManager->setEnumNames(m_pAlphaBlendTypeRow, blends);
    browser->addProperty(m_pAlphaBlendTypeRow);

    m_pMaskInfluenceRow = addBoolRow_(m_pBoolManager, uiText("TextMaskEnable"));
    browser->addProperty(m_pMaskInfluenceRow);
    m_pOutputInfluenceRow = addBoolRow_(m_pBoolManager, uiText("OutputEnable"));
    browser->addProperty(m_pOutputInfluenceRow);
    // Created in every case, but entered in the browser only if the project supports clipping
    // masks. Code that sets its value thus has a row to work on even when it isn't shown.
    m_pVisibleInsideMaskRow = addBoolRow_(
        m_pBoolManager, QCoreApplication::translate("AttributeWidget", "VisibleInsideMask"));
    if (m_pProject->supportsFeature("clippingMask"))
        browser->addProperty(m_pVisibleInsideMaskRow);
    // Availability places it.
    m_pWriteMaskRow =
        addBoolRow_(m_pBoolManager, QCoreApplication::translate("AttributeWidget", "WriteMask"));
}

// The box alone says the value; "True" or "False" beside it would only crowd the row.
QtProperty* AttributeWidget::addBoolRow_(QtBoolPropertyManager* manager, const QString& name)
{
    QtProperty* row = manager->addProperty(name);
    manager->setTextVisible(row, false);
    return row;
}

// Takes the attribute rows out of the browser and destroys them. The group rows in
// property_group_dic are not deleted; addAttributeToProperty uses them again.
void AttributeWidget::clearAttributeRows_()
{
    // The browser lets go of the rows before they are deleted. Clearing it does not free them,
    // which is why the loop below has to.
    m_pForm->attributebrowser->clear();
    for (const AttributeRow& row : sAttributeRows)
        delete row.row;
    // Each of these tables holds pointers to the deleted rows or positions among them, so none may
    // outlive the loop above.
    sAttributeRows.clear();
    sAttributeRowOfKind.clear();
    m_kindOfRow.clear();
    m_rowOfKind.clear();
}

// Rebuilds all attribute rows from the kinds listed in the project's settings. Any row pointer
// obtained before the call is invalid afterwards.
void AttributeWidget::createPartProperty()
{
    clearAttributeRows_();
    sAttributeRowOfKind.clear();
    m_kindOfRow.clear();
    m_rowOfKind.clear();
    // The old rows are already gone at this point, so without a project the attribute browser
    // stays empty and attributeRow finds nothing.
    if (!m_pProject)
        return;
    const auto& kinds = m_pProject->settings().availableAttributes;
    m_attributeRowCount = static_cast<int>(kinds.size());
    int index = 0;
    for (KvAttributeKind kind : kinds) {
        // The index is taken just before the matching push_back, so it equals the position in
        // sAttributeRows. With the kinds PRIO and HIDE in that order, PRIO gets 0 and HIDE gets 1.
        // Skipping a push_back here would shift every later kind to the wrong row.
        sAttributeRowOfKind[kind] = index++;
        QtProperty* row = addAttributeToProperty(kind);
        sAttributeRows.push_back({kind, row, QString()});
        m_kindOfRow[row] = kind;
        m_rowOfKind[kind] = row;
    }
}

// Goes from kind to position to row. A null result means that the project does not list the kind
// or that no row could be made for it, so callers have to check.
QtProperty* AttributeWidget::attributeRow(KvAttributeKind kind) const
{
    const auto it = sAttributeRowOfKind.find(kind);
    if (it == sAttributeRowOfKind.end())
        return nullptr;
    assert(it->second < static_cast<int>(sAttributeRows.size()));
    return sAttributeRows[static_cast<size_t>(it->second)].row;
}

// The reverse of attributeRow. Rows that are not attribute rows, such as groups and expander
// sub-rows, give -1, which must be ruled out before casting the result to a kind.
int AttributeWidget::getAttributeKind(QtProperty* property)
{
    const auto it = m_kindOfRow.find(property);
    return it == m_kindOfRow.end() ? -1 : static_cast<int>(it->second);
}

// Only stores the two pointers and refreshes no row. From then on the pixel conversion works with
// the cell map shown for this part, since GetCurrentCellMapSize reads both members together with
// m_frame.
void AttributeWidget::setCurrentPart_(KvAnimation* animation, KvPart* part)
{
    m_pAnimation = animation;
    m_pPart = part;
}

// Units

bool AttributeWidget::pixelUnit() const
{
    // Without a project the answer is false, so values are then shown as they are stored.
    return m_pProject && m_pProject->settings().coordUnit == KvCoordUnit::pix;
}

int AttributeWidget::decimalDigits() const
{
    return m_pProject ? m_pProject->settings().useDecimalDigit : 2;
}

// Source of the traits for everything that depends on the unit. The pointer refers to shared
// constant data and is not to be freed by the caller.
const KvAttributeTraits* AttributeWidget::GetAttributeTraits(KvAttributeKind kind) const
{
    if (isUVTranslation(kind) && pixelUnit())
        return &sPixelUVTraits[kind == KvAttributeKind::UVTX ? 0 : 1];
    return KvAttributeConst::get(kind);
}

bool AttributeWidget::GetCurrentCellMapSize(KvVector2& size) const
{
    // The size is to be used only if this returns true; GetUnitRatio treats false as having no
    // ratio.
    return KvShownCellMapSize(m_pAnimation, m_pPart, m_frame, size);
}

// Gives the number of pixels that a UV value of 1 stands for. On false, ratio is left untouched
// and no conversion applies, be it for another kind, another unit or an unknown map size.
bool AttributeWidget::GetUnitRatio(KvAttributeKind kind, float& ratio) const
{
    if (!isUVTranslation(kind) || !pixelUnit())
        return false;
    KvVector2 size;
    if (!GetCurrentCellMapSize(size))
        return false;
    ratio = kind == KvAttributeKind::UVTX ? size.x : size.y;
    return true;
}

float AttributeWidget::ToUnitValue(KvAttributeKind kind, float value) const
{
    float ratio = 1.0f;
    return GetUnitRatio(kind, ratio) ? value * ratio : value;
}

float AttributeWidget::FromUnitValue(KvAttributeKind kind, float value) const
{
    // An image without pixels has no pixel unit: the value stays as shown.
    float ratio = 1.0f;
    // The inverse of ToUnitValue: 128 on a map 512 wide gives 0.25 again. Both directions must see
    // the same part and frame, or the value changes on its way through the panel.
    if (!GetUnitRatio(kind, ratio) || ratio == 0.0f)
        return value;
    return value / ratio;
}

// Rows

QtProperty* AttributeWidget::addAttributeToProperty(KvAttributeKind kind)
{
    // Makes sure that every group has a row before one is looked up. The loop assumes that the
    // group values run without gaps from 0 to advanced, and the check on the dictionary keeps one
    // row per group over repeated calls.
    for (int g = 0; g <= static_cast<int>(KvAttributeGroup::advanced); ++g) {
        const auto group = static_cast<KvAttributeGroup>(g);
        const std::string& name = KvToString(group);
        if (!property_group_dic.count(name))
            property_group_dic[name] = m_pGroupManager->addProperty(
                QString::fromUtf8(KvToLocalizedString(group).c_str()));
    }
    // The traits are read once, while the row is made. A later change of the coordinate unit does
    // not by itself reach the range and step set below.
    const KvAttributeTraits* traits = GetAttributeTraits(kind);
    QtProperty* groupRow = nullptr;
    if (traits->group != KvAttributeGroup::none) {
        groupRow = property_group_dic[KvToString(traits->group)];
        // Runs for each attribute of the group. The property browser ignores a property that is
        // already at its top level, so the group shows once, at the place of its first attribute.
        m_pForm->attributebrowser->addProperty(groupRow);
    }
    const QString name = QString::fromUtf8(KvToLocalizedString(kind).c_str());
    QtProperty* row = nullptr;
    switch (traits->valueType) {
    case KvValueType::boolean:
        // HIDE gets a manager of its own, so its row must also be read and written through
        // m_pHideManager and not through m_pBoolManager.
        row = addBoolRow_(kind == KvAttributeKind::HIDE ? m_pHideManager : m_pBoolManager, name);
        break;
    case KvValueType::integer:
        row = m_pIntManager->addProperty(name);
        // The traits hold floats, so limits and step are cut to whole numbers here, while the
        // delta factor keeps the step as a fraction.
        m_pIntManager->setRange(row, static_cast<int>(traits->minValue),
                                static_cast<int>(traits->maxValue));
        m_pIntManager->setSingleStep(row, static_cast<int>(traits->step));
        m_pIntManager->setDeltaFactor(row, static_cast<double>(traits->step));
        break;
    case KvValueType::decimal:
        row = m_pDoubleManager->addProperty(name);
        // The digits come from the project setting and not from the decimalDigits field of the
        // traits.
        m_pDoubleManager->setDecimals(row, decimalDigits());
        m_pDoubleManager->setRange(row, traits->minValue, traits->maxValue);
        m_pDoubleManager->setSingleStep(row, traits->step);
        m_pDoubleManager->setDeltaFactor(row, traits->step);
        break;
    // A deform row offers a reset button in place of a value.
    case KvValueType::deform:
        row = m_pPushButtonManager->addProperty(name);
        m_pPushButtonManager->setValue(row, uiText("ButtonReset"));
        break;
    // These values don't fit into a single field, so the row carries just a button with the edit
    // caption.
    case KvValueType::cell:
    case KvValueType::partsColor:
    case KvValueType::color:
    case KvValueType::shader:
    case KvValueType::vertex:
    case KvValueType::user:
    case KvValueType::signal:
    case KvValueType::instance:
    case KvValueType::effect:
    case KvValueType::audio:
    case KvValueType::texchange:
        row = m_pPushButtonManager->addProperty(name);
        m_pPushButtonManager->setValue(row, uiText("ButtonEdit"));
        break;
    default:
        std::fprintf(stderr, "unkown KvValueType\n");
        // Stops a build with asserts; otherwise the caller gets null and no row is added. A new
        // value type needs a case above.
        assert(!"no implement");
        return nullptr;
    }
    // The tag identifies the row independently of the language, whereas the name given above is
    // translated.
    row->setID(QString::fromStdString(traits->tag));
    if (groupRow)
        groupRow->addSubProperty(row);
    else
        m_pForm->attributebrowser->addProperty(row);
    // Must follow the switch, as it replaces the range taken from the traits with that of a signed
    // byte. A priority of 200 is then out of range.
    if (kind == KvAttributeKind::PRIO && m_pProject && m_pProject->settings().strictVer4)
        m_pIntManager->setRange(row, -128, 127);
    return row;
}

// Sub-properties

template <class Manager>
QtProperty* AttributeWidget::addSubProperty_(Manager* manager, QtProperty* parent,
                                             const QString& id)
{
    // Common path of the adders: the label is the translation of the id, the ID is the id itself.
    // findSubProperty depends on this label. The parent must not be null here, unlike in the
    // setters.
    QtProperty* sub = manager->addProperty(uiText(id));
    parent->addSubProperty(sub);
    sub->setID(id);
    return sub;
}

// Looks through the direct children only and compares visible names, not the IDs set by the
// adders. The label must therefore still equal what uiText gives for the id, and if two children
// share a label the first one wins.
QtProperty* AttributeWidget::findSubProperty(QtProperty* parent, const QString& id)
{
    // Lets the setters be called with an expander that doesn't exist; they then do nothing.
    if (!parent)
        return nullptr;
    const QString text = uiText(id);
    for (QtProperty* sub : parent->subProperties()) {
        if (sub->propertyName() == id || sub->propertyName() == text)
            return sub;
    }
    return nullptr;
}

QtProperty* AttributeWidget::addSubPropertyInt(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pIntManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyDouble(QtProperty* parent, const QString& id)
{
    // Does not go through addSubProperty_, so that the decimals are set before the row joins its
    // parent.
    QtProperty* sub = m_pDoubleManager->addProperty(uiText(id));
    m_pDoubleManager->setDecimals(sub, decimalDigits());
    parent->addSubProperty(sub);
    sub->setID(id);
    return sub;
}

QtProperty* AttributeWidget::addSubPropertyEnum(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pEnumManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyString(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pStringManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyText(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pTextManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyCellPath(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pCellPathManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyReference(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pReferenceManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyAnchor(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pAnchorManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyMargin(QtProperty* parent, const QString& id)
{
    return addSubProperty_(m_pMarginManager, parent, id);
}

QtProperty* AttributeWidget::addSubPropertyBool(QtProperty* parent, const QString& id)
{
    QtProperty* row = addSubProperty_(m_pBoolManager, parent, id);
    // Hides the text beside the box, as addBoolRow_ does for the rows without a parent.
    m_pBoolManager->setTextVisible(row, false);
    return row;
}

QtProperty* AttributeWidget::addSubPropertyButton(QtProperty* parent, const QString& id,
                                                  const QString& buttonTextId)
{
    QtProperty* sub = addSubProperty_(m_pPushButtonManager, parent, id);
    // For a button row the value is the caption, so setting it doesn't trigger or store anything
    // of the part.
    m_pPushButtonManager->setValue(sub, uiText(buttonTextId));
    return sub;
}

void AttributeWidget::setSubPropertyInt(QtProperty* parent, const QString& id, int value)
{
    // A missing row is skipped without a message, here and in the setters below, so a mistyped id
    // shows only as a row that never changes. The id must belong to a row made by the adder of the
    // same type, because a manager keeps values just for its own properties.
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pIntManager->setValue(sub, value);
}

void AttributeWidget::setSubPropertyDouble(QtProperty* parent, const QString& id, double value)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pDoubleManager->setValue(sub, value);
}

void AttributeWidget::setSubPropertyEnum(QtProperty* parent, const QString& id, int index)
{
    // Expects the position in the list of names, not the number on the label: weight level 3 is
    // set as 2.
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pEnumManager->setValue(sub, index);
}

void AttributeWidget::setSubPropertyBool(QtProperty* parent, const QString& id, bool value)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pBoolManager->setValue(sub, value);
}

void AttributeWidget::setSubPropertyString(QtProperty* parent, const QString& id,
                                           const QString& value)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pStringManager->setValue(sub, value);
}

void AttributeWidget::setSubPropertyText(QtProperty* parent, const QString& id,
                                         const QString& value)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pTextManager->setValue(sub, value);
}

void AttributeWidget::setSubPropertyCellPath(QtProperty* parent, const QString& id,
                                             const QString& path)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pCellPathManager->setValue(sub, path);
}

void AttributeWidget::setSubPropertyReference(QtProperty* parent, const QString& id,
                                              const QString& value)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pReferenceManager->setValue(sub, value);
}

void AttributeWidget::setSubPropertyReferenceListener(QtProperty* parent, const QString& id,
                                                      QObject* listener)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pReferenceManager->setListener(sub, listener);
}

void AttributeWidget::setSubPropertyReferenceEditable(QtProperty* parent, const QString& id,
                                                      bool editable)
{
    // Changes only whether the reference can be edited; its value and listener are set separately.
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pReferenceManager->setEditable(sub, editable);
}

void AttributeWidget::setSubPropertyAnchor(QtProperty* parent, const QString& id,
                                           KvAnchorButton::Anchor anchor)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pAnchorManager->setValue(sub, anchor);
}

void AttributeWidget::setSubPropertyMargin(QtProperty* parent, const QString& id,
                                           const QMargins& margins)
{
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pMarginManager->setValue(sub, margins);
}

void AttributeWidget::setSubPropertyMarginLimit(QtProperty* parent, const QString& id,
                                                const QSize& limit)
{
    // The limit belongs to the one margin row, not to the manager as a whole, and is set apart
    // from the margins themselves.
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pMarginManager->setValueLimit(sub, limit);
}

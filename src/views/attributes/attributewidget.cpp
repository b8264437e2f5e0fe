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

AttributeWidget* AttributeFloating = nullptr;

using namespace attributepanel;

QString attributepanel::uiText(const char* id)
{
    return QString::fromUtf8(KvGUIStringArgs(id).c_str());
}

QString attributepanel::uiText(const QString& id)
{
    return qtliblayer::qtlStringResource::getTextsString(id.toUtf8().toStdString());
}

namespace {

// UV translation in pixels: whole steps, a coarser curve grid, no fixed decimals.
KvAttributeTraits pixelUVTraits(KvAttributeKind kind)
{
    KvAttributeTraits traits = *KvAttributeConst::get(kind);
    traits.step = 1.0f;
    traits.curveStep = 10.0f;
    traits.decimalDigits = -1;
    traits.auxFloat = -1.0f;
    traits.auxInt = -1;
    return traits;
}

const KvAttributeTraits sPixelUVTraits[2] = {pixelUVTraits(KvAttributeKind::UVTX),
                                             pixelUVTraits(KvAttributeKind::UVTY)};

// The kinds the root part keeps under strictVer4.
bool strictRootKind(KvAttributeKind kind)
{
    return kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY ||
           kind == KvAttributeKind::ALPH || kind == KvAttributeKind::HIDE ||
           kind == KvAttributeKind::USER;
}

bool isUVTranslation(KvAttributeKind kind)
{
    return kind == KvAttributeKind::UVTX || kind == KvAttributeKind::UVTY;
}

} // namespace

void Ui::AttributeWidget::setupUi(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("AttributeWidget"));
    panel->resize(472, 708);
    QFont font = panel->font();
    font.setPointSize(14);
    panel->setFont(font);
    panel->setWindowTitle(QCoreApplication::translate("AttributeWidget", "Attribute"));

    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frame_2 = new QFrame(panel);
    frame_2->setObjectName(QStringLiteral("frame_2"));
    frame_2->setFrameShape(QFrame::StyledPanel);
    frame_2->setFrameShadow(QFrame::Raised);
    frame_2->setMinimumHeight(30);
    frame_2->setMaximumHeight(30);
    horizontalLayout_2 = new QHBoxLayout(frame_2);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setSizeConstraint(QLayout::SetFixedSize);
    horizontalLayout_2->setContentsMargins(4, 0, 4, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    const QMargins styleMargins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(0, styleMargins.top(), 0, styleMargins.bottom());

    const auto makeButton = [&](const char* name, const char* icon, bool checkable) {
        auto* button = new KvToolButton(frame_2);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(24, 24);
        button->setMaximumSize(24, 24);
        button->setBaseSize(24, 24);
        button->setIcon(KvResourceIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(24, 24));
        if (checkable) {
            button->setCheckable(true);
            button->setChecked(true);
        }
        horizontalLayout->addWidget(button);
        return button;
    };
    btnCreateKey = makeButton("btnCreateKey", ":/Attribute/icon_keymake", true);
    btnSettings = makeButton("btnSettings", ":/Attribute/icon_settings", false);
    btnSettings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnAdjustHeight = makeButton("btnAdjustHeight", ":/Attribute/icon_adjustheight", true);
    horizontalLayout_2->addLayout(horizontalLayout);
    horizontalLayout_2->addItem(
        new QSpacerItem(160, 14, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(frame_2);

    frame = new QFrame(panel);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    verticalLayout_2 = new QVBoxLayout(frame);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    const QMargins frameMargins = verticalLayout_2->contentsMargins();
    verticalLayout_2->setContentsMargins(frameMargins.left(), 2, frameMargins.right(), 2);
    splitter = new QSplitter(Qt::Vertical, frame);
    splitter->setObjectName(QStringLiteral("splitter"));
    // The two browsers come with their own row painting, made by the panel (createBrowser).
    verticalLayout_2->addWidget(splitter);
    verticalLayout->addWidget(frame);
}

AttributeWidget::AttributeWidget(QWidget* parent) : QWidget(parent)
{
    AttributeFloating = this;
    m_pForm = new Ui::AttributeWidget;
    m_pForm->setupUi(this);
    m_pForm->btnCreateKey->setToolTip(uiText("AttributeViewCheck_CreateKey"));
    m_pForm->btnAdjustHeight->setToolTip(uiText("AttributeViewCheck_AdjustHeight"));

    m_pPopupLabel = new QLabel();
    m_pPopupLabel->setWindowFlags(Qt::ToolTip);
    m_pPopupLabel->setStyleSheet(
        QStringLiteral("QLabel{color:white;background:#2D2D30;margin:4px;}"));

    createBrowser();
    createManager(parent);
    createFactory(parent);
    connectFactory(m_pForm->attributebrowser);
    connectFactory(m_pForm->partbrowser);
    m_pForm->splitter->setStretchFactor(0, 2);
    m_pForm->splitter->setStretchFactor(1, 8);
    m_pForm->btnSettings->hide();
    m_updatingKeyState = false;
    m_pForm->btnSettings->setVisible(false);
    m_pForm->btnSettings->setEnabled(false);
    m_enterMoveTimerId = -1;
    m_pEffectReferenceListener = new EffectReferenceListener(this);
    QMetaObject::connectSlotsByName(this);
}

AttributeWidget::~AttributeWidget()
{
    if (m_pPopupLabel) {
        m_pPopupLabel->close();
        delete m_pPopupLabel;
        m_pPopupLabel = nullptr;
    }
    delete m_pEffectReferenceListener;
    m_pEffectReferenceListener = nullptr;
    if (m_enterMoveTimerId >= 0) {
        killTimer(m_enterMoveTimerId);
        m_enterMoveTimerId = -1;
    }
    // The browsers go first, so that no row outlives its manager in a browser.
    delete m_pForm->partbrowser;
    delete m_pForm->attributebrowser;
    delete m_pForm;
    m_pForm = nullptr;
    m_kindOfRow.clear();
    m_rowOfKind.clear();
    sAttributeRows.clear();
    sAttributeRowOfKind.clear();
    property_group_dic.clear();
    sInstanceCandidates.clear();
    m_partTypeChoices.clear();
    m_effectNameIndex.clear();

    delete m_pMarginFactory;
    delete m_pAnchorFactory;
    delete m_pReferenceFactory;
    delete m_pCellPathFactory;
    delete m_pTextEditFactory;
    delete m_pLineEditFactory;
    delete m_pPushButtonFactory;
    delete m_pEnumFactory;
    delete m_pDoubleSpinBoxFactory;
    delete m_pSpinBoxFactory;
    delete m_pCheckBoxFactory;

    delete m_pWarningManager;
    delete m_pHideManager;
    delete m_pPushButtonManager;
    delete m_pSpaceManager;
    delete m_pGroupManager;
    delete m_pEnumManager;
    delete m_pMarginManager;
    delete m_pAnchorManager;
    delete m_pReferenceManager;
    delete m_pCellPathManager;
    delete m_pTextManager;
    delete m_pStringManager;
    delete m_pDoubleManager;
    delete m_pIntManager;
    delete m_pBoolManager;
    if (AttributeFloating == this)
        AttributeFloating = nullptr;
}

void AttributeWidget::createBrowser()
{
    // Each browser keeps the font it has in the splitter, not the panel's.
    const QFont font = m_pForm->splitter->font();
    m_pAttributeBrowserPrivate = new attributePrivateBrowser;
    m_pPartBrowserPrivate = new partPrivateBrowser;
    m_pForm->attributebrowser = new QtTreePropertyBrowser(this, m_pAttributeBrowserPrivate);
    m_pForm->partbrowser = new QtTreePropertyBrowser(this, m_pPartBrowserPrivate);
    m_pForm->partbrowser->setFont(font);
    m_pForm->attributebrowser->setFont(font);
    m_pForm->partbrowser->setObjectName(QStringLiteral("partbrowser"));
    m_pForm->attributebrowser->setObjectName(QStringLiteral("attributebrowser"));
    m_pAttributeBrowserPrivate->setRowInfo(this);
    QtPropertyEditorView* attributeTree = m_pForm->attributebrowser->editorView();
    QtPropertyEditorView* partTree = m_pForm->partbrowser->editorView();
    connect(attributeTree, &QTreeWidget::itemChanged, this, &AttributeWidget::itemChanged);
    connect(attributeTree, &QTreeWidget::itemDoubleClicked, this,
            &AttributeWidget::attributeItemClicked);
    connect(attributeTree, &QTreeWidget::currentItemChanged, this,
            &AttributeWidget::on_currentItemChanged);
    if (m_pAttributeBrowserPrivate->keyDelegate)
        connect(m_pAttributeBrowserPrivate->keyDelegate, &KvAttributeKeyEditorDelegate::moveRow,
                this, &AttributeWidget::on_moveRow);
    partTree->installEventFilter(this);
    attributeTree->installEventFilter(this);
    m_pForm->splitter->addWidget(m_pForm->partbrowser);
    m_pForm->splitter->addWidget(m_pForm->attributebrowser);
}

void AttributeWidget::createManager(QObject* parent)
{
    const auto make = [parent](auto*& member) {
        using Manager = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
        delete member;
        member = new Manager(parent);
    };
    make(m_pBoolManager);
    make(m_pIntManager);
    make(m_pDoubleManager);
    make(m_pStringManager);
    make(m_pTextManager);
    make(m_pCellPathManager);
    make(m_pReferenceManager);
    make(m_pAnchorManager);
    make(m_pMarginManager);
    make(m_pEnumManager);
    make(m_pGroupManager);
    make(m_pSpaceManager);
    make(m_pPushButtonManager);
    make(m_pHideManager);
    make(m_pWarningManager);

    const auto boolChanged = qOverload<QtProperty*, bool>(&AttributeWidget::valueChanged);
    const auto intChanged = qOverload<QtProperty*, int>(&AttributeWidget::valueChanged);
    const auto doubleChanged = qOverload<QtProperty*, double>(&AttributeWidget::valueChanged);
    connect(m_pBoolManager, &QtBoolPropertyManager::valueChanged, this, boolChanged);
    connect(m_pHideManager, &QtBoolPropertyManager::valueChanged, this, boolChanged);
    connect(m_pIntManager, &QtIntPropertyManager::valueChanged, this, intChanged);
    connect(m_pEnumManager, &QtEnumPropertyManager::valueChanged, this, intChanged);
    connect(m_pDoubleManager, &QtDoublePropertyManager::valueChanged, this, doubleChanged);
    connect(m_pDoubleManager, &KvDoublePropertyManager::dragStart, this,
            qOverload<double>(&AttributeWidget::valueDragChangeStart));
    connect(m_pDoubleManager, &KvDoublePropertyManager::dragEnd, this,
            &AttributeWidget::valueDragChangeEnd);
    connect(m_pIntManager, &KvIntPropertyManager::dragStart, this,
            qOverload<int>(&AttributeWidget::valueDragChangeStart));
    connect(m_pIntManager, &KvIntPropertyManager::dragEnd, this,
            &AttributeWidget::valueDragChangeEnd);
    const QtAbstractPropertyManager* const reported[] = {
        m_pBoolManager,      m_pIntManager,       m_pDoubleManager, m_pEnumManager,
        m_pStringManager,    m_pTextManager,      m_pCellPathManager, m_pReferenceManager,
        m_pAnchorManager,    m_pMarginManager};
    for (const QtAbstractPropertyManager* manager : reported)
        connect(manager, &QtAbstractPropertyManager::propertyChanged, this,
                &AttributeWidget::propertyChanged);
    connect(m_pPushButtonManager, &KvPushButtonPropertyManager::clicked, this,
            &AttributeWidget::valueClicked);
}

void AttributeWidget::createFactory(QObject* parent)
{
    const auto make = [parent](auto*& member) {
        using Factory = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
        delete member;
        member = new Factory(parent);
    };
    make(m_pCheckBoxFactory);
    make(m_pSpinBoxFactory);
    make(m_pDoubleSpinBoxFactory);
    make(m_pEnumFactory);
    make(m_pPushButtonFactory);
    make(m_pLineEditFactory);
    make(m_pTextEditFactory);
    make(m_pCellPathFactory);
    make(m_pReferenceFactory);
    make(m_pAnchorFactory);
    make(m_pMarginFactory);
}

void AttributeWidget::connectFactory(QtTreePropertyBrowser* browser)
{
    browser->setFactoryForManager(m_pBoolManager, m_pCheckBoxFactory);
    browser->setFactoryForManager(static_cast<QtBoolPropertyManager*>(m_pHideManager),
                                  m_pCheckBoxFactory);
    browser->setFactoryForManager(m_pIntManager, m_pSpinBoxFactory);
    browser->setFactoryForManager(m_pDoubleManager, m_pDoubleSpinBoxFactory);
    browser->setFactoryForManager(m_pEnumManager, m_pEnumFactory);
    browser->setFactoryForManager(m_pPushButtonManager, m_pPushButtonFactory);
    browser->setFactoryForManager(m_pStringManager, m_pLineEditFactory);
    browser->setFactoryForManager(m_pTextManager, m_pTextEditFactory);
    browser->setFactoryForManager(m_pCellPathManager, m_pCellPathFactory);
    browser->setFactoryForManager(m_pReferenceManager, m_pReferenceFactory);
    browser->setFactoryForManager(m_pAnchorManager, m_pAnchorFactory);
    browser->setFactoryForManager(m_pMarginManager, m_pMarginFactory);
    browser->setFactoryForManager(m_pMarginManager->subIntPropertyManager(), m_pSpinBoxFactory);
}

bool AttributeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            QCoreApplication::postEvent(watched, new QKeyEvent(QEvent::KeyPress,
                                                               back ? Qt::Key_Up : Qt::Key_Down,
                                                               Qt::NoModifier, QString(), false, 1));
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}


void AttributeWidget::on_btnCreateKey_toggled(bool checked)
{
    sCreateKeyAtSetValue = checked;
    if (gOption)
        gOption->attributeViewSettings.createKeyAtSetValue = checked;
}

void AttributeWidget::on_btnAdjustHeight_toggled(bool checked)
{
    sAdjustHeight = checked;
    if (gOption)
        gOption->attributeViewSettings.adjustHeightWhenPartChanged = checked;
}

bool AttributeWidget::createKeyAtSetValue()
{
    return sCreateKeyAtSetValue;
}

// Rebuild

void AttributeWidget::Rebuild(KvProject* project)
{
    m_pProject = project;
    m_attributeRowCount = 0;
    m_pAnimation = nullptr;
    m_pPart = nullptr;
    m_pPreviousPart = nullptr;
    clearAttributeRows_();
    if (gOption) {
        sCreateKeyAtSetValue = gOption->attributeViewSettings.createKeyAtSetValue;
        sAdjustHeight = gOption->attributeViewSettings.adjustHeightWhenPartChanged;
    }
    setEnabled(project != nullptr);
    {
        const QSignalBlocker createKey(m_pForm->btnCreateKey);
        const QSignalBlocker adjustHeight(m_pForm->btnAdjustHeight);
        m_pForm->btnCreateKey->setChecked(sCreateKeyAtSetValue);
        m_pForm->btnAdjustHeight->setChecked(sAdjustHeight);
    }
    SavedFlag rebuilding(sRebuilding, true);
    m_pForm->partbrowser->clear();
    property_group_dic.clear();
    // The old expanders' rows go first: a group row leaves its sub-properties to their
    // managers.
    for (QtProperty*& expander : m_expanders) {
        if (!expander)
            continue;
        for (QtProperty* sub : expander->subProperties())
            delete sub;
        expander = nullptr;
    }
    // The group rows: the old expanders and attribute groups.
    m_pGroupManager->clear();
    m_previousPartType = KvPartType::invalid;
    createExpanders_();
    delete m_pPartNameRow;
    m_pPartNameRow = nullptr;
    const auto drop = [](QtProperty*& row) {
        delete row;
        row = nullptr;
    };
    drop(m_pPartTypeRow);
    drop(m_pBoundsTypeRow);
    drop(m_pAlphaBlendTypeRow);
    drop(m_pMaskInfluenceRow);
    drop(m_pOutputInfluenceRow);
    drop(m_pVisibleInsideMaskRow);
    drop(m_pWriteMaskRow);
    m_pProjectBoundsTypes = nullptr;
    m_pProjectBlendTypes = nullptr;
    if (!project)
        return;
    createPartRows_();
    createPartProperty();
}

void AttributeWidget::createExpanders_()
{
    const auto group = [this](Expander which, const char* id) {
        QtProperty* row = m_pGroupManager->addProperty(uiText(QString::fromLatin1(id)));
        row->setID(QString::fromLatin1(id));
        m_expanders[which] = row;
        return row;
    };
    const auto id = [](const char* text) { return QString::fromLatin1(text); };

    QtProperty* mask = group(MaskInfo, "AttributeViewExpanderMaskInfo");
    addSubPropertyBool(mask, id("AttributeViewExpanderMaskInfo_IsSoftMask"));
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
    m_pIntManager->setRange(addSubPropertyInt(text, id("AttributeViewExpanderTextInfoWidth")), 0,
                            8192);
    m_pIntManager->setRange(addSubPropertyInt(text, id("AttributeViewExpanderTextInfoHeight")), 0,
                            8192);
    addSubPropertyAnchor(text, id("AttributeViewExpanderTextInfoAnchor"));
    fillTextChoices_();

    QtProperty* nines = group(NinesInfo, "AttributeViewExpanderNinesInfo");
    addSubPropertyCellPath(nines, id("AttributeViewExpanderNinesInfoCellPath"));
    addSubPropertyMargin(nines, id("AttributeViewExpanderNinesInfoMargin"));
    QStringList fillModes{uiText("FillModeStretch")};
    if (!m_pProject || !KvPlayerCapabilities::get(m_pProject->settings().player))
        fillModes << uiText("FillModeTile");
    m_pEnumManager->setEnumNames(addSubPropertyEnum(nines, id("AttributeViewExpanderNinesInfoFillMode")),
                                 fillModes);
    addSubPropertyBool(nines, id("AttributeViewExpanderNinesInfoMask"));

    QtProperty* bone = group(BoneInfo, "AttributeViewExpanderBoneInfo");
    for (const char* sub : {"AttributeViewExpanderBoneInfoLength", "AttributeViewExpanderBoneInfoPosx",
                            "AttributeViewExpanderBoneInfoPosY", "AttributeViewExpanderBoneInfoRotz"})
        addSubPropertyDouble(bone, id(sub));
    addSubPropertyButton(bone, id("BonePositionSet"), id("AttributeValueButton"));

    QtProperty* mesh = group(MeshInfo, "AttributeViewMeshTitle");
    QStringList levels;
    for (int level = 1; level <= 8; ++level)
        levels << QString::number(level);
    m_pEnumManager->setEnumNames(addSubPropertyEnum(mesh, id("AttributeViewMeshWeightLevel")),
                                 levels);
    m_pEnumManager->setEnumNames(addSubPropertyEnum(mesh, id("AttributeViewMeshWeightModeLabel")),
                                 {uiText(id("AttributeViewMeshWeightMode0")),
                                  uiText(id("AttributeViewMeshWeightMode1"))});

    QtProperty* constraint = group(ConstraintInfo, "AttributeViewExpanderConstraint");
    addSubPropertyInt(constraint, id("AttributeViewExpanderConstraintLink"));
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

void AttributeWidget::fillTextChoices_()
{
    QtProperty* text = m_expanders[TextInfo];
    if (!text)
        return;
    QStringList families;
    for (const auto& [family, font] : gFontController.getAvailableFonts())
        families << family;
    if (QtProperty* row = findSubProperty(text, QStringLiteral("AttributeViewExpanderTextInfoFamily")))
        m_pEnumManager->setEnumNames(row, families);
    if (QtProperty* row = findSubProperty(text, QStringLiteral("AttributeViewExpanderTextInfoCharMap")))
        m_pEnumManager->setEnumNames(row, charMapNames_());
}

QStringList AttributeWidget::charMapNames_() const
{
    QStringList names;
    if (m_pProject)
        for (const auto& [path, map] : m_pProject->charMaps())
            names << QString::fromStdString(map->name());
    std::sort(names.begin(), names.end());
    return names;
}

void AttributeWidget::createPartRows_()
{
    QtTreePropertyBrowser* browser = m_pForm->partbrowser;
    m_pPartNameRow = m_pStringManager->addProperty(uiText("PartName"));
    m_pPartNameRow->setEnabled(false);
    browser->addProperty(m_pPartNameRow);

    m_pPartTypeRow = m_pEnumManager->addProperty(uiText("PartType"));
    QStringList types;
    for (const KvPartType* type = m_pProject->supportedPartTypes_.data();
         *type != KvPartType::invalid; ++type)
        types << QString::fromUtf8(KvToLocalizedString(*type).c_str());
    m_pEnumManager->setEnumNames(m_pPartTypeRow, types);
    browser->addProperty(m_pPartTypeRow);

    m_pBoundsTypeRow = m_pEnumManager->addProperty(uiText("BoundsType"));
    m_pProjectBoundsTypes = m_pProject->supportedBoundsTypes_.data();
    QStringList bounds;
    for (const KvBoundsType* type = m_pProjectBoundsTypes; *type != KvBoundsType::invalid; ++type)
        bounds << QString::fromUtf8(KvToLocalizedString(*type).c_str());
    m_pEnumManager->setEnumNames(m_pBoundsTypeRow, bounds);
    browser->addProperty(m_pBoundsTypeRow);

    m_pAlphaBlendTypeRow = m_pEnumManager->addProperty(uiText("AlphaBlendType"));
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

void AttributeWidget::clearAttributeRows_()
{
    m_pForm->attributebrowser->clear();
    for (const AttributeRow& row : sAttributeRows)
        delete row.row;
    sAttributeRows.clear();
    sAttributeRowOfKind.clear();
    m_kindOfRow.clear();
    m_rowOfKind.clear();
}

void AttributeWidget::createPartProperty()
{
    clearAttributeRows_();
    sAttributeRowOfKind.clear();
    m_kindOfRow.clear();
    m_rowOfKind.clear();
    if (!m_pProject)
        return;
    const auto& kinds = m_pProject->settings().availableAttributes;
    m_attributeRowCount = static_cast<int>(kinds.size());
    int index = 0;
    for (KvAttributeKind kind : kinds) {
        sAttributeRowOfKind[kind] = index++;
        QtProperty* row = addAttributeToProperty(kind);
        sAttributeRows.push_back({kind, row, QString()});
        m_kindOfRow[row] = kind;
        m_rowOfKind[kind] = row;
    }
}

QtProperty* AttributeWidget::attributeRow(KvAttributeKind kind) const
{
    const auto it = sAttributeRowOfKind.find(kind);
    if (it == sAttributeRowOfKind.end())
        return nullptr;
    assert(it->second < static_cast<int>(sAttributeRows.size()));
    return sAttributeRows[static_cast<size_t>(it->second)].row;
}

int AttributeWidget::getAttributeKind(QtProperty* property)
{
    const auto it = m_kindOfRow.find(property);
    return it == m_kindOfRow.end() ? -1 : static_cast<int>(it->second);
}

void AttributeWidget::setCurrentPart_(KvAnimation* animation, KvPart* part)
{
    m_pAnimation = animation;
    m_pPart = part;
}

// Units

bool AttributeWidget::pixelUnit() const
{
    return m_pProject && m_pProject->settings().coordUnit == KvCoordUnit::pix;
}

int AttributeWidget::decimalDigits() const
{
    return m_pProject ? m_pProject->settings().useDecimalDigit : 2;
}

const KvAttributeTraits* AttributeWidget::GetAttributeTraits(KvAttributeKind kind) const
{
    if (isUVTranslation(kind) && pixelUnit())
        return &sPixelUVTraits[kind == KvAttributeKind::UVTX ? 0 : 1];
    return KvAttributeConst::get(kind);
}

bool AttributeWidget::GetCurrentCellMapSize(KvVector2& size) const
{
    return KvShownCellMapSize(m_pAnimation, m_pPart, m_frame, size);
}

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
    if (!GetUnitRatio(kind, ratio) || ratio == 0.0f)
        return value;
    return value / ratio;
}

// Rows

QtProperty* AttributeWidget::addAttributeToProperty(KvAttributeKind kind)
{
    for (int g = 0; g <= static_cast<int>(KvAttributeGroup::advanced); ++g) {
        const auto group = static_cast<KvAttributeGroup>(g);
        const std::string& name = KvToString(group);
        if (!property_group_dic.count(name))
            property_group_dic[name] = m_pGroupManager->addProperty(
                QString::fromUtf8(KvToLocalizedString(group).c_str()));
    }
    const KvAttributeTraits* traits = GetAttributeTraits(kind);
    QtProperty* groupRow = nullptr;
    if (traits->group != KvAttributeGroup::none) {
        groupRow = property_group_dic[KvToString(traits->group)];
        m_pForm->attributebrowser->addProperty(groupRow);
    }
    const QString name = QString::fromUtf8(KvToLocalizedString(kind).c_str());
    QtProperty* row = nullptr;
    switch (traits->valueType) {
    case KvValueType::boolean:
        row = addBoolRow_(kind == KvAttributeKind::HIDE ? m_pHideManager : m_pBoolManager, name);
        break;
    case KvValueType::integer:
        row = m_pIntManager->addProperty(name);
        m_pIntManager->setRange(row, static_cast<int>(traits->minValue),
                                static_cast<int>(traits->maxValue));
        m_pIntManager->setSingleStep(row, static_cast<int>(traits->step));
        m_pIntManager->setDeltaFactor(row, static_cast<double>(traits->step));
        break;
    case KvValueType::decimal:
        row = m_pDoubleManager->addProperty(name);
        m_pDoubleManager->setDecimals(row, decimalDigits());
        m_pDoubleManager->setRange(row, traits->minValue, traits->maxValue);
        m_pDoubleManager->setSingleStep(row, traits->step);
        m_pDoubleManager->setDeltaFactor(row, traits->step);
        break;
    case KvValueType::deform:
        row = m_pPushButtonManager->addProperty(name);
        m_pPushButtonManager->setValue(row, uiText("ButtonReset"));
        break;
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
        assert(!"no implement");
        return nullptr;
    }
    row->setID(QString::fromStdString(traits->tag));
    if (groupRow)
        groupRow->addSubProperty(row);
    else
        m_pForm->attributebrowser->addProperty(row);
    if (kind == KvAttributeKind::PRIO && m_pProject && m_pProject->settings().strictVer4)
        m_pIntManager->setRange(row, -128, 127);
    return row;
}

// Sub-properties

template <class Manager>
QtProperty* AttributeWidget::addSubProperty_(Manager* manager, QtProperty* parent,
                                             const QString& id)
{
    QtProperty* sub = manager->addProperty(uiText(id));
    parent->addSubProperty(sub);
    sub->setID(id);
    return sub;
}

QtProperty* AttributeWidget::findSubProperty(QtProperty* parent, const QString& id)
{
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
    m_pBoolManager->setTextVisible(row, false);
    return row;
}

QtProperty* AttributeWidget::addSubPropertyButton(QtProperty* parent, const QString& id,
                                                  const QString& buttonTextId)
{
    QtProperty* sub = addSubProperty_(m_pPushButtonManager, parent, id);
    m_pPushButtonManager->setValue(sub, uiText(buttonTextId));
    return sub;
}

void AttributeWidget::setSubPropertyInt(QtProperty* parent, const QString& id, int value)
{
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
    if (QtProperty* sub = findSubProperty(parent, id))
        m_pMarginManager->setValueLimit(sub, limit);
}

// Edits

namespace {

// The panel's change record: the one kind, on the selected parts at the selected frames.
KvChangeAttributeParams changeRecord(KvAttributeKind kind)
{
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {kind};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    params.includeCurrentTime = true;
    params.createKey = false;
    return params;
}

} // namespace

AttributeWidget::RefCalcType AttributeWidget::parseEditorText(const QString& text,
                                                              double reported, double* operand)
{
    const QString op = text.left(2);
    static const char* const kOps[] = {"++", "--", "**", "//"};
    for (int i = 0; i < 4; ++i) {
        if (op == QLatin1String(kOps[i])) {
            bool ok = false;
            const double v = KvMath::eval(text.mid(2), &ok);
            *operand = ok && std::isfinite(v) ? v : 0.0;
            return static_cast<RefCalcType>(i);
        }
    }
    bool ok = false;
    const double v = text.isEmpty() ? 0.0 : KvMath::eval(text, &ok);
    *operand = ok && std::isfinite(v) ? v : reported;
    return RefCalcSet;
}

bool AttributeWidget::refuseUnreadEntry_(QtProperty* property)
{
    const QString text = property->editorText().trimmed();
    if (text.isEmpty())
        return false;
    const QString op = text.left(2);
    const bool relative = op == QLatin1String("++") || op == QLatin1String("--") || op == QLatin1String("**") ||
                          op == QLatin1String("//");
    bool ok = false;
    const double v = KvMath::eval(relative ? text.mid(2) : text, &ok);
    if (ok && std::isfinite(v))
        return false;
    property->setEditorText(QString());
    QWidget* browser = m_pForm->attributebrowser;
    QRect under;
    if (QWidget* box = QApplication::focusWidget(); box && browser->isAncestorOf(box))
        under = QRect(box->mapTo(browser, QPoint(0, 0)), box->size());
    KvEditNote::show(browser,
                     QStringLiteral("%1: \u201c%2\u201d is not a number, so the value was left as it was.")
                         .arg(property->propertyName(), text),
                     under);
    // After the box's own signals: the row shows the part's value again.
    QTimer::singleShot(0, this, [this] { Update(); });
    return true;
}

void AttributeWidget::valueChanged(QtProperty* property, int value)
{
    if (sRebuilding || sChangingPartInfo)
        return;
    SavedFlag changing(sChangingPartInfo, true);
    if (property == m_pPartTypeRow && property) {
        choosePartType_(value);
        return;
    }
    if (property == m_pBoundsTypeRow && property) {
        chooseBoundsType_(value);
        return;
    }
    if (property == m_pAlphaBlendTypeRow && property) {
        chooseBlendType_(value);
        return;
    }
    if (isSubPropertyOf_(MeshInfo, property)) {
        changeValueMesh(property);
        return;
    }
    if (isSubPropertyOf_(ConstraintInfo, property)) {
        const QString id = property->id().toString();
        if (id == QLatin1String("AttributeViewExpanderConstraintLink"))
            changeValueBoneInfo(property);
        else if (id == QLatin1String("AttributeViewExpanderConstraintDirection"))
            changePopupConstraintDirection(property);
        return;
    }
    if (isSubPropertyOf_(InstanceInfo, property)) {
        onSourceAnimeComboBoxChangeAtPopupClose(property);
        return;
    }
    const auto it = m_kindOfRow.find(property);
    if (it == m_kindOfRow.end())
        return;
    if (!m_intDragging && refuseUnreadEntry_(property))
        return;
    double operand = 0.0;
    RefCalcType calc = parseEditorText(property->editorText(), value, &operand);
    updatePopup(value);
    if (m_intDragging) {
        calc = RefCalcAdd;
        const int step = value - m_intDragStart - m_intDragTotal;
        m_intDragTotal += step;
        operand = step;
    }
    if (calc == RefCalcSet)
        changeValue_(it->second, static_cast<float>(operand));
    else
        changeRefValue_(it->second, calc, operand);
}

void AttributeWidget::valueChanged(QtProperty* property, double value)
{
    if (sRebuilding)
        return;
    const auto it = m_kindOfRow.find(property);
    if (it == m_kindOfRow.end()) {
        if (m_expanders[BoneInfo] &&
            findSubProperty(m_expanders[BoneInfo], property->propertyName()))
            changeValueBoneInfo(property);
        return;
    }
    if (!m_doubleDragging && refuseUnreadEntry_(property))
        return;
    double operand = 0.0;
    RefCalcType calc = parseEditorText(property->editorText(), value, &operand);
    updatePopup(value);
    if (m_doubleDragging) {
        calc = RefCalcAdd;
        const double step = value - m_doubleDragStart - m_doubleDragTotal;
        m_doubleDragTotal += step;
        operand = step;
    }
    if (calc == RefCalcSet)
        changeValue_(it->second, static_cast<float>(operand));
    else
        changeRefValue_(it->second, calc, operand);
}

void AttributeWidget::valueChanged(QtProperty* property, bool value)
{
    if (sRebuilding)
        return;
    if (property && (property == m_pMaskInfluenceRow || property == m_pVisibleInsideMaskRow ||
                     property == m_pOutputInfluenceRow || property == m_pWriteMaskRow)) {
        changePartFlag_(property, value);
        // The canvas, the preview and whoever follows playback redraw.
        KvGetEditorViewPort().playbackChangedWithoutUndo();
        return;
    }
    const auto it = m_kindOfRow.find(property);
    if (it != m_kindOfRow.end())
        changeValue_(it->second, value ? 1.0f : 0.0f);
}

void AttributeWidget::valueChanged(QtProperty*, const QString&) {}

bool AttributeWidget::isSubPropertyOf_(Expander which, QtProperty* property) const
{
    return property && m_expanders[which] &&
           m_expanders[which]->subProperties().contains(property);
}

bool AttributeWidget::changeValue_(KvAttributeKind kind, float value)
{
    SavedFlag changing(sChangingPartInfo, true);
    {
        KvUndoGroupScope group;
        const KvAttributeTraits* traits = GetAttributeTraits(kind);
        if (sCreateKeyAtSetValue)
            changeKey_(kind, true, nullptr);
        KvChangeAttributeParams params = changeRecord(kind);
        params.valuePredicate = &KvAttrValuePredicate_set;
        switch (traits->valueType) {
        case KvValueType::decimal: {
            float v = value;
            if ((kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY) && m_pProject &&
                m_pProject->settings().restrictXYAsInteger)
                v = std::trunc(v);
            v = FromUnitValue(kind, v);
            params.value.f = v;
            break;
        }
        case KvValueType::integer:
            params.value.i = static_cast<int32_t>(value);
            break;
        case KvValueType::boolean:
            params.value.b = value != 0.0f;
            break;
        default:
            return true;
        }
        gModelController.ChangeAttributeEx(params, true);
    }
    if (gController.GetPartsSelectionInTree().size() <= 1) {
        const int option = gOption ? gOption->intValue("attribute.changeCurrentAttrProc") : 0;
        if (option != 0)
            gController.SetCurrentAttribute(kind, (option & 1) != 0, (option & 2) != 0, false);
    }
    return true;
}

bool AttributeWidget::changeRefValue_(KvAttributeKind kind, RefCalcType calc, double operand)
{
    KvCriticalSection lock;
    KvUndoGroupScope group;
    if (sCreateKeyAtSetValue)
        changeKey_(kind, true, nullptr);
    const KvAttributeTraits* traits = GetAttributeTraits(kind);
    KvChangeAttributeParams params = changeRecord(kind);
    switch (calc) {
    case RefCalcSub:
        operand = -operand;
        params.valuePredicate = &KvAttrValuePredicate_add;
        break;
    case RefCalcMul:
        params.valuePredicate = &KvAttrValuePredicate_mul;
        break;
    case RefCalcDiv:
        params.valuePredicate = &KvAttrValuePredicate_div;
        break;
    default:
        params.valuePredicate = &KvAttrValuePredicate_add;
        break;
    }
    if (traits->valueType == KvValueType::decimal) {
        double v = operand;
        if ((kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY) && m_pProject &&
            m_pProject->settings().restrictXYAsInteger)
            v = std::trunc(v);
        params.value.f = FromUnitValue(kind, static_cast<float>(v));
    } else if (traits->valueType == KvValueType::integer) {
        params.value.i = static_cast<int32_t>(operand);
    }
    if (m_pAnimation && m_pAnimation->pack()) {
        if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(m_pAnimation->pack()))
            buffer->resetPerformedFlag();
    }
    {
        SavedFlag changing(sChangingPartInfo, false);
        gModelController.ChangeAttributeEx(params, true);
    }
    return true;
}

bool AttributeWidget::changeKey_(KvAttributeKind kind, bool add,
                                 std::vector<KvAttributeKind>* kindList)
{
    SavedFlag changing(sChangingPartInfo, true);
    KvChangeAttributeParams params = changeRecord(kind);
    if (kindList)
        params.attrs = *kindList;
    const bool recording = KvUndoBuffer::SetUndoEnabled(true);
    if (add) {
        if ((kind == KvAttributeKind::SIZX || kind == KvAttributeKind::SIZY) && m_pPart &&
            m_pPart->type == KvPartType::shape) {
            params.valuePredicate = &KvAttrValuePredicate_set;
            params.value.f = 64.0f;
        }
        KvUndoGroupScope group;
        params.partTimePredicate = &KvPartTimePredicate_addKey;
        SavedFlag performing(sChangingPartInfo, false);
        gModelController.ChangeAttributeEx(params, false);
    } else {
        params.partTimePredicate = &KvPartTimePredicate_removeKey;
        gModelController.ChangeAttributeEx(params, true);
    }
    KvUndoBuffer::SetUndoEnabled(recording);
    // The nine-slice expander shows the part's cell.
    if (kind == KvAttributeKind::CELL && m_pPart)
        updateNinesExpander();
    return true;
}

void AttributeWidget::itemChanged(QTreeWidgetItem* item, int column)
{
    if (column != 2 || sRebuilding || m_updatingKeyState || sChangingPartInfo)
        return;
    SavedFlag changing(sChangingPartInfo, true);
    changeKeyFrameState(item);
}

void AttributeWidget::changeKeyFrameState(QTreeWidgetItem* item)
{
    SavedFlag updating(m_updatingKeyState, true);
    QtProperty* property = m_pAttributeBrowserPrivate->getProperty(item);
    if (!property)
        return;
    KvUndoGroupScope group;
    if (property->propertyManager() != m_pGroupManager) {
        const auto it = m_kindOfRow.find(property);
        if (it == m_kindOfRow.end())
            return;
        const Qt::CheckState state = item->checkState(2);
        property->setCheck(state == Qt::Checked);
        changeKey_(it->second, state != Qt::Unchecked, nullptr);
        updateKeyFrameState();
        return;
    }
    const Qt::CheckState state = item->checkState(2);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        child->setCheckState(2, state == Qt::PartiallyChecked ? Qt::Checked : state);
        const auto it = m_kindOfRow.find(m_pAttributeBrowserPrivate->getProperty(child));
        if (it != m_kindOfRow.end())
            changeKey_(it->second, state != Qt::Unchecked, nullptr);
    }
}

void AttributeWidget::valueDragChangeStart(int value)
{
    gModelController.BeginUndoGroup();
    m_intDragging = true;
    m_intDragStart = value;
    m_intDragTotal = 0;
    showPopup();
}

void AttributeWidget::valueDragChangeStart(double value)
{
    gModelController.BeginUndoGroup();
    m_doubleDragging = true;
    m_doubleDragStart = value;
    m_doubleDragTotal = 0.0;
    showPopup();
}

void AttributeWidget::valueDragChangeEnd()
{
    if (!m_intDragging && !m_doubleDragging)
        return;
    gModelController.EndUndoGroup();
    m_intDragging = false;
    m_doubleDragging = false;
    if (m_pPopupLabel)
        m_pPopupLabel->hide();
}

void AttributeWidget::updateKeyFrameState()
{
    SavedFlag updating(m_updatingKeyState, true);
    for (const auto& [name, group] : property_group_dic)
        emit m_pGroupManager->propertyChanged(group);
}

int AttributeWidget::getCurrentItemAttributeKind()
{
    QtBrowserItem* item = m_pForm->attributebrowser->currentItem();
    return item ? getAttributeKind(item->property()) : -1;
}

bool AttributeWidget::isSelectedAttributeItem() const
{
    return m_pForm->attributebrowser->isEnabled() &&
           m_pForm->attributebrowser->currentItem() != nullptr;
}

void AttributeWidget::notifyCurrentAttributeChange(KvAttributeKind kind)
{
    const int option = gOption ? gOption->intValue("attribute.changeCurrentAttrProc") : 0;
    if (option == 0)
        return;
    const bool inTimeLine = (option & 1) && gController.GetPartsSelectionInTree().size() <= 1;
    gController.SetCurrentAttribute(kind, inTimeLine, (option & 2) != 0, false);
}

void AttributeWidget::on_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (sRebuilding || m_updatingKeyState || !current)
        return;
    if (!gOption || gOption->intValue("attribute.changeCurrentAttrProc") == 0)
        return;
    const int kind = getCurrentItemAttributeKind();
    if (kind >= 0)
        notifyCurrentAttributeChange(static_cast<KvAttributeKind>(kind));
}

void AttributeWidget::attributeItemClicked(QTreeWidgetItem* item, int column)
{
    if (column != 3 || sRebuilding || m_updatingKeyState || !item)
        return;
    const int kind = item->data(0, Qt::UserRole).toInt();
    if (kind < 0 || kind >= static_cast<int>(KvAttributeKind::num))
        return;
    const auto attribute = static_cast<KvAttributeKind>(kind);
    if (GetAttributeTraits(attribute)->interpolatable)
        KvGetEditorViewPort().attrInterpolateDialogOpen(attribute);
}

// The value popup of a drag: centred over the cursor, its bottom 17 pixels above it, inside
// the screen.
void AttributeWidget::placePopup_(const QString& text)
{
    m_pPopupLabel->setText(text);
    m_pPopupLabel->adjustSize();
    QRect rect = m_pPopupLabel->geometry();
    const QPoint cursor = QCursor::pos();
    rect.moveLeft(cursor.x() - (rect.right() - rect.left() + 1) / 2);
    rect.moveBottom(cursor.y() - 17);
    if (const QScreen* screen = QGuiApplication::screenAt(cursor)) {
        const QRect region = screen->availableGeometry();
        if (rect.right() > region.right())
            rect.moveRight(region.right());
        if (rect.bottom() > region.bottom())
            rect.moveBottom(region.bottom());
        if (rect.left() < region.left())
            rect.moveLeft(region.left());
        if (rect.top() < region.top())
            rect.moveTop(region.top());
    }
    m_pPopupLabel->move(rect.topLeft());
}

void AttributeWidget::showPopup()
{
    placePopup_(QStringLiteral("\u00B10"));
    m_pPopupLabel->show();
}

namespace {

QString popupText(double difference, const QString& magnitude)
{
    if (difference > 0)
        return QStringLiteral("\uFF0B") + magnitude;
    if (difference < 0)
        return QStringLiteral("\uFF0D") + magnitude;
    return QStringLiteral("\u00B10");
}

} // namespace

void AttributeWidget::updatePopup(int value)
{
    const int difference = value - m_intDragStart;
    placePopup_(popupText(difference, QString::number(std::abs(difference))));
}

void AttributeWidget::updatePopup(double value)
{
    const double difference = value - m_doubleDragStart;
    placePopup_(popupText(difference, QString::number(std::abs(difference), 'g', 6)));
}

void AttributeWidget::on_moveRow(QEvent* event, int direction)
{
    const int option = gOption ? gOption->intValue("attribute.enterProc") : 2;
    const bool keyPress = event && event->type() == QEvent::KeyPress;
    const bool alt =
        keyPress && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier);
    bool move = false;
    switch (option) {
    case 0:
        move = false;
        break;
    case 1:
        move = true;
        break;
    case 3:
        move = !keyPress || !alt;
        break;
    default:
        move = keyPress && alt;
        break;
    }
    if (!move || m_enterMoveTimerId >= 0)
        return;
    m_enterMoveDirection = direction;
    m_enterMoveTimerId = startTimer(50, Qt::CoarseTimer);
}

void AttributeWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_enterMoveTimerId || m_enterMoveTimerId < 0) {
        QWidget::timerEvent(event);
        return;
    }
    KvAttributeKeyEditorDelegate* delegate = m_pAttributeBrowserPrivate->keyDelegate;
    QtPropertyEditorView* view = m_pForm->attributebrowser->editorView();
    // The editor's own commit goes first; the timer comes back 50 ms later.
    if (!delegate || !view || delegate->editedItem())
        return;
    QTreeWidgetItem* item = view->currentItem();
    while (item && m_enterMoveDirection != 0) {
        item = m_enterMoveDirection < 0 ? view->itemAbove(item) : view->itemBelow(item);
        if (!item)
            break;
        const int kind = item->data(0, Qt::UserRole).toInt();
        if (kind < 0 || kind >= static_cast<int>(KvAttributeKind::num))
            continue;
        const KvValueType type = GetAttributeTraits(static_cast<KvAttributeKind>(kind))->valueType;
        const bool valueRow = type == KvValueType::boolean || type == KvValueType::integer ||
                              type == KvValueType::decimal;
        const Qt::ItemFlags flags = item->flags();
        if (valueRow && item->columnCount() > 1 && (flags & Qt::ItemIsEditable) &&
            (flags & Qt::ItemIsEnabled)) {
            view->setCurrentItem(item);
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                            Qt::NoModifier, QString(), false, 1));
            break;
        }
    }
    killTimer(m_enterMoveTimerId);
    m_enterMoveTimerId = -1;
}

void AttributeWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    KvGetEditorViewPort().setCommandChecked("ShowAttribute", true);
}

void AttributeWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    KvGetEditorViewPort().setCommandChecked("ShowAttribute", false);
}

// Part switch

void AttributeWidget::cleanPartInfo()
{
    if (!m_pPartNameRow)
        return;
    m_pStringManager->setValue(m_pPartNameRow, QStringLiteral("-blank-"));
}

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
    if (m_pPreviousPart)
        m_previousPartType = m_pPreviousPart->type;
    m_pPart = m_pPreviousPart = part;
    m_pAnimation = m_pProject->currentAnimation();
    const bool typeChanged =
        part && part->type != KvPartType::invalid && part->type != m_previousPartType;
    if (typeChanged && sAdjustHeight)
        beginAdjustHeight();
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
            row.row->setVisible(isAudioKind == audio);
            bool enabled = false;
            if (strictRoot) {
                enabled = strictRootKind(kind);
            } else {
                enabled = KvCanSetAttribute(part->type, kind);
                if (kind == KvAttributeKind::IPRM || kind == KvAttributeKind::EFCT)
                    enabled = enabled && !strict;
            }
            row.row->setEnabled(enabled);
        }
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
    if (typeChanged && sAdjustHeight)
        endAdjustHeight();
    m_pForm->partbrowser->editorView()->viewport()->update();
    Update();
    updateKeyFrameState();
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
    if (m_pForm->partbrowser->properties().contains(m_pWriteMaskRow)) {
        m_pBoolManager->setValue(m_pWriteMaskRow, part->writeMask);
        m_pWriteMaskRow->propertyDirtyChanged();
    }
    fillPartTypeChoices_(part);
    QStringList names;
    for (KvPartType type : m_partTypeChoices)
        names << QString::fromUtf8(KvToLocalizedString(type).c_str());
    m_pEnumManager->setEnumNames(m_pPartTypeRow, names);
    setCurrentStrEnumProperty(m_pPartTypeRow, KvToLocalizedString(part->type));
    m_pPartNameRow->setModified(false);
    m_pStringManager->setValue(m_pPartNameRow, QString::fromStdString(part->name()));
    setBoundsTypes_(part->type, m_pProjectBoundsTypes);
    const auto bounds =
        std::find(sBoundsTypeChoices.begin(), sBoundsTypeChoices.end(), part->boundsType);
    setCurrentIndexEnumProperty(
        m_pBoundsTypeRow, bounds == sBoundsTypeChoices.end()
                              ? 0
                              : static_cast<int>(bounds - sBoundsTypeChoices.begin()));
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
        if (parent && !isEnablePartDropFunction(parent, type))
            continue;
        // The part turned into the type must still take each of its children.
        KvPart converted(*part);
        converted.type = type;
        bool children = true;
        for (KvNode* child = part->firstChild(); child && children; child = child->nextSibling())
            if (auto* childPart = dynamic_cast<KvPart*>(child))
                children = isEnablePartDropFunction(&converted, childPart->type);
        if (children)
            m_partTypeChoices.push_back(type);
    }
}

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

void AttributeWidget::beginAdjustHeight()
{
    QtPropertyEditorView* view = m_pForm->partbrowser->editorView();
    view->setUpdatesEnabled(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

namespace {

int rowsHeight(QTreeWidget* view, QTreeWidgetItem* item)
{
    int height = view->visualItemRect(item).height();
    if (item->isExpanded())
        for (int i = 0; i < item->childCount(); ++i)
            height += rowsHeight(view, item->child(i));
    return height;
}

} // namespace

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
        if (!sizeType && m_pPart->boundsType != KvBoundsType::none &&
            m_pPart->boundsType != KvBoundsType::circle) {
            SavedFlag rebuilding(sRebuilding, true);
            m_pEnumManager->setValue(m_pBoundsTypeRow, 0);
        }

        if (QtProperty* cell = attributeRow(KvAttributeKind::CELL)) {
            bool enabled = type == KvPartType::normal || type == KvPartType::mask;
            if (type == KvPartType::nines || type == KvPartType::mesh)
                enabled = gController.getTime_() == 0 && gController.IsModeSetup();
            if (gOption && gOption->boolValue("debug.showAlwaysCellKey"))
                enabled = true;
            cell->setEnabled(enabled);
        }

        if (QtProperty* hide = attributeRow(KvAttributeKind::HIDE)) {
            if (current && current->settings().deprecatedInheritanceUsed)
                hide->setEnabled(m_pPart->isRoot() ||
                                 !m_pPart->inherits(KvAttributeKind::HIDE, false));
            else
                hide->setEnabled(true);
        }
    }
    if (KvAnimation* animation = m_pProject->currentAnimation(); animation && m_pPart) {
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
    const KvKeyframe* key = list ? list->leftEqualKey(m_frame) : nullptr;
    if (!key)
        return;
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
    const bool curvesShown = setup != m_pAnimation;
    m_kindOfRow.clear();
    m_rowOfKind.clear();
    KvPartAnime* partAnime = m_pPart ? m_pAnimation->anime(m_pPart) : nullptr;
    KvAnimation* mergeSetup = setup != m_pAnimation ? setup : nullptr;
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
            row->setCheck(own && own->equalKey(m_frame));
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
                QtBoolPropertyManager* manager =
                    kind == KvAttributeKind::HIDE ? m_pHideManager : m_pBoolManager;
                if (manager->value(row) != v)
                    manager->setValue(row, v);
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
                QtBoolPropertyManager* manager =
                    kind == KvAttributeKind::HIDE ? m_pHideManager : m_pBoolManager;
                if (manager->value(row) != v)
                    manager->setValue(row, v);
                break;
            }
            default:
                break;
            }
            if (traits->interpolatable) {
                row->setCurveParam(-1);
                row->setCurveParam(0);
            }
        }
        row->propertyDirtyChanged();
    }
    m_pForm->attributebrowser->editorView()->viewport()->update();
    if (m_pPart)
        updateNinesExpander();
}

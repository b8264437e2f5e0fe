/*
 * Builds the attribute panel, wires its property rows to their editors, and remakes those rows
 * whenever the project changes. The constructor runs in a fixed order: the widget tree, the two
 * browsers, the property managers, the editor factories, and last the pairing of managers with
 * factories in each browser. From then on an edit in a row travels from its editor to a manager,
 * whose signals lead to the panel's slots. Rebuild drops the rows and panel state of the former
 * project before it makes new ones. The key and height choices live in flags outside the class and
 * are mirrored in the global options when those exist.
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

// The constructor sets this, and the destructor resets it only while it still points to the panel
// being destroyed. If a second panel is made before the first is gone, the pointer therefore stays
// on the newer one.
AttributeWidget* AttributeFloating = nullptr;

using namespace attributepanel;

// A string literal picks this overload, which looks the id up through KvGUIStringArgs, while a
// QString id goes to the string resource below. An id has to be known to the lookup its argument
// type selects.
QString attributepanel::uiText(const char* id)
{
    // The temporary lives until the end of the full expression, so fromUtf8 has copied the
    // characters before the buffer behind c_str goes away.
    return QString::fromUtf8(KvGUIStringArgs(id).c_str());
}

QString attributepanel::uiText(const QString& id)
{
    return qtliblayer::qtlStringResource::getTextsString(id.toUtf8().toStdString());
}


// Makes and places the tool bar and the splitter but leaves both browser pointers null.
// createBrowser has to run next, before anything reads partbrowser or attributebrowser.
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
    // Made without a parent because addLayout below hands it to horizontalLayout_2, and a layout
    // can be added only while it has no parent layout.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    const QMargins styleMargins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(0, styleMargins.top(), 0, styleMargins.bottom());

    const auto makeButton = [&](const char* name, const char* icon, bool checkable) {
        auto* button = new KvToolButton(frame_2);
        // The object name is functional: connectSlotsByName matches it against slots such as
        // on_btnCreateKey_toggled. Renaming a button here without its slot still compiles but
        // loses the connection.
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(24, 24);
        // Equal minimum and maximum sizes pin the button at 24 by 24, the same as its icon,
        // whatever the style would suggest.
        button->setMaximumSize(24, 24);
        button->setBaseSize(24, 24);
        button->setIcon(KvResourceIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(24, 24));
        if (checkable) {
            button->setCheckable(true);
            // No slot is connected yet, so this initial check writes nothing to the options.
            // Rebuild later replaces it with the stored setting.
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
    // Only the top and bottom margins are fixed at 2; left and right keep what the layout reports,
    // so they still follow the style.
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

    // The label has no parent, since it is a tool tip window of its own, so the destructor has to
    // close and delete it.
    m_pPopupLabel = new QLabel();
    m_pPopupLabel->setWindowFlags(Qt::ToolTip);
    m_pPopupLabel->setStyleSheet(
        QStringLiteral("QLabel{color:white;background:#2D2D30;margin:4px;}"));

    createBrowser();
    // Managers and factories are parented to the panel's own parent, not to the panel. That parent
    // may be null, which is why the destructor deletes each of them itself.
    createManager(parent);
    createFactory(parent);
    connectFactory(m_pForm->attributebrowser);
    connectFactory(m_pForm->partbrowser);
    // Index 0 is the part browser and index 1 the attribute browser, by the order in which
    // createBrowser adds them. The call does nothing for an index without a widget, so it must
    // follow createBrowser. The factors 2 and 8 are weights for sharing out height, not exact
    // proportions, because QSplitter also takes the initial sizes into account.
    m_pForm->splitter->setStretchFactor(0, 2);
    m_pForm->splitter->setStretchFactor(1, 8);
    m_pForm->btnSettings->hide();
    m_updatingKeyState = false;
    m_pForm->btnSettings->setVisible(false);
    m_pForm->btnSettings->setEnabled(false);
    m_enterMoveTimerId = -1;
    m_pEffectReferenceListener = new EffectReferenceListener(this);
    // Runs last, when the named buttons exist and their initial states are set. It connects the
    // on_btn..._toggled slots, which have no explicit connect.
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
    // An id of -1 means that no timer is running; Qt never gives out a negative id for a timer it
    // has started.
    if (m_enterMoveTimerId >= 0) {
        killTimer(m_enterMoveTimerId);
        m_enterMoveTimerId = -1;
    }
    // The browsers go first, so that no row outlives its manager in a browser.
    delete m_pForm->partbrowser;
    delete m_pForm->attributebrowser;
    // This frees only the struct of pointers. The remaining widgets it names belong to the panel
    // through their Qt parents and go with the QWidget base.
    delete m_pForm;
    m_pForm = nullptr;
    // These containers are emptied before the managers go, because a manager deletes its rows with
    // it and would leave stale row pointers behind. Those that are not members outlive the panel,
    // so a later panel would otherwise find the old entries.
    m_kindOfRow.clear();
    m_rowOfKind.clear();
    sAttributeRows.clear();
    sAttributeRowOfKind.clear();
    property_group_dic.clear();
    sInstanceCandidates.clear();
    m_partTypeChoices.clear();
    m_effectNameIndex.clear();

    // Factories go before managers, so that no factory is left attached to a manager that has
    // already been destroyed.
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

// Makes both browsers with the panel as parent, then hands them to the splitter, which becomes
// their parent. The part browser must be added first to take the upper pane.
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
    // The attribute browser asks the panel, through IKvAttributeRowInfo, for a row's kind and
    // interpolation text. The part browser gets no such link, and the item signals below are also
    // taken from the attribute tree alone.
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
    // Both trees pass their key presses through eventFilter, which turns Tab into row movement.
    partTree->installEventFilter(this);
    attributeTree->installEventFilter(this);
    m_pForm->splitter->addWidget(m_pForm->partbrowser);
    m_pForm->splitter->addWidget(m_pForm->attributebrowser);
}

// Each member is replaced by a new manager, then the signals are connected. The connections belong
// to the manager objects, so a manager replaced elsewhere would be silent until connected again.
void AttributeWidget::createManager(QObject* parent)
{
    // The type to construct is deduced from the member itself. The members start as null, so the
    // first delete does nothing.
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

    // valueChanged has several overloads, so each connection must name the one it means. The enum
    // manager shares the int overload because its value is the index of the choice.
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
    // Both drag managers share this one end slot, which takes no value; only the start slots
    // differ by type.
    connect(m_pDoubleManager, &KvDoublePropertyManager::dragEnd, this,
            &AttributeWidget::valueDragChangeEnd);
    connect(m_pIntManager, &KvIntPropertyManager::dragStart, this,
            qOverload<int>(&AttributeWidget::valueDragChangeStart));
    connect(m_pIntManager, &KvIntPropertyManager::dragEnd, this,
            &AttributeWidget::valueDragChangeEnd);
    // String, text, cell path, reference, anchor and margin rows report here through
    // propertyChanged alone. Bool, int, double and enum rows are also connected to valueChanged,
    // so one edit of theirs can reach two slots. The hide manager is left out and reports only
    // through valueChanged.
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

// Called once for each browser, so both share the same factories. The group, space and warning
// managers are given no factory, and their rows therefore get no editor from here. A new kind of
// manager needs a line here to be editable.
void AttributeWidget::connectFactory(QtTreePropertyBrowser* browser)
{
    browser->setFactoryForManager(m_pBoolManager, m_pCheckBoxFactory);
    // The cast presents the hide manager as its bool base, the type the check box factory is
    // paired with on the line above.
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
    // The margin manager keeps its single numbers in an int manager of its own. Without this
    // pairing those sub-rows would have no spin box.
    browser->setFactoryForManager(m_pMarginManager->subIntPropertyManager(), m_pSpinBoxFactory);
}

// Makes Tab step down and Shift+Tab step up through the rows, instead of moving the focus out of
// the tree.
bool AttributeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab usually arrives as Key_Backtab, but may also come as Key_Tab with the
            // Shift modifier; both count as backwards.
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // postEvent takes ownership of the event, so it must come from new, and delivers it
            // later from the event loop. The posted event passes this filter again, but as an
            // arrow key it falls through to the tree.
            QCoreApplication::postEvent(watched, new QKeyEvent(QEvent::KeyPress,
                                                               back ? Qt::Key_Up : Qt::Key_Down,
                                                               Qt::NoModifier, QString(), false, 1));
            event->accept();
            // Returning true keeps the original Tab from the tree; otherwise the focus would move
            // as well as the row.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}


void AttributeWidget::on_btnCreateKey_toggled(bool checked)
{
    // The flag takes effect even without options. When they exist they must be written too,
    // because Rebuild reads the flag back from them.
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
    // The pointers to the former project's animation and parts are dropped before any row is
    // cleared, so they cannot be used while the rows are being remade.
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
        // Without the blockers, setChecked would run the toggled slots and write the options that
        // were just read. They end with this block, so later clicks are reported as usual.
        const QSignalBlocker createKey(m_pForm->btnCreateKey);
        const QSignalBlocker adjustHeight(m_pForm->btnAdjustHeight);
        m_pForm->btnCreateKey->setChecked(sCreateKeyAtSetValue);
        m_pForm->btnAdjustHeight->setChecked(sAdjustHeight);
    }
    SavedFlag rebuilding(sRebuilding, true);
    // The tree lets go of its rows before the rows themselves are deleted below.
    m_pForm->partbrowser->clear();
    property_group_dic.clear();
    // The old expanders' rows go first: a group row leaves its sub-properties to their
    // managers.
    for (QtProperty*& expander : m_expanders) {
        if (!expander)
            continue;
        // subProperties returns the list by value, so deleting a row, which also takes it out of
        // the expander, does not disturb the loop.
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
    // Nulling each pointer keeps accessors such as partTypeRow from returning a deleted row when
    // no project follows. Deleting null on the first call does nothing.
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
    // With a null project the panel ends disabled: the expanders have been made again, but the
    // part row pointers stay null.
    if (!project)
        return;
    createPartRows_();
    createPartProperty();
}

// Showing and hiding both report to the view port, so the checked state of the ShowAttribute
// command follows the panel however its visibility was changed.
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

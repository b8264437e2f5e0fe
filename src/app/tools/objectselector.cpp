/*
 * Shows a tree of tickable objects, optionally beside a widget supplied by the caller, and writes
 * the ticks back into the caller's states when accepted. Items are filed in m_items under their
 * path joined with colons, which is how getTreeItem finds the row of a KvObjectCheckState. OK and
 * Enter lead through accepted() to close(), which copies the ticks; rejecting skips that step and
 * leaves the states as they were. Independently of the ticks, ObjectSelectorState carries the
 * splitter position to and from the saved window layout.
 */
#include "app/tools/objectselector.h"

#include "app/tools/tooldialogsupport.h"
#include "gui/widgets/pushbutton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* kLayoutFile = "default.json";
// Written by save() and read by restore(); changing the text loses positions stored under the old
// key.
constexpr const char* kSplitterKey = "splitter_state";

KvPushButton* makeButton(QWidget* parent, const char* name, bool autoDefault)
{
    auto* button = new KvPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(autoDefault);
    return button;
}

QFrame* makeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QString fromUtf8(const std::string* text)
{
    return text ? QString::fromStdString(*text) : QString();
}

} // namespace

// Holds plain pointers: the widgets belong to Qt's parent-child tree under the dialog, so
// destroying the Form deletes none of them.
struct ObjectSelector::Form {
    QSplitter* UpperLayout = nullptr;
    QFrame* UpperLeftFrame = nullptr;
    QLabel* label = nullptr;
    QTreeWidget* tree = nullptr;
    QFrame* UpperRightFrame = nullptr;
    KvPushButton* AllButton = nullptr;
    KvPushButton* ModOnlyButton = nullptr;
    KvPushButton* ClearButton = nullptr;
    KvPushButton* OkButton = nullptr;
    KvPushButton* CancelButton = nullptr;

    void setupUi(QDialog* dialog);
};

void ObjectSelector::Form::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ObjectSelector"));
    dialog->resize(474, 229);
    auto* outer = new QVBoxLayout(dialog);
    outer->setObjectName(QStringLiteral("verticalLayout"));

    UpperLayout = new QSplitter(Qt::Horizontal, dialog);
    UpperLayout->setObjectName(QStringLiteral("UpperLayout"));
    UpperLayout->setChildrenCollapsible(false);
    UpperLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    UpperLeftFrame = makeFrame(UpperLayout, "UpperLeftFrame");
    auto* left = new QVBoxLayout(UpperLeftFrame);
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    label = new QLabel(UpperLeftFrame);
    label->setObjectName(QStringLiteral("label"));
    left->addWidget(label);
    tree = new QTreeWidget(UpperLeftFrame);
    tree->setObjectName(QStringLiteral("treeWidget"));
    tree->setColumnCount(1);
    tree->header()->setVisible(false);
    left->addWidget(tree);
    UpperRightFrame = makeFrame(UpperLayout, "UpperRightFrame");
    // Fixes the order that the stretch factors rely on: index 0 is the tree's frame, index 1 the
    // caller's.
    UpperLayout->addWidget(UpperLeftFrame);
    UpperLayout->addWidget(UpperRightFrame);
    UpperLayout->setStretchFactor(0, 1);
    UpperLayout->setStretchFactor(1, 1);
    outer->addWidget(UpperLayout, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("LowerLayout"));
    AllButton = makeButton(dialog, "AllButton", false);
    ModOnlyButton = makeButton(dialog, "ModOnlyButton", false);
    ClearButton = makeButton(dialog, "ClearButton", false);
    OkButton = makeButton(dialog, "OkButton", true);
    CancelButton = makeButton(dialog, "CancelButton", false);
    buttons->addWidget(AllButton);
    buttons->addWidget(ModOnlyButton);
    buttons->addWidget(ClearButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    // Comes last, when the buttons exist, because it pairs slots such as on_OkButton_clicked with
    // children by object name.
    QMetaObject::connectSlotsByName(dialog);
}

void checkSubTree(QTreeWidgetItem* item, Qt::CheckState state)
{
    if (!item)
        return;
    item->setCheckState(0, state);
    for (int i = 0; i < item->childCount(); ++i)
        checkSubTree(item->child(i), state);
}

ObjectSelector::ObjectSelector(QWidget* parent) : QDialog(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// The pointer is kept and the record is not copied, so params must stay alive until close() has
// run. Null gives a dialog without title, label or right-hand widget, and close() then writes
// nothing.
ObjectSelector::ObjectSelector(ObjectSelectorParams* params)
    : ObjectSelector(params ? params->parent : nullptr)
{
    resize(800, 450);
    m_form->AllButton->setText(kvtools::uiText("ButtonAll"));
    m_form->ModOnlyButton->setText(kvtools::uiText("ButtonSelectMod"));
    m_form->ClearButton->setText(kvtools::uiText("ButtonClear"));
    m_form->OkButton->setText(kvtools::uiText("ButtonOk"));
    m_form->CancelButton->setText(kvtools::uiText("ButtonCancel"));
    m_params = params;
    if (params) {
        setDialogTitle(params->title);
        m_form->label->setText(fromUtf8(params->label));
    }
    if (params && params->upperRightWidget)
        setUpperRightWidget(params->upperRightWidget);
    else
        ableUpperRight(false);
    // After the panel's connection, so that the panel has written its record first.
    connect(this, SIGNAL(accepted()), this, SLOT(close()));
}

// Defaulted here, where Form is complete, as unique_ptr needs the full type to delete it.
ObjectSelector::~ObjectSelector() = default;

// Parents have to be added before their children, since an unknown parentPath makes the item
// top-level under its bare name. Adding Body and then Arm under Body gives the keys Body and
// Body:Arm; a further level passes Body:Arm as its parentPath.
void ObjectSelector::addTreeChildObject(const QString& parentPath, const QString& name, bool tick)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    // With auto-tristate an item that has children shows their combined state, so the tick given
    // to a parent counts only while it has none.
    item->setFlags(item->flags() | Qt::ItemIsAutoTristate | Qt::ItemIsUserCheckable);
    item->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    QString key = name;
    if (QTreeWidgetItem* parent = m_items.value(parentPath)) {
        parent->addChild(item);
        key = parentPath + QLatin1Char(':') + name;
    } else {
        m_form->tree->addTopLevelItem(item);
    }
    m_items.insert(key, item);
    m_form->tree->expandAll();
}

QTreeWidgetItem* ObjectSelector::getTreeItem(const KvObjectCheckState& state) const
{
    // The child's own key first: a child whose name equals a top-level key would otherwise
    // answer for that top-level item.
    const QString name = QString::fromStdString(state.name);
    if (!state.parentPath.empty())
        if (QTreeWidgetItem* item =
                m_items.value(QString::fromStdString(state.parentPath) + QLatin1Char(':') + name))
            return item;
    // Also finds a child whose parent was unknown when it was added, as that one is filed under
    // its bare name. Null when neither key exists.
    return m_items.value(name);
}

void ObjectSelector::setDialogTitle(const std::string* title) { setWindowTitle(fromUtf8(title)); }

// Meant for one call per dialog, because a frame takes a single layout. Adding the widget makes it
// a child of the frame, so it is deleted along with the dialog.
void ObjectSelector::setUpperRightWidget(QWidget* widget)
{
    ableUpperRight(true);
    auto* layout = new QVBoxLayout(m_form->UpperRightFrame);
    layout->setObjectName(QStringLiteral("UpperRightLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    widget->show();
    // The string form looks up close() by name in the widget's actual class, so a slot of that
    // name declared in a subclass is the one that runs.
    connect(this, SIGNAL(accepted()), widget, SLOT(close()));
}

void ObjectSelector::ableUpperRight(bool on)
{
    m_form->UpperRightFrame->setVisible(on);
    m_form->UpperRightFrame->setEnabled(on);
}

void ObjectSelector::setSplitterState(const QByteArray& state) { m_form->UpperLayout->restoreState(state); }

QByteArray ObjectSelector::getSplitterState() const { return m_form->UpperLayout->saveState(); }

// Only copies ticks; hiding is left to accept(). A state without an item becomes unticked, and so
// does a partly ticked parent: with one of two children ticked it reads PartiallyChecked, and
// isChecked turns false.
bool ObjectSelector::close()
{
    if (!m_params || !m_params->states)
        return true;
    for (KvObjectCheckState& state : *m_params->states) {
        const QTreeWidgetItem* item = getTreeItem(state);
        state.isChecked = item && item->checkState(0) == Qt::Checked;
    }
    return true;
}

void ObjectSelector::on_OkButton_clicked() { accept(); }

void ObjectSelector::on_CancelButton_clicked() { reject(); }

void ObjectSelector::on_AllButton_clicked()
{
    for (int i = 0; i < m_form->tree->topLevelItemCount(); ++i)
        checkSubTree(m_form->tree->topLevelItem(i), Qt::Checked);
}

void ObjectSelector::on_ClearButton_clicked()
{
    for (int i = 0; i < m_form->tree->topLevelItemCount(); ++i)
        checkSubTree(m_form->tree->topLevelItem(i), Qt::Unchecked);
}

void ObjectSelector::on_ModOnlyButton_clicked()
{
    if (!m_params || !m_params->states)
        return;
    // Setting a parent also sets its children through auto-tristate, so later entries win: an
    // unmodified parent followed by its modified child leaves the child ticked, while the reverse
    // order unticks it.
    for (const KvObjectCheckState& state : *m_params->states)
        if (QTreeWidgetItem* item = getTreeItem(state))
            item->setCheckState(0, state.isModified ? Qt::Checked : Qt::Unchecked);
}

void ObjectSelector::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        break;
    }
}

void ObjectSelector::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new ObjectSelectorState(this));
    states->restoreFromJson(QLatin1String(kLayoutFile), this);
}

void ObjectSelector::hideEvent(QHideEvent* event)
{
    // Runs after OK and cancel alike, since both hide the dialog, so the layout is saved even when
    // the ticks are discarded.
    QtlWindowStateFile::getInstance()->saveToJson(QLatin1String(kLayoutFile), -1);
    QDialog::hideEvent(event);
}

void ObjectSelectorState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    if (auto* selector = qobject_cast<ObjectSelector*>(getWindow())) {
        // saveState() returns raw bytes, which do not fit a JSON string as they are. In hex the
        // byte 0xFF becomes the text ff, and restore() turns it back with fromHex.
        m_splitterState = QString::fromLatin1(selector->getSplitterState().toHex());
        json.insert(QLatin1String(kSplitterKey), m_splitterState);
    }
}

void ObjectSelectorState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    auto* selector = qobject_cast<ObjectSelector*>(getWindow());
    const QJsonValue value = json.value(QLatin1String(kSplitterKey));
    // A layout without this key, or with something other than a string under it, leaves the
    // splitter where it stands.
    if (!selector || !value.isString())
        return;
    m_splitterState = value.toString();
    selector->setSplitterState(QByteArray::fromHex(m_splitterState.toUtf8()));
}

void ObjectSelectorState::reset() { m_splitterState.clear(); }

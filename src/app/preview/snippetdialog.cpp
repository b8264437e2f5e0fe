/*
 * Builds a panel of snippet buttons and runs snippets from clicks, tool-bar actions and shortcuts.
 * reload() asks the snippet manager for its list, drops the old controls and makes new ones, each
 * carrying its snippet's id as a dynamic property. The three ways to start a snippet meet in
 * runButtonSnippet(), which hands that id and the button's options to the manager. The single
 * panel object is reached through a static pointer that its destructor clears. The first show
 * fills the panel, and a registered state object saves and restores its visibility with the layout
 * file.
 */
#include "app/preview/snippetdialog.h"

#include "app/preview/toolwindow.h"

#include "edit/preview/snippetmanager.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/propertybutton.h"
#include "gui/widgets/referenceedit.h"
#include "model/options/windowsettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kDefaultLayout = QStringLiteral("default.json");
// Buttons and tool-bar actions use the same property name, so an action finds its panel button by
// comparing ids.
const char* const kIdProperty = "kvsnippet-id";

// The snippet id a button or action carries; false when it holds no number.
bool snippetId(const QObject* object, uint32_t* id)
{
    // An absent property gives an invalid QVariant, for which toUInt() sets ok to false; the
    // caller's id is then left untouched.
    bool ok = false;
    const uint value = object->property(kIdProperty).toUInt(&ok);
    if (ok)
        *id = value;
    return ok;
}

} // namespace

SnippetDialogState::SnippetDialogState(SnippetDialog* panel) : QtlWindowState(panel), m_panel(panel) {}

void SnippetDialogState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    // The pointer is a QPointer and turns null when the panel is deleted, so a state that outlives
    // its panel saves it as hidden.
    isShow = m_panel && m_panel->isShown();
    json.insert(QStringLiteral("isShow"), isShow);
}

void SnippetDialogState::restore(const QJsonObject& json)
{
    // Taken before the base class restores anything, so that the resize below can put the present
    // size back.
    const QSize size = m_panel ? m_panel->size() : QSize();
    QtlWindowState::restore(json);
    isShow = json.value(QStringLiteral("isShow")).toBool(false);
    if (!m_panel)
        return;
    // Showing the panel for the first time also runs showEvent(), which loads the snippets.
    m_panel->setVisible(isShow);
    m_panel->resize(size);
}

void SnippetDialogState::reset() { isShow = false; }

SnippetDialog* SnippetDialog::m_pSelf = nullptr;

SnippetDialog* SnippetDialog::createInstance(QWidget* parent)
{
    // Only the call that creates the panel uses the parent; later calls ignore theirs and return
    // the existing one.
    if (!m_pSelf)
        m_pSelf = new SnippetDialog(parent);
    return m_pSelf;
}

SnippetDialog* SnippetDialog::getInstance() { return createInstance(nullptr); }

// Deleting null does nothing, and the destructor resets the pointer, so a later createInstance()
// makes a new panel.
void SnippetDialog::destroyInstance() { delete m_pSelf; }

SnippetDialog::SnippetDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SnippetDialog"));
    resize(240, 320);
    setSizeGripEnabled(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(4);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_reload = new QPushButton(QCoreApplication::translate("SnippetDialog", "Reload"), this);
    m_reload->setObjectName(QStringLiteral("pushButtonReload"));
    m_layout->addWidget(m_reload);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_layout->addWidget(m_tabWidget);
    // Joins the Reload button to on_pushButtonReload_clicked() by object name, so the button must
    // already exist and be named here.
    QMetaObject::connectSlotsByName(this);

    setObjectName(QStringLiteral("KvSnippet"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QString::fromStdString(KvGUIStringArgs("SnippetTitle")));
    // Until moved, and in every layout saved before, it floats in the middle of the screen.
    KvPopupPlacement::placeCentred(this, KvPopupPlacement::screenRegion(this));
}

SnippetDialog::~SnippetDialog()
{
    // Cleared here and not in destroyInstance(), so that it is also reset when a parent deletes
    // the panel.
    m_pSelf = nullptr;
    // The tab widget is still alive at this point, because Qt deletes child widgets only later, in
    // the base destructor.
    clearSnippets_();
    m_toolBar = nullptr;
}

void SnippetDialog::setToolBar(QToolBar* toolBar) { m_toolBar = toolBar; }

void SnippetDialog::registerState_()
{
    QtlWindowStateFile::getInstance()->addWindowState(new SnippetDialogState(this));
}

void SnippetDialog::Restore()
{
    // The state has to be registered first, or the restore would find none for this panel.
    registerState_();
    QtlWindowStateFile::getInstance()->restoreFromJson(kDefaultLayout, this);
}

void SnippetDialog::Open(bool atCursor)
{
    registerState_();
    KvOpenToolWindow(this, atCursor);
}

void SnippetDialog::Close() { KvCloseToolWindow(this); }

void SnippetDialog::GetWindowSettings(KvSnippetWindowSettings* settings) const
{
    KvGetToolWindowSettings(this, m_fullScreen, settings);
}

void SnippetDialog::SetWindowSettings(const KvSnippetWindowSettings& settings)
{
    // The flag is only kept for GetWindowSettings() to report; it does not change the window's
    // size here.
    m_fullScreen = KvSetToolWindowSettings(this, settings);
}

void SnippetDialog::ResetWindowSettings() { SetWindowSettings(KvSnippetWindowSettings()); }

void SnippetDialog::clearSnippets_()
{
    // The tool bar may have been destroyed already, which makes the QPointer null; the actions
    // still have to be deleted.
    if (m_toolBar)
        for (QAction* action : std::as_const(m_actions))
            m_toolBar->removeAction(action);
    qDeleteAll(m_actions);
    m_actions.clear();
    // The lists are emptied before the pages go, so they never hold pointers to deleted buttons.
    m_buttons.clear();
    m_containers.clear();
    // The pages own the buttons.
    while (m_tabWidget->count() > 0) {
        // Index 0 is right each time, since the remaining tabs move down. removeTab() does not
        // delete the page, hence the explicit delete.
        QWidget* page = m_tabWidget->widget(0);
        m_tabWidget->removeTab(0);
        delete page;
    }
}

void SnippetDialog::reload()
{
    setEnabled(false);
    KvSnippetManager* manager = KvSnippetManager::getInstance();
    manager->setup();
    std::vector<KvSnippetManager::Snippet> snippets;
    // The list is fetched into a local vector before the old controls are cleared.
    manager->getSnippet(snippets);
    clearSnippets_();
    for (const KvSnippetManager::Snippet& snippet : snippets) {
        if (!snippet.isAvailable())
            continue;
        KvSnippetContainer* container = addGroup(snippet.getGroup());
        auto* button = new KvPropertyButton(container);
        connect(button, &KvPropertyButton::triggered, this, &SnippetDialog::runButtonSnippet);
        button->setProperty(kIdProperty, snippet.getId());
        button->setText(snippet.getDisplayText());
        button->setShortcut(snippet.getKeySequence());
        KvSnippet::Options options;
        snippet.getOption(options);
        for (auto it = options.begin(); it != options.end(); ++it)
            button->addOption(it.key(), it.value());
        container->addWidget(button);
        m_buttons.append(button);
        // Actions are made only for a tool bar known at this moment, so setToolBar() has to come
        // before the reload that should fill it.
        if (m_toolBar && snippet.hasToolButton()) {
            const char* const* xpm = snippet.getToolButtonIcon();
            const QIcon icon = xpm ? QIcon(QPixmap(xpm)) : QIcon();
            // The panel is the parent, so the tool bar shows the action without owning it.
            auto* action = new QAction(icon, snippet.getDisplayText(), this);
            connect(action, &QAction::triggered, this, &SnippetDialog::runActionSnippet);
            action->setProperty(kIdProperty, snippet.getId());
            m_toolBar->addAction(action);
            m_actions.append(action);
        }
    }
    setEnabled(true);
    // Set even when no snippet was available, so later shows do not load again; only reload()
    // does.
    m_isLoaded = true;
}

KvSnippetContainer* SnippetDialog::addGroup(const QString& group)
{
    // Tabs appear in the order in which their groups first occur: snippets of groups A, B, A give
    // the tabs A and B, with two buttons on A.
    for (KvSnippetContainer* container : std::as_const(m_containers))
        if (container->getGroup() == group)
            return container;
    auto* container = new KvSnippetContainer(m_tabWidget);
    container->setGroup(group);
    m_tabWidget->addTab(container, group);
    m_containers.append(container);
    return container;
}

void SnippetDialog::on_pushButtonReload_clicked() { reload(); }

void SnippetDialog::runButtonSnippet(KvPropertyButton& button)
{
    uint32_t id = 0;
    if (!snippetId(&button, &id))
        return;
    // Keeps the user from starting another snippet from the panel while this one runs.
    setEnabled(false);
    QMap<QString, QVariant> options;
    button.getOptions(options);
    const KvSnippet::Options values(options);
    KvSnippetManager::getInstance()->execute(id, &values);
    setEnabled(true);
}

void SnippetDialog::runActionSnippet()
{
    uint32_t id = 0;
    // sender() is null when the slot is called directly and not through a signal.
    if (!sender() || !snippetId(sender(), &id))
        return;
    // Copied: a run may reload the panel.
    const QList<KvPropertyButton*> buttons = m_buttons;
    for (KvPropertyButton* button : buttons) {
        uint32_t own = 0;
        // contains() compares only the pointer and must come first: a run that reloaded the panel
        // has deleted the copied buttons, and reading a property of one would touch freed memory.
        if (m_buttons.contains(button) && snippetId(button, &own) && own == id)
            runButtonSnippet(*button);
    }
}

int SnippetDialog::onHotkey(int keys)
{
    // Key and modifiers arrive combined in one number: Ctrl+S is 0x04000000 | 0x53 = 0x04000053.
    const QKeySequence pressed(keys);
    const QList<KvPropertyButton*> buttons = m_buttons;
    int ran = 0;
    for (KvPropertyButton* button : buttons)
        if (m_buttons.contains(button) && button->getShortcut() == pressed) {
            runButtonSnippet(*button);
            // Counts matching buttons, whatever the run itself did; event() needs only to know
            // that the key was used.
            ++ran;
        }
    return ran;
}

bool SnippetDialog::event(QEvent* event)
{
    // Qt sends this event before it looks up shortcuts, and accepting it makes the key an ordinary
    // key press instead.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Taken here, the key no longer fires the button's own shortcut as well.
        if (onHotkey(key->key() | static_cast<int>(key->modifiers())) > 0)
            key->accept();
    }
    return QDialog::event(event);
}

void SnippetDialog::showEvent(QShowEvent* event)
{
    m_isShow = true;
    KvGUI::SetCommandChecked("ShowSnippet", true);
    // The snippets are loaded at the first show and not in the constructor. Hiding leaves the flag
    // alone, so a reopened panel keeps its buttons and their option values.
    if (!m_isLoaded)
        reload();
    QDialog::showEvent(event);
}

void SnippetDialog::hideEvent(QHideEvent* event)
{
    m_isShow = false;
    KvGUI::SetCommandChecked("ShowSnippet", false);
    QDialog::hideEvent(event);
}

/*
 * Builds menu bars from a parsed XML description and turns a triggered entry into a command call.
 * The parser holds the description, create walks it and makes the menus, and each action carries
 * its command and argument as data. One slot receives all triggers, reads that data and passes it
 * to a replaceable sink. Actions and sub-menus are also recorded by name for later lookup.
 */
#include "gui/qtsupport/menumanager.h"

#include "gui/tools/safemenu.h"
#include "foundation/qtsupport/stringresource.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>

#include <utility>

namespace qtliblayer {

std::unique_ptr<qtlMenuManager> menuManager;

namespace {

// The longer marker decides whether an entry is a sub-menu, but only the shorter one is cut off:
// "@ref:MenuItem_File" becomes "MenuItem_File", which is the id for the text and the map.
constexpr const char* kSubMenuMarker = "@ref:MenuItem_";
constexpr const char* kRef = "@ref:";

// The sink belongs to no manager, so it may be set before one exists and outlasts it.
qtlMenuManager::CommandSink& commandSink()
{
    static qtlMenuManager::CommandSink sink;
    return sink;
}

bool isSubMenuName(const std::string& name)
{
    return name.find(kSubMenuMarker) != std::string::npos;
}

// The name without its first "@ref:".
std::string refId(std::string name)
{
    return replaceStdString(name, kRef, "");
}

QString commandText(const std::string& name)
{
    return qtlStringResource::getCommandString(name);
}

QString uiText(const std::string& id)
{
    return qtlStringResource::getTextsString(id);
}

// Tests an item before its children, so the first match in document order wins when a command
// occurs twice. The pointer leads into the given vector and is good only while that vector stays
// unchanged.
const dnlib::menuItem* findDepthFirst(const std::vector<dnlib::menuItem>& items,
                                      const std::string& command)
{
    for (const dnlib::menuItem& item : items) {
        if (item.command == command)
            return &item;
        if (const dnlib::menuItem* found = findDepthFirst(item.children, command))
            return found;
    }
    return nullptr;
}

// Starts at the parent, so the object itself is never the answer. Null goes in and out without
// harm.
QWidget* nearestWidget(QObject* object)
{
    for (QObject* o = object ? object->parent() : nullptr; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o);
    return nullptr;
}

} // namespace

// Changes the caller's string and returns a copy of it. Only the first match is replaced. An empty
// search text is skipped because it would match at position 0 and insert the replacement there.
std::string replaceStdString(std::string& text, const std::string& find,
                             const std::string& replacement)
{
    if (!find.empty()) {
        const size_t at = text.find(find);
        if (at != std::string::npos)
            text.replace(at, find.size(), replacement);
    }
    return text;
}

// Hands back the former sink, so a caller can put it back later.
qtlMenuManager::CommandSink qtlMenuManager::setCommandSink(CommandSink sink)
{
    return std::exchange(commandSink(), std::move(sink));
}

qtlMenuManager::qtlMenuManager()
{
    qRegisterMetaType<commandVar>("commandVar");
    init();
}

qtlMenuManager::~qtlMenuManager() = default;

void qtlMenuManager::init(const QString& path)
{
    // Replaced before the file is opened, so after a failed open the parser is still there, only
    // without content.
    m_parser = std::make_unique<dnlib::kvMenuParser>();
    m_menus.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "can not open menuxml file.";
        return;
    }
    QTextStream stream(&file);
    const QString document = stream.readAll();
    m_parser->parseXML(document.toUtf8().toStdString());
    if (!m_parser->isLoaded())
        qDebug() << "Load Failed MenuXML";
}

// The lookup key is the item's name, not its command. If a name comes twice, the later action
// takes the entry.
void qtlMenuManager::setUpEntry(QAction* action, const dnlib::menuItem& item)
{
    m_actions[QString::fromStdString(item.name)] = action;
    action->setData(QVariant::fromValue(commandVar{QString::fromStdString(item.command), {}}));
    // The item's own shortcut text is empty on this platform; the main window sets the
    // key bindings' shortcuts afterwards.
    action->setShortcut(QKeySequence::fromString(QString::fromStdString(item.shortcut),
                                                 QKeySequence::PortableText));
    connect(action, &QAction::triggered, this, &qtlMenuManager::exectriger);
}

void qtlMenuManager::create(QMenuBar* bar, const QString& id)
{
    const std::vector<dnlib::menuItem>& items = m_parser->getMenuItem(id.toStdString());
    for (const dnlib::menuItem& top : items) {
        if (top.hiddenHere() || top.debug || top.name == "-")
            continue;
        std::string topName = top.name;
        QString title;
        if (isSubMenuName(topName)) {
            topName = refId(topName);
            title = uiText(topName);
        } else {
            title = commandText(topName);
        }
        auto* menu = new SafeMenu(title, bar);
        bar->addMenu(menu);
        // On macOS the role moves entries into the application menu. Only a top entry named
        // plainly "App" gets it; NoRole elsewhere stops Qt from moving entries by their text.
        const QAction::MenuRole role =
            topName == "App" ? QAction::ApplicationSpecificRole : QAction::NoRole;

        for (const dnlib::menuItem& child : top.children) {
            if (child.hiddenHere())
                continue;
            if (child.name == "-") {
                menu->addSeparator();
            } else if (isSubMenuName(child.name)) {
                const std::string subId = refId(child.name);
                // The parent is the enclosing menu, so a leaf's command gets that menu as its
                // target, while a direct entry gets the bar.
                auto* sub = new SafeMenu(uiText(subId), menu);
                menu->addMenu(sub);
                m_menus[QString::fromStdString(subId)] = sub;
                // Nesting ends here: children of a leaf are not visited.
                for (const dnlib::menuItem& leaf : child.children) {
                    if (leaf.hiddenHere())
                        continue;
                    if (leaf.name == "-") {
                        sub->addSeparator();
                        continue;
                    }
                    QAction* action = sub->addAction(commandText(leaf.name));
                    action->setMenuRole(QAction::NoRole);
                    setUpEntry(action, leaf);
                }
            } else {
                QString text = commandText(child.name);
                if (text.isEmpty()) {
                    qDebug().noquote() << "commandstring == null : " +
                                              QString::fromStdString(child.name);
                    // An entry without a text stays visible under its name, for example "id:Foo".
                    text = QStringLiteral("id:") + QString::fromStdString(child.name);
                }
                QAction* action = menu->addAction(text);
                action->setMenuRole(child.name == "AboutSendUsageStatistics" ? QAction::NoRole
                                                                             : role);
                setUpEntry(action, child);
            }
        }
    }
}

// The action works like a built entry but is not recorded by name, so findActionItem doesn't know
// it.
QAction* qtlMenuManager::appendAction(QMenu* menu, const QString& command, const QString& text,
                                      const QString& argument)
{
    QAction* action = menu->addAction(text);
    action->setData(QVariant::fromValue(commandVar{command, argument}));
    connect(action, &QAction::triggered, this, &qtlMenuManager::exectriger);
    return action;
}

QAction* qtlMenuManager::findActionItem(const QString& name) const
{
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second.data();
}

QMenu* qtlMenuManager::findMenuItem(const QString& id) const
{
    const auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : it->second.data();
}

// An unknown name gives false by way of null. The action only leaves its menu; it isn't deleted,
// and its name stays recorded.
bool qtlMenuManager::removeActionItem(const QString& name)
{
    QAction* action = findActionItem(name);
    auto* menu = qobject_cast<QMenu*>(nearestWidget(action));
    if (!menu)
        return false;
    menu->removeAction(action);
    return true;
}

void qtlMenuManager::setChecked(const QString& name, bool checked)
{
    // QAction::setChecked doesn't emit triggered, so no command is sent.
    if (QAction* action = findActionItem(name))
        action->setChecked(checked);
}

void qtlMenuManager::findMenuCategoryItemss(const QString& id, std::vector<dnlib::menuItem>& items)
{
    items = m_parser->getMenuItem(id.toStdString());
}

const dnlib::menuItem* qtlMenuManager::getMenuItemInCategory(const QString& id,
                                                             const QString& command)
{
    return findDepthFirst(m_parser->getMenuItem(id.toStdString()), command.toStdString());
}

void qtlMenuManager::exectriger()
{
    // sender() is set only while a signal is being delivered, so a direct call ends here.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // A copy, so the command outlives the action if the sink deletes it.
    const commandVar var = action->data().value<commandVar>();
    QWidget* menu = nearestWidget(action);
    QWidget* target = menu ? menu->parentWidget() : nullptr;
    qDebug().noquote() << "qtlMenuManager command : " + var.command;
    qDebug().noquote() << "qtlMenuManager commandArg : " + var.argument;
    if (commandSink())
        commandSink()(target, var.command, var.argument);
    else
        qDebug().noquote() << "qtlMenuManager: no command dispatcher for " + var.command;
}

void createMenuManager()
{
    if (!menuManager)
        menuManager = std::make_unique<qtlMenuManager>();
}

void destroyMenuManager()
{
    // Actions still in a menu send no more commands, as their connections end with the manager.
    menuManager.reset();
}

} // namespace qtliblayer

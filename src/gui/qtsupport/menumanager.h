#pragma once
// Builds the menu bar from the GUI description and hands every triggered entry, as its
// command and argument with the widget it comes from, to the command sink (the command
// dispatcher once it is installed).

#include "gui/qtsupport/menuparser.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The data of every action the menu manager builds.
struct commandVar {
    QString command;
    QString argument;
};
Q_DECLARE_METATYPE(commandVar)

namespace qtliblayer {

class qtlMenuManager : public QObject {
    Q_OBJECT
public:
    // Where triggered entries go; none writes a debug line instead.
    using CommandSink =
        std::function<void(QWidget* target, const QString& command, const QString& argument)>;
    static CommandSink setCommandSink(CommandSink sink);

    qtlMenuManager();
    ~qtlMenuManager() override;

    // Parses the GUI description (or the document at path) again and forgets the sub-menus.
    void init(const QString& path = QStringLiteral(":xml/gui_common"));
    // Appends the menus of a category to the bar, in the order of its items.
    void create(QMenuBar* bar, const QString& id);
    // Appends an entry that runs command with argument; not entered in the action map.
    QAction* appendAction(QMenu* menu, const QString& command, const QString& text,
                          const QString& argument);
    // Null for an unknown name and for an entry deleted with its menu.
    QAction* findActionItem(const QString& name) const;
    QMenu* findMenuItem(const QString& id) const;
    // Takes the entry of name out of its menu (the map keeps it); false when it has none.
    bool removeActionItem(const QString& name);
    void setChecked(const QString& name, bool checked);
    void findMenuCategoryItemss(const QString& id, std::vector<dnlib::menuItem>& items);
    // The first item of the category, depth first, whose command is command; null if none.
    const dnlib::menuItem* getMenuItemInCategory(const QString& id, const QString& command);

    const dnlib::kvMenuParser* parser() const { return m_parser.get(); }

public slots:
    void exectriger();

private:
    void setUpEntry(QAction* action, const dnlib::menuItem& item);

    std::unique_ptr<dnlib::kvMenuParser> m_parser;
    // Guarded: rebuilding a menu (the layout menus) deletes entries the map names.
    std::map<QString, QPointer<QAction>> m_actions;
    std::map<QString, QPointer<QMenu>> m_menus;
};

extern std::unique_ptr<qtlMenuManager> menuManager;

void createMenuManager();
void destroyMenuManager();
// Replaces the first occurrence of find in text (nothing when find is empty or absent) and
// returns a copy of the result.
std::string replaceStdString(std::string& text, const std::string& find,
                             const std::string& replacement);

} // namespace qtliblayer

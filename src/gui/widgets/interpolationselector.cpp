#include "gui/widgets/interpolationselector.h"

#include "gui/widgets/popupplacement.h"
#include "model/message/localizedstrings.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
bool selectorOpen = false;
// Made on first use as a child of that call's parent; gone with the parent or at the end.
QPointer<InterpolationPopupMenu> popup;

void deletePopup()
{
    delete popup.data();
}

// Clears the open flag also when an exception passes.
struct OpenFlag {
    OpenFlag() { selectorOpen = true; }
    ~OpenFlag() { selectorOpen = false; }
    OpenFlag(const OpenFlag&) = delete;
    OpenFlag& operator=(const OpenFlag&) = delete;
};
} // namespace

InterpolationPopupMenu::InterpolationPopupMenu(QWidget* parent) : QMenu(parent) {}

void InterpolationPopupMenu::item_triggered(bool)
{
    auto* action = qobject_cast<QAction*>(sender());
    auto it = types.find(action);
    if (it != types.end())
        result = static_cast<int32_t>(it->second);
}

InterpolationPopupMenu* KvInterpolationSelectorMenu()
{
    return popup.data();
}

KvInterpolationType KvOpenInterpolationSelector(QWidget* parent,
                                                const std::vector<KvInterpolationType>& types,
                                                KvInterpolationType /*current*/)
{
    // Not "none": a caller applies what comes back, and nothing was chosen.
    if (types.empty() || selectorOpen)
        return KvInterpolationType::invalid;
    OpenFlag open;
    if (!popup) {
        popup = new InterpolationPopupMenu(parent);
        static bool routineAdded = false;
        if (!routineAdded) {
            qAddPostRoutine(deletePopup);
            routineAdded = true;
        }
    }
    InterpolationPopupMenu* menu = popup.data();
    menu->clear();
    menu->result = -1;
    menu->types.clear();
    for (const KvInterpolationType type : types) {
        auto* action = new QAction(menu);
        QObject::connect(action, &QAction::triggered, menu,
                         &InterpolationPopupMenu::item_triggered);
        action->setText(QString::fromStdString(KvToLocalizedString(type)));
        menu->types[action] = type;
        menu->addAction(action);
    }
    KvPopupPlacement::place(menu, QCursor::pos());
    menu->exec(menu->geometry().topLeft());
    // The menu may have gone with its parent while it ran.
    return popup ? static_cast<KvInterpolationType>(popup->result)
                 : KvInterpolationType::invalid;
}

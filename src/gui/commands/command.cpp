/*
 * Keeps named commands and mirrors the state of each one onto the buttons and menu actions bound
 * to it. A change made on the command goes out to its widgets, and a toggle on one widget comes
 * back through onChangeChecked and reaches the others. execute passes an enabled command to one
 * process-wide dispatch hook, which has to be installed before anything can run. The controller
 * creates commands on first request and owns them.
 */
#include "gui/commands/command.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QSet>
#include <QShortcutEvent>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <type_traits>

KvCommandController gCommandController;

namespace {

KvCommand::DispatchHook& dispatchSlot()
{
    // A local static is built on first use, so a hook can be set even while other global objects
    // are still being constructed.
    static KvCommand::DispatchHook hook;
    return hook;
}

} // namespace

KvCommand::DispatchHook KvCommand::setDispatchHook(DispatchHook hook)
{
    // The old hook is moved out before the slot is overwritten, so the caller can put it back
    // later.
    DispatchHook previous = std::move(dispatchSlot());
    dispatchSlot() = std::move(hook);
    return previous;
}

void KvCommand::dispatch(QWidget* target, const QString& name, const QString& argument)
{
    if (const DispatchHook& hook = dispatchSlot())
        hook(target, name, argument);
}

namespace {

const char* const kScopeProperty = "kvkeybindtarget";

// Bound widgets in list order, the ones deleted meanwhile skipped.
template <class W, class F> void forEachLive(const QList<QPointer<W>>& list, F f)
{
    for (const QPointer<W>& w : list)
        if (w)
            f(w.data());
}

template <class W> bool contains(const QList<QPointer<W>>& list, const W* widget)
{
    for (const QPointer<W>& w : list)
        if (w.data() == widget)
            return true;
    return false;
}

template <class W> void purge(QList<QPointer<W>>& list)
{
    // A QPointer turns null when its widget is deleted, so entries of dead widgets stay in the
    // list until the next bind clears them.
    list.removeIf([](const QPointer<W>& w) { return w.isNull(); });
}

bool inScope(const QObject* widget, const QString& scope)
{
    return widget->property(kScopeProperty).toStringList().contains(scope, Qt::CaseSensitive);
}

} // namespace

KvCommand::KvCommand(const QString& name) : m_name(name) {}

void KvCommand::setEnable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    forEachLive(m_buttons, [&](QAbstractButton* b) { b->setEnabled(enabled); });
    forEachLive(m_actions, [&](QAction* a) { a->setEnabled(enabled); });
}

void KvCommand::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    // Stored before the widgets are told: each setChecked below may emit toggled, which calls back
    // into this method, and the comparison above then ends the round.
    m_checked = checked;
    forEachLive(m_buttons, [&](QAbstractButton* b) { b->setChecked(checked); });
    forEachLive(m_actions, [&](QAction* a) { a->setChecked(checked); });
}

void KvCommand::onChangeChecked(bool checked) { setChecked(checked); }

void KvCommand::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    forEachLive(m_buttons, [&](QAbstractButton* b) { b->setVisible(visible); });
    forEachLive(m_actions, [&](QAction* a) { a->setVisible(visible); });
}

template <class W> void KvCommand::bind_(QList<QPointer<W>>& list, W* widget, const QString& scope)
{
    // Binding a widget again changes nothing, not even its scope; unbind it first to give it
    // another one.
    if (!widget || contains(list, widget))
        return;
    purge(list);
    widget->setProperty(kScopeProperty, QVariant(QStringList{scope}));
    widget->setEnabled(m_enabled);
    widget->setChecked(m_checked);
    // Connected after the widget has taken over the command's state, so that first adjustment is
    // not reported back as a user's toggle.
    connect(widget, &W::toggled, this, &KvCommand::onChangeChecked);
    // Only actions get the filter, because eventFilter resolves shortcut conflicts between
    // actions.
    if constexpr (std::is_same_v<W, QAction>)
        widget->installEventFilter(this);
    list.append(widget);
}

template <class W> void KvCommand::unbind_(QList<QPointer<W>>& list, W* widget)
{
    if (!widget || !contains(list, widget))
        return;
    disconnect(widget, &W::toggled, this, &KvCommand::onChangeChecked);
    if constexpr (std::is_same_v<W, QAction>)
        widget->removeEventFilter(this);
    // Only the link is cut: the widget keeps its enabled and checked state, its shortcut and its
    // scope property.
    list.removeIf([&](const QPointer<W>& w) { return w.data() == widget; });
}

void KvCommand::bindButton(QAbstractButton* button, const QString& scope)
{
    bind_(m_buttons, button, scope);
}

void KvCommand::bindAction(QAction* action, const QString& scope) { bind_(m_actions, action, scope); }

void KvCommand::unbindButton(QAbstractButton* button) { unbind_(m_buttons, button); }

void KvCommand::unbindAction(QAction* action) { unbind_(m_actions, action); }

bool KvCommand::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* shortcut = static_cast<QShortcutEvent*>(event);
    auto* action = qobject_cast<QAction*>(watched);
    if (!shortcut->isAmbiguous() || !action)
        return false;
    // A command shown in two menus holds its key in both, which Qt takes for a conflict and
    // runs neither. Only a key that no other command holds runs this one.
    QSet<QAction*> holders;
    for (QWidget* w : QApplication::allWidgets())
        for (QAction* a : w->actions())
            if (a->isEnabled() && a->shortcuts().contains(shortcut->key()))
                holders.insert(a);
    // Say two actions of this command and one of another are enabled with the same key: the third
    // is not in m_actions, so the event is left to Qt. With the first two alone, the loop passes
    // and the watched action is triggered.
    for (QAction* a : std::as_const(holders))
        if (!contains(m_actions, a))
            return false;
    action->trigger();
    // True consumes the event, so the action does not also handle it as an ambiguous shortcut.
    return true;
}

void KvCommand::clearShortcut()
{
    // Clears the key whatever the scope, unlike setShortcut, which touches only widgets bound
    // under the given one.
    forEachLive(m_buttons, [](QAbstractButton* b) { b->setShortcut(QKeySequence()); });
    forEachLive(m_actions, [](QAction* a) { a->setShortcut(QKeySequence()); });
}

void KvCommand::setShortcut(int keyValue, const QString& scope)
{
    const QKeySequence keys(keyValue);
    forEachLive(m_buttons, [&](QAbstractButton* b) {
        if (inScope(b, scope))
            b->setShortcut(keys);
    });
    forEachLive(m_actions, [&](QAction* a) {
        if (inScope(a, scope))
            a->setShortcut(keys);
    });
}

bool KvCommand::execute(QWidget* target, const QString& argument)
{
    if (!m_enabled)
        return false;
    dispatch(target, m_name, argument);
    // True says that the command was enabled, not that a hook was there to run it.
    return true;
}

KvCommandController::~KvCommandController()
{
    qDeleteAll(m_commands);
    m_commands.clear();
}

KvCommand* KvCommandController::getCommand(const QString& name)
{
    auto it = m_commands.find(name);
    // An unknown name creates its command, so the result is never null and stays valid until the
    // controller is destroyed. Callers must not delete it.
    if (it == m_commands.end())
        it = m_commands.insert(name, new KvCommand(name));
    return it.value();
}

int KvCommandController::getCommands(QList<KvCommand*>& out) const
{
    // Replaces whatever the list held; the commands still belong to the controller.
    out = m_commands.values();
    return static_cast<int>(out.size());
}

bool isCommandEnabled(const char* name)
{
    // Asking about a name not used before registers it as a command, and the answer is then a new
    // command's initial state.
    return gCommandController.getCommand(QString::fromUtf8(name))->isEnable();
}

bool isCommandChecked(const char* name)
{
    return gCommandController.getCommand(QString::fromUtf8(name))->isChecked();
}

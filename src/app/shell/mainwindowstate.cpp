/*
 * Adds the docks' and toolbars' arrangement to the window placement that the base class saves and
 * restores, and leaves a window of another class with the base placement alone.
 */
#include "app/shell/mainwindowstate.h"

#include "app/shell/mainformunit.h"

#include <QJsonValue>

namespace {
const QString kState = QStringLiteral("state");
}

MainWindowState::MainWindowState(QWidget* window) : QtlWindowState(window) {}

void MainWindowState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    if (auto* window = qobject_cast<MainFormUnit*>(getWindow())) {
        m_state = QString::fromLatin1(window->saveState(0).toHex());
        json.insert(kState, m_state);
    }
}

void MainWindowState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    auto* window = qobject_cast<MainFormUnit*>(getWindow());
    const QJsonValue state = json.value(kState);
    if (!window || !state.isString())
        return;
    m_state = state.toString();
    // Qt refuses a state whose version differs from the one it was saved under, so this 0 and the
    // one in save must change together.
    window->restoreState(QByteArray::fromHex(m_state.toLatin1()), 0);
}

void MainWindowState::reset() { m_state.clear(); }

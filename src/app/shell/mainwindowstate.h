#pragma once
// The main window's entry in the layout files: the base placement plus "state", the docks'
// and toolbars' arrangement as lower-case hexadecimal text.

#include "gui/qtsupport/windowstate.h"

#include <QString>

class MainWindowState : public QtlWindowState {
    Q_OBJECT
public:
    explicit MainWindowState(QWidget* window);

    void save(QJsonObject& json) override;
    // A "state" that is missing, no string or unreadable leaves the arrangement as it is.
    void restore(const QJsonObject& json) override;
    // Forgets the last state text only.
    void reset() override;

    const QString& stateText() const { return m_state; }

private:
    QString m_state;
};

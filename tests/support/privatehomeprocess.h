#pragma once
// The environment of a program a test starts in a private home (privatehome.h).

#include "support/privatehome.h"

#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace kvtest {

// The system's environment pointed at the private home at root, with its "tmp" folder as
// TMPDIR and no leak check; without a display, no Qt platform and no X display either.
inline QProcessEnvironment privateHomeEnvironment(const std::string& root, bool withDisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : privateHomeVariables(root))
        env.insert(QString::fromStdString(name), QString::fromStdString(value));
    env.insert("TMPDIR", QString::fromStdString(root) + "/tmp");
    // Qt, Mesa and libdbus keep small blocks until the end.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    if (!withDisplay) {
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
    }
    return env;
}

} // namespace kvtest

#pragma once
// A window of another program found by its name through the X server, and keys typed into it
// as a user types them: for boxes that a program of their own shows.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace kvtest {

// The id of a window whose name matches, found while running runs; empty after 60 s.
inline QString waitForWindowNamed(const QString& pattern, QProcess& running)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && running.state() == QProcess::Running) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), pattern});
        search.waitForFinished(5000);
        const QString found = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
        if (!found.isEmpty())
            return found.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(100);
    }
    return {};
}

// The window given the keyboard, then the keys typed 150 ms apart.
inline void typeInWindow(const QString& window, const QStringList& keys)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QTest::qWait(300);
    QProcess::execute(QStringLiteral("xdotool"),
                      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + keys);
}

} // namespace kvtest

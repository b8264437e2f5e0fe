/*
 * Shows frameless windows of several sizes and checks where Utility::FitOnPrimaryScreen puts them
 * and how far it shrinks them.
 */
#include "utility.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

TEST(DnUpdateUtility, TheShownWindowIsFittedAndCentredOnThePrimaryScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int sw = screen.width(), sh = screen.height();
    // A side 300 or 400 pixels too long is cut to the screen and starts at 0. One pixel too many
    // is not cut: (sw - (sw + 1)) / 2 is -1 / 2, which integer division makes 0.
    const struct {
        const char* name;
        QSize size;
        QRect expected;
    } cases[] = {
        {"the updater's own size", {692, 612}, {(sw - 692) / 2, (sh - 612) / 2, 692, 612}},
        {"one pixel wider than the screen still centres", {sw + 1, 300}, {(sw - (sw + 1)) / 2, (sh - 300) / 2, sw + 1, 300}},
        {"taller than the screen", {500, sh + 400}, {(sw - 500) / 2, 0, 500, sh}},
        {"wider than the screen", {sw + 300, 200}, {0, (sh - 200) / 2, sw, 200}},
    };
    for (const auto& c : cases) {
        QWidget window;
        // Without a frame, frameGeometry is exactly the size that was set.
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.resize(c.size);
        window.move(37, 41);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        Utility::FitOnPrimaryScreen(&window);
        // The window system may apply the move and resize later, so the result is awaited.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() == c.expected; }, 5000))
            << c.name << ": " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    }
}

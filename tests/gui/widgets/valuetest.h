#pragma once
// Helpers of the value-widget tests: a listener that writes down what it hears, input events
// delivered straight to a widget, and grabs compared with reviewed pictures.

#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace valuetest {

// A mouse event at pos in w, with a global position that follows it.
inline void mouse(QWidget* w, QEvent::Type type, QPoint pos,
                  Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// One wheel notch (up when up is true) at pos in w.
inline void wheel(QWidget* w, bool up, QPoint pos = QPoint(5, 5))
{
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(),
                      QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Fusion and one font, so grabs do not depend on the desktop.
inline void fixLook(QWidget* w, std::unique_ptr<QStyle>& style)
{
    style.reset(QStyleFactory::create("Fusion"));
    w->setStyle(style.get());
    for (QWidget* child : w->findChildren<QWidget*>())
        child->setStyle(style.get());
    w->setPalette(style->standardPalette());
    QFont font("Liberation Sans");
    font.setPixelSize(11);
    font.setHintingPreference(QFont::PreferNoHinting);
    w->setFont(font);
}

// Compares a grab with tests/fixtures/widgets/golden/<name>.png exactly: the grabs are
// painted by Qt's raster engine, which gives the same pixels on every run.
// KV_WRITE_GOLDENS=1 writes the pictures instead (to be looked at before checking in).
inline void expectGolden(const QImage& picture, const std::string& name)
{
    const std::string path = kvtest::fixture("widgets/golden/" + name + ".png");
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (std::getenv("KV_WRITE_GOLDENS")) {
        QDir().mkpath(QString::fromStdString(kvtest::fixture("widgets/golden")));
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        return;
    }
    const QImage expected = QImage(QString::fromStdString(path)).convertToFormat(
        QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull()) << path;
    ASSERT_EQ(image.size(), expected.size()) << name;
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0) << name;
}

// A grab of w as it paints itself now, device pixel ratio 1.
inline QImage grab(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace valuetest

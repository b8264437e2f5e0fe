// The main window under the program's own style sheets, started as the program starts:
// every list with alternating rows reads on both shades of its rows.
#include "app/shell/mainformunit.h"
#include "model/anim/animation.h"
#include "programfixture.h"
#include "support/contrast.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QImage>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kvtest::contrast;

// How far the area's most distant colour stands from its commonest one (its ground).
double textContrast(const QImage& image, QRect area) { return kvtest::readContrast(image, area).ratio; }

} // namespace

// Under the program's own dark style every list of the window with alternating rows shows
// its first two rows, the plain and the alternate shade, with text that stands out on both
// (3 : 1 at least here; the look tests hold each list's texts to 4.5 : 1).
TEST(EditorRows, TheWindowsAlternatingRowsReadOnBothShades)
{
    ASSERT_FALSE(qApp->styleSheet().isEmpty()) << "the program's style sheets are not loaded";
    ASSERT_NE(kvprogram::openShellCopy("kvprogram-rows"), nullptr);
    KvAnimePack* pack = kvprogram::openedPack();
    ASSERT_NE(pack, nullptr);
    KvAnimation* run = pack->anime("run");
    ASSERT_NE(run, nullptr);
    gController.SetCurrentAnimation(run);
    QApplication::processEvents();
    std::set<std::string> read;
    for (QAbstractItemView* view : gMainFormUnit->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->alternatingRowColors() || !view->model())
            continue;
        // The first two rows on screen, one under the other: the plain and the alternate shade.
        const QModelIndex first = view->indexAt(QPoint(4, 4)).siblingAtColumn(0);
        const QModelIndex second =
            first.isValid() ? view->indexAt(QPoint(4, view->visualRect(first).bottom() + 4)).siblingAtColumn(0)
                            : QModelIndex();
        std::vector<QRect> rows;
        for (const QModelIndex& index : {first, second}) {
            const QRect r = index.isValid() ? view->visualRect(index) & view->viewport()->rect() : QRect();
            if (r.height() >= 8 && r.width() >= 16)
                rows.push_back(r);
        }
        if (rows.size() < 2)
            continue;
        const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::string name = (view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                                               : view->objectName())
                                     .toStdString();
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_GE(textContrast(image, rows[i]), 3.0) << name << " row " << i;
        read.insert(name);
    }
    std::string names;
    for (const std::string& name : read)
        names += (names.empty() ? "" : " ") + name;
    RecordProperty("lists", names);
    // The attribute panel and the curve editor's list show rows once an animation is open.
    EXPECT_TRUE(read.count("propertyEditorView")) << names;
    EXPECT_TRUE(read.count("treeWidgetAttr")) << names;
}

namespace {

// The rows of light (text-coloured) pixels inside area, top to bottom, as their widths.
std::vector<int> lightRowWidths(const QImage& image, QRect area)
{
    std::vector<int> widths;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int n = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) > 150;
        if (n > 0)
            widths.push_back(n);
    }
    return widths;
}

} // namespace

// A number box under the dark style shows its two step buttons with their arrows in the text
// colour: an upward triangle in the top half (its rows widen downwards) and a downward one
// in the bottom half. Without rules of their own the bordered box drew both buttons blank.
TEST(EditorRows, ANumberBoxShowsItsTwoStepArrows)
{
    QSpinBox box(gMainFormUnit);
    box.setWindowFlags(Qt::Window);
    box.setRange(0, 99);
    box.setValue(2);
    box.resize(120, 24);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage drawn = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect buttons(drawn.width() - 16, 0, 16, drawn.height());
    const std::vector<int> up = lightRowWidths(drawn, buttons.adjusted(0, 0, 0, -drawn.height() / 2));
    const std::vector<int> down = lightRowWidths(drawn, buttons.adjusted(0, drawn.height() / 2, 0, 0));
    ASSERT_GE(up.size(), 2u) << "no up arrow";
    ASSERT_GE(down.size(), 2u) << "no down arrow";
    EXPECT_LT(up.front(), up.back());
    EXPECT_GT(down.front(), down.back());
}

// Under the dark style a check box's and a radio button's indicator, ticked or not, stands
// out from the ground around it (3 : 1 at least), and a ticked one shows its mark in the
// middle in a light colour while an unticked one leaves the middle dark.
TEST(EditorRows, CheckBoxAndRadioIndicatorsReadOnTheDarkGround)
{
    QWidget window(gMainFormUnit, Qt::Window);
    window.resize(200, 120);
    auto* unticked = new QCheckBox(QStringLiteral("Off"), &window);
    auto* ticked = new QCheckBox(QStringLiteral("On"), &window);
    auto* plain = new QRadioButton(QStringLiteral("Off"), &window);
    auto* chosen = new QRadioButton(QStringLiteral("On"), &window);
    ticked->setChecked(true);
    plain->setAutoExclusive(false);
    chosen->setChecked(true);
    int y = 4;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{unticked, ticked, plain, chosen}) {
        b->move(4, y);
        b->adjustSize();
        y += 28;
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{unticked, ticked, plain, chosen}) {
        SCOPED_TRACE(std::string(b->metaObject()->className()) + " " + b->text().toStdString());
        const QImage drawn = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = drawn.pixel(drawn.width() - 1, 0);
        // The indicator lies at the left, level with the middle of the text.
        const int mid = drawn.height() / 2;
        const QRect indicator(0, mid - 8, 18, 16);
        double rim = 0;
        int light = 0;
        for (int yy = indicator.top(); yy <= indicator.bottom(); ++yy)
            for (int xx = indicator.left(); xx <= indicator.right(); ++xx) {
                if (!drawn.rect().contains(xx, yy))
                    continue;
                rim = std::max(rim, contrast(drawn.pixel(xx, yy), ground));
            }
        ASSERT_GE(rim, 3.0);
        // The middle: the 5 x 5 pixels around the indicator's centre (found as the centre of
        // the pixels that differ from the ground there).
        int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
        for (int yy = std::max(0, indicator.top()); yy <= std::min(drawn.height() - 1, indicator.bottom()); ++yy)
            for (int xx = 0; xx <= indicator.right(); ++xx)
                if (drawn.pixel(xx, yy) != ground) {
                    x0 = std::min(x0, xx), x1 = std::max(x1, xx);
                    y0 = std::min(y0, yy), y1 = std::max(y1, yy);
                }
        ASSERT_GE(x1, x0);
        const QPoint centre((x0 + x1) / 2, (y0 + y1) / 2);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                light += qGray(drawn.pixel(centre + QPoint(dx, dy))) > 150;
        if (b->isChecked())
            EXPECT_GE(light, 5) << "no mark in the middle";
        else
            EXPECT_EQ(light, 0) << "an unticked indicator shows a mark";
    }
}

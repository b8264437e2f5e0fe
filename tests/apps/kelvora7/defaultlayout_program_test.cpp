// The first start's layout, with no saved one, on the window the window manager maximised:
// each pane gets at least what its panel needs, and the ones that show values room for them.
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "views/attributes/attributewidget.h"

#include "app/shell/shellcallpoints.h"
#include "programfixture.h"
#include "windowstack.h"

#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

QDockWidget* dock(MainFormUnit::Dock which) { return gMainFormUnit->dock(which); }

std::string sizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

bool laidOutAtItsScreenSize()
{
    return gMainFormUnit->isMaximized() && gMainFormUnit->size() == kvprogram::serverClient(gMainFormUnit).size();
}

const MainFormUnit::Dock kShownAtStart[] = {
    MainFormUnit::ProjectTree, MainFormUnit::CellList, MainFormUnit::InstanceList,
    MainFormUnit::CellMap,     MainFormUnit::TimeLine, MainFormUnit::CurveEditor,
    MainFormUnit::Attribute,   MainFormUnit::LayoutCanvas, MainFormUnit::LayoutInfo,
};

// The controls of the curve editor's first row that show a text, each as wide as its text
// asks and inside the pane.
std::string curveRowCut()
{
    QWidget* panel = dock(MainFormUnit::CurveEditor)->widget();
    std::string cut;
    for (const char* name : {"Label1", "Label2", "PopupBox1", "Label3", "PopupBox2", "CheckBox1", "Label4"}) {
        auto* w = panel->findChild<QWidget*>(QLatin1String(name));
        if (!w) {
            cut += std::string(name) + " missing\n";
            continue;
        }
        const QRect at(w->mapTo(panel, QPoint(0, 0)), w->size());
        if (w->width() < w->sizeHint().width() || !panel->rect().contains(at))
            cut += std::string(name) + " " + std::to_string(w->width()) + " of " +
                   std::to_string(w->sizeHint().width()) + " at " + std::to_string(at.x()) + " in " +
                   std::to_string(panel->width()) + "\n";
    }
    return cut;
}

} // namespace

// The docks are laid out at the size the window manager gave the maximised window, not the
// size it had before, and fill it.
TEST(DefaultLayout, TheMaximisedWindowIsLaidOutAtItsSizeOnTheScreen)
{
    ASSERT_TRUE(gMainFormUnit->noSavedLayout());
    EXPECT_TRUE(QTest::qWaitFor(laidOutAtItsScreenSize, 5000))
        << sizeText(gMainFormUnit->size()) << " on a window of " << sizeText(kvprogram::serverClient(gMainFormUnit).size());
    const QRect attribute = dock(MainFormUnit::Attribute)->geometry();
    EXPECT_GE(attribute.right(), gMainFormUnit->width() - 8) << attribute.right();
}

// Every pane, the ones behind a tab too, has at least its panel's minimum; the project tree
// shows as much as the cell list under it, and the canvas keeps most of the window.
TEST(DefaultLayout, EveryPaneHasItsPanelsMinimumAndTheCanvasMostOfTheWindow)
{
    ASSERT_TRUE(QTest::qWaitFor(laidOutAtItsScreenSize, 5000));
    for (MainFormUnit::Dock which : kShownAtStart) {
        QDockWidget* d = dock(which);
        ASSERT_FALSE(d->isHidden()) << MainFormUnit::dockObjectName(which);
        const QSize least = d->minimumSizeHint();
        EXPECT_TRUE(d->width() >= least.width() && d->height() >= least.height())
            << MainFormUnit::dockObjectName(which) << " " << sizeText(d->size()) << " under " << sizeText(least);
    }
    const int project = dock(MainFormUnit::ProjectTree)->height();
    const int cells = dock(MainFormUnit::CellList)->height();
    EXPECT_GE(project * 3, (project + cells)) << project << " over " << cells;
    const QSize canvas = dock(MainFormUnit::LayoutCanvas)->size();
    EXPECT_GE(canvas.width() * 2, gMainFormUnit->width()) << sizeText(canvas);
    EXPECT_GE(canvas.height() * 3, dock(MainFormUnit::Attribute)->height()) << sizeText(canvas);
}

// With a part picked, its values show whole in the attribute panel, and the curve editor's
// first row fits its pane, behind the time line's tab and in front.
TEST(DefaultLayout, APickedPartsValuesShowWholeAndTheCurveEditorsRowFits)
{
    ASSERT_TRUE(QTest::qWaitFor(laidOutAtItsScreenSize, 5000));
    const std::string folder = "kvprogram-layout-" + std::to_string(QCoreApplication::applicationPid());
    KvProject* project = kvprogram::openFixtureCopy("surface", folder.c_str());
    ASSERT_NE(project, nullptr);
    KvAnimation* animation = project->currentAnimation();
    ASSERT_NE(animation, nullptr);
    KvPart* part = animation->pack()->model()->findPart("arm");
    ASSERT_NE(part, nullptr);
    gController.SetCurrentPart(part, -1, true);
    QTreeWidget* tree = AttributeFloating->attributeBrowser()->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItemCount() > 0; }, 5000));
    QApplication::processEvents();
    int value = -1;
    for (int c = 0; c < tree->columnCount(); ++c)
        if (tree->headerItem()->text(c) == QLatin1String("Value"))
            value = c;
    ASSERT_GE(value, 0);
    QHeaderView* header = tree->header();
    const int right = header->sectionViewportPosition(value) + header->sectionSize(value);
    EXPECT_LE(right, tree->viewport()->width()) << "the Value column ends at " << right;

    EXPECT_EQ(curveRowCut(), "") << "behind its tab";
    dock(MainFormUnit::CurveEditor)->raise();
    EXPECT_TRUE(QTest::qWaitFor([] { return curveRowCut().empty(); }, 2000)) << curveRowCut();
    dock(MainFormUnit::TimeLine)->raise();
    QApplication::processEvents();
    gController.SetCurrentProject(nullptr, false);
    std::filesystem::remove_all(QDir::tempPath().toStdString() + "/" + folder);
}

// The part tree, hidden at the start, shown from its menu takes its width beside the canvas:
// the canvas keeps its height and the larger part of its width, the time line its size.
TEST(DefaultLayout, ThePartTreeShownLaterTakesWidthBesideTheCanvasNotItsHeight)
{
    ASSERT_TRUE(QTest::qWaitFor(laidOutAtItsScreenSize, 5000));
    QDockWidget* parts = dock(MainFormUnit::PartTree);
    ASSERT_TRUE(parts->isHidden());
    const QSize canvas = dock(MainFormUnit::LayoutCanvas)->size();
    const QSize timeLine = dock(MainFormUnit::TimeLine)->size();
    kvshell::executeCommand(QStringLiteral("ShowPartTree"), gMainFormUnit, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts->isVisible(); }, 5000));
    QTest::qWait(200);
    const QSize now = dock(MainFormUnit::LayoutCanvas)->size();
    EXPECT_EQ(now.height(), canvas.height()) << sizeText(now) << " was " << sizeText(canvas);
    EXPECT_GE(now.width() * 5, gMainFormUnit->width() * 2) << sizeText(now);
    EXPECT_EQ(dock(MainFormUnit::TimeLine)->size(), timeLine) << sizeText(dock(MainFormUnit::TimeLine)->size());
    const QSize least = parts->minimumSizeHint();
    EXPECT_TRUE(parts->width() >= least.width() && parts->height() >= least.height()) << sizeText(parts->size());
    parts->hide();
}

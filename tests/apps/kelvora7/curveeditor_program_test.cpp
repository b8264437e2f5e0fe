// The curve editor in the editor's own dock: placed there by the main window, shown when its
// dock comes to the front, listening to the global and its own key bindings, and its redraw
// timer following playback.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "gui/widgets/busyindicator.h"
#include "model/project/project.h"
#include "gui/commands/keybindcontroller.h"
#include "playback/playbackhost.h"
#include "views/timeline/curveeditergadget.h"

#include "programfixture.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFontMetrics>
#include <QTest>
#include <QSplitter>
#include <QTreeWidget>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

TEST(EditorAsMain, TheCurveEditorDockHoldsThePanelWithItsKeyScopes)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::CurveEditor);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->objectName(), QStringLiteral("obj_dock4_2"));
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dock->widget(), panel);

    dock->raise();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->hasDrawingResources());
    EXPECT_GE(panel->width(), CurveEditerGadget::kMinWidth);
    EXPECT_GE(panel->height(), CurveEditerGadget::kMinHeight);

    EXPECT_EQ(panel->property("kvkeybindtarget").toStringList(),
              (QStringList{QString(), QStringLiteral("CurveEditor")}));
    // The key binder asks the panel before running a key's command.
    KvKeyBindController::KvKeyBindAdjustAliasEvent alias(QStringLiteral("Delete"), QString());
    QApplication::sendEvent(panel, &alias);
    EXPECT_EQ(alias.command, QStringLiteral("CeDeleteKeyframe"));

    // Playback stops the panel's redraw timer while it runs and starts it again after.
    KvPlaybackHost().RedrawTimerEnableFlag(false);
    EXPECT_FALSE(panel->isRedrawTimerActive());
    KvPlaybackHost().RedrawTimerEnableFlag(true);
    EXPECT_TRUE(panel->isRedrawTimerActive());

    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    QApplication::processEvents();
}

TEST(EditorAsMain, AnOpenedProjectFillsTheCurveEditorsTreeAndAClosedOneEmptiesIt)
{
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    ASSERT_NE(panel, nullptr);
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-curveeditor";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    QApplication::processEvents();
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);

    EXPECT_TRUE(panel->splitter()->isEnabled());
    EXPECT_EQ(panel->leftInterpolationBox()->count(),
              static_cast<int>(project->settings().availableInterpolationTypeSet.size()));
    QTreeWidget* tree = panel->attributeTree();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // Every attribute row has its curve pen, one pixel wide and opaque; group rows hold -1.
    int rows = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const int kind = (*it)->data(0, Qt::UserRole).toInt();
        if (kind < 0) {
            EXPECT_GT((*it)->childCount(), 1);
            EXPECT_FALSE((*it)->flags() & Qt::ItemIsSelectable);
            continue;
        }
        ++rows;
        const QPen* pen = panel->attrPen(kind);
        ASSERT_NE(pen, nullptr) << kind;
        EXPECT_EQ(pen->width(), 1);
        EXPECT_EQ(pen->color().alpha(), 255);
        EXPECT_EQ((*it)->checkState(1), Qt::Unchecked);
    }
    EXPECT_GT(rows, 0);

    kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QString());
    QApplication::processEvents();
    ASSERT_EQ(gController.getProject(), nullptr);
    EXPECT_FALSE(panel->splitter()->isEnabled());
    EXPECT_EQ(panel->leftInterpolationBox()->count(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

// The two interpolation boxes are filled when a project opens, after their first show: each
// is wide enough for its longest name ("EaseExponentialInOut") beside its arrow.
TEST(EditorAsMain, TheCurveEditorsInterpolationBoxesShowTheirLongestNameWhole)
{
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = nullptr;
    for (QWidget* w = panel->parentWidget(); w && !dock; w = w->parentWidget())
        dock = qobject_cast<QDockWidget*>(w);
    ASSERT_NE(dock, nullptr);
    const bool wasVisible = dock->isVisible();
    const bool wasFloating = dock->isFloating();
    // Shown before the project opens, as at start, and with the room of a wide dock.
    dock->setFloating(true);
    dock->show();
    dock->resize(1400, 400);
    QApplication::processEvents();
    ASSERT_NE(kvprogram::openShellCopy("kvprogram-curveboxes"), nullptr);
    for (KvComboBox* box : {panel->leftInterpolationBox(), panel->rightInterpolationBox()}) {
        ASSERT_GT(box->count(), 0);
        int longest = 0;
        QString name;
        for (int i = 0; i < box->count(); ++i)
            if (const int w = box->fontMetrics().horizontalAdvance(box->itemText(i)); w > longest) {
                longest = w;
                name = box->itemText(i);
            }
        // The arrow and the frame take the rest of the box.
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->width() >= longest + 20; }, 2000))
            << box->objectName().toStdString() << ": " << box->width() << " px for \"" << name.toStdString()
            << "\" of " << longest << " px";
    }
    dock->setFloating(wasFloating);
    dock->setVisible(wasVisible);
}

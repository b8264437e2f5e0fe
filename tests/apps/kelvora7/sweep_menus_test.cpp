// The surface sweep: the context menus of the time line, the part tree, the bookmark bar and the canvas.
#include "sweep.h"

namespace kvsweep {

// The time line raised in its pane, with the row of the part shown: rows folded by what the
// sweep took before are opened again.
TKVItem* timeLineRow(KvPart* part)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::TimeLine);
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    if (!dock || !panel || !part)
        return nullptr;
    if (!dock->isVisible())
        kvshell::executeCommand(QStringLiteral("ShowFrameControl"), gMainFormUnit, QString());
    dock->raise();
    if (!QTest::qWaitFor([&] { return panel->treeWidget()->isVisible(); }, 10000))
        return nullptr;
    TKVItem* row = panel->ItemFromPart(part);
    if (!row)
        return nullptr;
    bool folded = false;
    for (TKVItem* p = row->parent; p; p = p->parent)
        if (p->childrenFolded) {
            KvTimelineSetChildrenFolded(*p, false);
            folded = true;
        }
    if (folded)
        panel->UpdateContent(false, true, true);
    QApplication::processEvents();
    return panel->ItemFromPart(part);
}

// The first point of the row's title in the time line's tree, or of the row at the frame in
// its chart; (-1, -1) when it does not show.
QPoint onTimeLine(TKVItem* row, bool chart, int frame)
{
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    QWidget* view = chart ? panel->chartWidget() : panel->treeWidget();
    const int step = chart ? TKVItem::ChartChipWidth / 2 : 3;
    for (int y = 1; y < view->height(); y += 2)
        for (int x = 1; x < view->width(); x += step) {
            TKVItemFromPointResult hit;
            if (chart ? panel->ItemFromChartPoint(QPoint(x, y), hit, false) && hit.item == row &&
                            hit.attribute == -1 && hit.frame == frame
                      : panel->ItemFromTreePoint(QPoint(x, y), hit, false) && hit.item == row && hit.onTitle &&
                            hit.attribute == -1)
                return QPoint(x, y);
        }
    return {-1, -1};
}

// The context menus of the time line's tree on the part's row, of its chart on that row at
// the current frame and of its frame ruler, then of the part tree pane on the part's row,
// each entry the sweep may take clicked in its turn. Before each the part is picked again
// and its row shown, as entries select, fold and pick rows.
void sweepTimeLineMenus(Surface& surface, const char* name)
{
    KvProject* project = gController.getProject();
    ASSERT_NE(project->currentAnimation()->pack()->model()->findPart(name), nullptr);
    const int frame = gController.getTime_();
    struct Place {
        const char* where;
        int view;  // 0 the tree, 1 the chart, 2 the ruler, 3 the part tree pane
    };
    const Place places[] = {{"time line tree menu", 0}, {"time line chart menu", 1},
                            {"time line ruler menu", 2}, {"part tree menu", 3}};
    for (const Place& place : places) {
        auto widget = std::make_shared<QPointer<QWidget>>();
        auto at = std::make_shared<QPoint>();
        auto restore = [frame, place, widget, at, name] {
            // Found again by its name: a cut undone brings the part back anew.
            KvProject* project = gController.getProject();
            KvPart* part = project->currentAnimation()->pack()->model()->findPart(name);
            if (!part || (project->currentPart() != part && !pickPart(name)))
                return false;
            if (place.view == 3) {
                PartTreeWidget* panel = PartTreeWidget::m_pForm;
                if (!QTest::qWaitFor([&] { return panel->findItem(part) != nullptr; }, 10000))
                    return false;
                PartTreeItem* row = panel->findItem(part);
                for (QTreeWidgetItem* p = row->parent(); p; p = p->parent())
                    p->setExpanded(true);
                panel->treeWidget()->scrollToItem(row);
                row->updateRect();
                *widget = panel->treeWidget()->viewport();
                *at = row->getText()->calcRect().center();
                return true;
            }
            TKVItem* row = timeLineRow(part);
            if (!row)
                return false;
            const QPoint point = onTimeLine(row, place.view != 0, frame);
            if (point.x() < 0)
                return false;
            *widget = place.view == 0   ? FrameControlFloating->treeWidget()
                      : place.view == 1 ? FrameControlFloating->chartWidget()
                                        : FrameControlFloating->rulerWidget();
            *at = place.view == 2 ? QPoint(point.x(), (*widget)->height() / 2) : point;
            return true;
        };
        auto opener = [widget, at, place] {
            QWidget* w = widget->data();
            if (!w)
                return;
            // The time line shows its menu as the right button goes down; the pane asks for
            // its menu once the button is up.
            QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, *at);
            QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, *at);
            if (place.view == 3) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, *at, w->mapToGlobal(*at));
                QApplication::sendEvent(w, &event);
            }
        };
        surface.sweepPopup(place.where, opener, restore);
        if (::testing::Test::HasFatalFailure())
            return;
        if (gController.getTime_() != frame) {
            ADD_FAILURE() << place.where << " moved the current frame to " << gController.getTime_();
            gController.SetCurrentTime(frame);
        }
    }
    if (project->currentPart() != project->currentAnimation()->pack()->model()->findPart(name)) {
        ASSERT_TRUE(pickPart(name));
    }
}

// The bookmark bar's button that adds a folder, and a bookmark's context menu on the bar, on a
// cell bookmark added for it by the cell list's menu and taken back by undo after: the menu
// looked at, its entries that open a window (editing the bookmark, adding a folder) clicked
// and what they open closed.
void sweepBookmarkBar(Surface& surface)
{
    QPointer<KvBookmarkBar> bar = gMainFormUnit->bookmarkBar();
    ASSERT_TRUE(bar && bar->isVisible()) << "the bookmark bar does not show";
    // The folder button stands last, after the bookmarks.
    QPointer<QPushButton> addFolder;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (b->isVisible() && (!addFolder || b->geometry().x() > addFolder->geometry().x()))
            addFolder = b;
    ASSERT_NE(addFolder, nullptr) << "the bookmark bar has no folder button";
    EXPECT_FALSE(surface.run("bookmark bar > folder button", true, [&] {
        QTest::mouseClick(addFolder, Qt::LeftButton, Qt::NoModifier, addFolder->rect().center());
    }).empty()) << "the bookmark bar's folder button opened nothing";

    QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_TRUE(list && list->count() > 0);
    const QList<QPushButton*> before = bar->findChildren<QPushButton*>();
    const size_t steps = undoDepth();
    EXPECT_FALSE(surface.rowMenu(list, list->model()->index(0, 0), "cell list row 1 menu",
                                 QStringLiteral("AddCellBookmarkFromCurrent")).empty());
    QPointer<QPushButton> bookmark;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QPushButton* b : bar->findChildren<QPushButton*>())
            if (!before.contains(b) && b->isVisible())
                bookmark = b;
        return bookmark != nullptr;
    }, 10000)) << "no bookmark on the bar";
    surface.rebase();
    surface.sweepPopup(
        "bookmark bar menu",
        [&] { rightClick(bookmark, bookmark->rect().center()); },
        [&] { return bookmark && bookmark->isVisible(); });
    for (int i = 0; i < 20 && undoDepth() > steps; ++i)
        kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bookmark || !bookmark->isVisible(); }, 10000))
        << "undo left the bookmark on the bar";
    surface.rebase();
}

// The menu bar's entry of the command, found down its menus; null when there is none.
QAction* menuBarEntry(const QList<QAction*>& actions, const QString& command)
{
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (QAction* found = menuBarEntry(sub->actions(), command))
                return found;
        } else if (commandOf(a) == command) {
            return a;
        }
    }
    return nullptr;
}

// The canvas's context menus as a right click on the canvas opens them, each looked at and
// closed: the main one, whose part entries show the keys the Edit menu's entries show for the
// same edits; then, with the weight editor open on the setup animation and the mesh part, the
// menu of numeric input and, in brush mode, that of brush painting. The editor is put back in
// numeric input and closed, and the part and animation picked before are picked again.
void sweepCanvasMenus(Surface& surface)
{
    KvProject* project = gController.getProject();
    KvAnimation* before = project->currentAnimation();
    const std::string part = project->currentPart() ? project->currentPart()->name() : std::string();
    ASSERT_TRUE(clickDockTab(gMainFormUnit->dock(MainFormUnit::LayoutCanvas))) << "the canvas does not show";
    LayoutGadget* canvas = gMainFormUnit->dock(MainFormUnit::LayoutCanvas)->findChild<LayoutGadget*>();
    ASSERT_TRUE(canvas && canvas->view()) << "the canvas pane holds no canvas";
    QPointer<QWidget> view = canvas->view();
    auto open = [&](const char* where) {
        const QPoint at = view->rect().center();
        const auto entries = surface.popupMenu(where, {}, [view, at] {
            if (view)
                rightClick(view, at);
        });
        EXPECT_FALSE(entries.empty()) << where << ": no menu or no entry";
    };
    open("canvas menu");
    for (const auto& [command, edit] : {std::pair{"CutPart", "Cut"}, std::pair{"CopyPart", "Copy"}, std::pair{"PastePart", "Paste"}}) {
        QAction* bar = menuBarEntry(gMainFormUnit->menuBar()->actions(), QLatin1String(edit));
        ASSERT_NE(bar, nullptr) << "the menu bar has no entry of " << edit;
        const std::string entry = "canvas menu > " + qtliblayer::qtlStringResource::getCommandString(command).toStdString();
        const auto shown = surface.sweep().entryKeys.find(entry);
        ASSERT_NE(shown, surface.sweep().entryKeys.end()) << entry << ": not shown";
        EXPECT_FALSE(bar->shortcut().isEmpty()) << edit;
        EXPECT_EQ(shown->second, bar->shortcut()) << entry << " shows " << shown->second.toString().toStdString()
                                                  << ", the menu bar's " << edit << " " << bar->shortcut().toString().toStdString();
    }

    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    ASSERT_TRUE(pickPart("skin"));
    WeightEditor weights{toggle, nullptr};
    ASSERT_TRUE(weights.setOpen(true)) << "the manual weight switch opened no editor";
    EXPECT_TRUE(weights.pickMode("ButtonModeDirect", "GroupBoxModeDirect"));
    open("canvas direct weight menu");
    EXPECT_TRUE(weights.pickMode("ButtonModeBrush", "GroupBoxModeBrush"));
    open("canvas brush weight menu");
    EXPECT_TRUE(weights.pickMode("ButtonModeDirect", "GroupBoxModeDirect"));
    EXPECT_TRUE(weights.setOpen(false));
    ASSERT_TRUE(pickRow(QStringLiteral("KvAnimation"), before));
    if (!part.empty() && project->currentPart() != before->pack()->model()->findPart(part)) {
        EXPECT_TRUE(pickPart(part.c_str()));
    }
    surface.rebase();
}

} // namespace kvsweep

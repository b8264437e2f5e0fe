// The time line in the editor's own dock: its key scope takes Num 8 as the nudge of the
// selected parts, its commands reach the panel, the play button plays and shows the stop
// face, and the scale nudge that keeps the ratio reads the evaluated scale.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/commands/undoplaybackcommands.h"
#include "gui/commands/commandhost.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "edit/undo/undobuffermanager.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "views/timeline/framecontrolfloating.h"
#include "gui/widgets/editnote.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/templates/tmplate.h"
#include "edit/templates/tmplatecontainer.h"
#include "edit/controllers/framecontrolselection.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/mime/mimetype.h"
#include "views/templates/tmplatecontainerview.h"
#include "views/templates/tmplatelistwidget.h"
#include "views/cellmap/celllistwidget.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "listdrag.h"
#include "timelinerows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QDockWidget>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dragtest.h"
#include "xinput.h"
#include "xpace.h"

#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

KvAnimation* openedRun()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-timeline";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    if (!project || !project->animePacks().count("hero.kvae"))
        return nullptr;
    auto* pack = dynamic_cast<KvAnimePack*>(project->animePacks().at("hero.kvae"));
    KvAnimation* run = pack ? pack->anime("run") : nullptr;
    if (run)
        gController.SetCurrentAnimation(run);
    QApplication::processEvents();
    return run;
}

float& keyValue(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int frame)
{
    KvPartAnime* anime = animation->createPartAnime(part, -1);
    KvKeyframe* key = anime->keyframes(kind) ? anime->keyframes(kind)->equalKey(frame) : nullptr;
    if (!key)
        key = anime->addKeyframeNonUndo(kind, frame, nullptr);
    return static_cast<KvTAttrValue<float>*>(key->value)->value;
}

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

} // namespace

TEST(EditorAsMainTimeLine, NumEightOnTheFocusedTimeLineRaisesEverySelectedPartAndOneUndoLowersThem)
{
    KvAnimation* animation = openedRun();
    ASSERT_NE(animation, nullptr);
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    ASSERT_NE(panel, nullptr);
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    KvModel* model = animation->pack()->model();
    KvPart* body = model->findPart("body");
    KvPart* arm = model->findPart("arm");
    ASSERT_TRUE(body && arm);
    keyValue(animation, body, KvAttributeKind::POSY, 2) = 4;
    keyValue(animation, arm, KvAttributeKind::POSY, 2) = -1;
    panel->UpdateContent(true, true, false);
    ASSERT_TRUE(panel->ItemFromPart(body) && panel->ItemFromPart(arm));
    panel->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel->window()));

    // A press on the chart focuses the time line and makes frame 2 current.
    int top = 0;
    for (TKVItem* row : panel->visibleRows()) {
        if (row->Part == body)
            break;
        top += row->CalcTreeTotalHeight();
    }
    const QPoint at(2 * TKVItem::ChartChipWidth + 2, top + 5);
    QTest::mouseClick(panel->chartWidget(), Qt::LeftButton, {}, at);
    EXPECT_EQ(gController.getTime_(), 2);
    panel->ItemFromPart(arm)->selected = true;
    KvUndoBuffer* undo = KvUndoBufferManager::getBuffer(animation->pack());
    ASSERT_NE(undo, nullptr);
    const size_t steps = undo->undoStack().size();

    QTest::keyClick(panel->window()->windowHandle(), Qt::Key_8, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(keyValue(animation, body, KvAttributeKind::POSY, 2), 5);
    EXPECT_FLOAT_EQ(keyValue(animation, arm, KvAttributeKind::POSY, 2), 0);
    EXPECT_EQ(undo->undoStack().size(), steps + 1);
    ASSERT_TRUE(run("Undo"));
    EXPECT_FLOAT_EQ(keyValue(animation, body, KvAttributeKind::POSY, 2), 4);
    EXPECT_FLOAT_EQ(keyValue(animation, arm, KvAttributeKind::POSY, 2), -1);

    ASSERT_TRUE(run("FcSetFPS30"));
    EXPECT_EQ(animation->settings.fps, 30);
    ASSERT_TRUE(run("FcSetFPS10"));
    EXPECT_EQ(animation->settings.fps, 10);
}

TEST(EditorAsMainTimeLine, TheFormLabelsShowEnglishTextsAndTheButtonsNone)
{
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    ASSERT_NE(panel, nullptr);
    const std::pair<const char*, const char*> labels[] = {
        {"Text_PartsCount", "Parts :"}, {"Text_PartsCount_2", "Frame :"}, {"Text_PartsCount_4", "Start/End :"},
        {"Text_PartsCount_3", "/"},     {"Text_PartsCount_6", "FPS"}};
    for (const auto& [name, text] : labels) {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
}

TEST(EditorAsMainTimeLine, ThePlayButtonPlaysAndShowsTheStopFace)
{
    KvAnimation* animation = openedRun();
    ASSERT_NE(animation, nullptr);
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    EXPECT_TRUE(panel->isEnabled()) << "an animation shown enables the panel";
    auto* button = panel->findChild<QPushButton*>(QStringLiteral("btn_playstop"));
    ASSERT_NE(button, nullptr);
    KvAnimeController* player = gAnimeController.load();
    ASSERT_NE(player, nullptr);
    player->stop();
    panel->updatePlayButtonType();
    EXPECT_EQ(panel->playButtonState(), 1);
    const QImage stop = QIcon(QStringLiteral(":/fmcUI/stop")).pixmap(16).toImage();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(panel->playButtonState(), 2);
    EXPECT_EQ(button->icon().pixmap(16).toImage(), stop);
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(panel->playButtonState(), 1);
}

TEST(EditorAsMainTimeLine, TheRatioKeepingScaleNudgeFollowsTheEvaluatedScale)
{
    KvAnimation* animation = openedRun();
    ASSERT_NE(animation, nullptr);
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    KvPart* body = animation->pack()->model()->findPart("body");
    ASSERT_NE(body, nullptr);
    gController.SetCurrentTime(0);
    struct Case {
        float sx, sy;
        float x, y; // after the nudge
    };
    const Case cases[] = {{2, 1, 2.01f, 1.005f}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    for (const Case& t : cases) {
        keyValue(animation, body, KvAttributeKind::SCLX, 0) = t.sx;
        keyValue(animation, body, KvAttributeKind::SCLY, 0) = t.sy;
        panel->UpdateContent(true, true, false);
        for (TKVItem* row : panel->visibleRows())
            row->selected = row->Part == body;
        panel->setActiveItem(panel->ItemFromPart(body), -1);
        KvAnimeController* player = gAnimeController.load();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->anime(), animation);
        player->rebuild();
        player->setFrame(0);
        player->animeState()->update();
        panel->AddAttrScaleKeepRatio(0.01f);
        EXPECT_NEAR(keyValue(animation, body, KvAttributeKind::SCLX, 0), t.x, 1e-5f) << t.sx << "," << t.sy;
        EXPECT_NEAR(keyValue(animation, body, KvAttributeKind::SCLY, 0), t.y, 1e-5f) << t.sx << "," << t.sy;
    }
}

TEST(EditorAsMainTimeLine, TheRulersLabelAndTheLastPressedAreaReachTheCommandsAndPlaybackSyncsTheChart)
{
    KvAnimation* animation = openedRun();
    ASSERT_NE(animation, nullptr);
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    auto* label = new KvLabel{"jump", 1};
    animation->labels.push_back(label);
    QWidget* ruler = panel->rulerWidget();
    const QPoint at(TKVItem::ChartChipWidth + TKVItem::ChartChipWidth / 2, 25);
    QTest::mouseClick(ruler, Qt::LeftButton, {}, at);
    EXPECT_EQ(KvGetUndoPlaybackViews().timeLineCurrentLabel(), label);
    QApplication::processEvents();
    EXPECT_EQ(KvGetCommandHost().activeDock().timeLinePress, KvTimeLinePress::slider);
    QTest::mouseClick(panel->chartWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(KvGetCommandHost().activeDock().timeLinePress, KvTimeLinePress::chart);

    // Playing starts the chart's sync timer and stopping ends it.
    KvAnimeController* player = gAnimeController.load();
    ASSERT_NE(player, nullptr);
    player->play();
    QApplication::processEvents();
    EXPECT_TRUE(panel->syncTimerActive());
    player->stop();
    QApplication::processEvents();
    EXPECT_FALSE(panel->syncTimerActive());
}

namespace {

// The first point of the row's title in the tree view.
QPoint treeTitle(TFrameControlFloatingWidget* panel, TKVItem* row)
{
    QWidget* tree = panel->treeWidget();
    for (int y = 0; y < tree->height(); ++y)
        for (int x = 0; x < tree->width(); x += 2) {
            TKVItemFromPointResult hit;
            if (panel->ItemFromTreePoint(QPoint(x, y), hit, false) && hit.item == row && hit.onTitle &&
                hit.attribute == -1)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

// The time line of the opened project in its raised dock; null when the project did not open.
TFrameControlFloatingWidget* shownTimeLine()
{
    if (!openedRun())
        return nullptr;
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    QApplication::processEvents();
    return FrameControlFloating;
}

} // namespace

TEST(EditorAsMainTimeLine, TreeClicksSelectRangesTheControllerReadsAndControlOnTheOnlyRowLeavesNoneCurrent)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    QWidget* tree = panel->findChild<QWidget*>(QStringLiteral("Tree"));
    ASSERT_EQ(tree, panel->treeWidget());
    const std::vector<TKVItem*> rows = panel->visibleRows();
    ASSERT_GE(rows.size(), 3u);
    // The farthest row the dock shows.
    TKVItem* first = rows[1];
    size_t lastIndex = 1;
    for (size_t i = 2; i < rows.size(); ++i)
        if (treeTitle(panel, rows[i]).x() >= 0)
            lastIndex = i;
    ASSERT_GE(lastIndex, 2u);
    TKVItem* last = rows[lastIndex];
    const QPoint at = treeTitle(panel, first), to = treeTitle(panel, last);
    ASSERT_GE(at.x(), 0);

    QTest::mouseClick(tree, Qt::LeftButton, {}, at);
    EXPECT_EQ(gController.getProject()->currentPart(), first->Part);
    QTest::mouseClick(tree, Qt::LeftButton, Qt::ShiftModifier, to);
    std::list<KvPart*> expected;
    for (size_t i = 1; i <= lastIndex; ++i)
        expected.push_back(rows[i]->Part);
    EXPECT_EQ(gController.GetPartsSelectionInTree(), expected);

    QTest::mouseClick(tree, Qt::LeftButton, {}, at);
    QTest::mouseClick(tree, Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(panel->ActiveItem(), nullptr);
    EXPECT_EQ(gController.getProject()->currentPart(), nullptr);
    EXPECT_TRUE(gController.GetPartsSelectionInTree().empty());
}

TEST(EditorAsMainTimeLine, HoldingSpaceTurnsALeftPressOnTheTreeIntoAPan)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    QWidget* tree = panel->treeWidget();
    // Rows may be laid out again while Space is down; the part stays.
    KvPart* part = panel->visibleRows().at(1)->Part;
    const QPoint at = treeTitle(panel, panel->ItemFromPart(part));
    ASSERT_GE(at.x(), 0);
    QTest::mouseClick(tree, Qt::LeftButton, {}, treeTitle(panel, panel->visibleRows().at(0)));

    QTest::keyPress(panel, Qt::Key_Space);
    QTest::mousePress(tree, Qt::LeftButton, {}, at);
    EXPECT_EQ(tree->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(tree, Qt::LeftButton, {}, at);
    QTest::keyRelease(panel, Qt::Key_Space);
    if (KvAnimeController* player = gAnimeController.load())
        player->stop();
    QApplication::processEvents();
    EXPECT_FALSE(panel->ItemFromPart(part)->selected) << "a pan selects nothing";
    EXPECT_NE(tree->cursor().shape(), Qt::ClosedHandCursor);

    QTest::mouseClick(tree, Qt::LeftButton, {}, treeTitle(panel, panel->ItemFromPart(part)));
    EXPECT_TRUE(panel->ItemFromPart(part)->selected);
}

TEST(EditorAsMainTimeLine, ThePartDraggedTwiceOntoTheTemplateDockMakesTwoTemplatesAndATimeDropTakesTheCurrentPart)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    TmplateContainerView* templates = TmplateContainerView::m_pForm;
    ASSERT_NE(templates, nullptr);
    const QString root =
        QString::fromStdString(KvPath::combine(KvGetUserBaseDirectory(), "plugins/templates"));
    QDir(root).removeRecursively();
    gController.tmplateContainer()->loadAll();
    QWidget* tree = panel->treeWidget();
    TKVItem* row = panel->visibleRows().at(1);
    const QPoint at = treeTitle(panel, row);
    ASSERT_GE(at.x(), 0);
    QTest::mouseClick(tree, Qt::LeftButton, {}, at);
    ASSERT_EQ(gController.getProject()->currentPart(), row->Part);

    // The drag's own loop is replaced by a drop of its payload on the template list, as Qt
    // would deliver it: the entry first, then the drop.
    int drops = 0;
    panel->treeDragExec = [&](QDrag& drag) {
        QWidget* target = templates->listWidget()->viewport();
        const QPoint where(4, target->height() - 4);
        QDragEnterEvent enter(where, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(where), Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                        Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(target, &drop);
        if (drop.isAccepted())
            ++drops;
        return drop.dropAction();
    };
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(tree, Qt::LeftButton, {}, at);
        QTest::mouseMove(tree, at + QPoint(0, 8));
        QTest::mouseRelease(tree, Qt::LeftButton, {}, at + QPoint(0, 8));
    }
    panel->treeDragExec = nullptr;
    EXPECT_EQ(drops, 2);
    const QStringList files = QDir(root).entryList(QStringList{"*.xml"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    // The second capture takes the automatic title with " (2)" (which sorts first by name).
    EXPECT_EQ(files[0], files[1].chopped(4) + " (2).xml");

    // A time range dropped while the chart holds no cells is the current part at the current
    // frame.
    KvFrameControlSelection chart;
    ASSERT_TRUE(gController.GetFrameControlSelection(chart));
    ASSERT_TRUE(chart.GetSortedChartParts(nullptr).empty());
    const int frame = gController.getTime_();
    ASSERT_EQ(gController.getProject()->currentPart(), row->Part);
    keyValue(gController.getProject()->currentAnimation(), row->Part, KvAttributeKind::POSX, frame) = 3;
    const int before = gController.tmplateContainer()->getTmplates().size();
    {
        QWidget* target = templates->listWidget()->viewport();
        const QPoint where(4, target->height() - 4);
        QMimeData mime;
        mime.setData(KvMimeType::Time, QByteArray());
        QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(where), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    const QList<KvTmplate*>& made = gController.tmplateContainer()->getTmplates();
    ASSERT_EQ(made.size(), before + 1);
    KvTmplate* timeRange = nullptr;
    for (KvTmplate* t : made)
        if (t->hasAttr() && !t->hasPart())
            timeRange = t;
    ASSERT_NE(timeRange, nullptr);
    QList<KvTmplate::Attr> attrs;
    ASSERT_TRUE(timeRange->getAttrs(attrs));
    ASSERT_EQ(attrs.size(), 1);
    EXPECT_EQ(attrs[0].part->name(), row->Part->name());
    EXPECT_TRUE(attrs[0].horzs.count(frame)) << frame;
    EXPECT_TRUE(QFile::exists(root + "/" + timeRange->getTitle() + ".xml"));
    QDir(root).removeRecursively();
    gController.tmplateContainer()->loadAll();
}

// The real cell list dragged onto the real time line. A cell on a tree row makes a part named
// like it; a cell on the chart keys the list's selected cells.
TEST(EditorAsMainTimeLine, CellsDraggedFromTheCellListMakeAPartOnTheTreeAndCellKeysOnTheChart)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    KvProject* project = gController.getProject();
    KvCellMap* hero = project->getCellMapByName("hero");
    ASSERT_NE(hero, nullptr);
    gController.SetCurrentCellMap(hero, true);
    gMainFormUnit->dock(MainFormUnit::CellList)->raise();
    QApplication::processEvents();
    celllistWidget* list = celllistWidget::m_pForm;
    ASSERT_NE(list, nullptr);
    KvSimpleListWidget* box = list->listBox();
    ASSERT_EQ(box->count(), 3);
    KvAnimation* animation = project->currentAnimation();
    KvUndoBuffer* undo = KvUndoBufferManager::getBuffer(animation->pack());
    ASSERT_NE(undo, nullptr);
    TKVItem* row = panel->visibleRows().at(1);
    KvPart* part = row->Part;
    ASSERT_TRUE(part);
    const QPoint onRow = treeTitle(panel, row);
    ASSERT_GE(onRow.x(), 0);

    auto dragEntry = [&](int entry, QWidget* onto, QPoint to) {
        return kvtest::dragListEntry(box, entry, onto, to);
    };

    box->clearSelection();
    auto* body = static_cast<CellListItem*>(box->item(0));
    ASSERT_EQ(body->cell->name(), "body");
    KvPart* lastBefore = nullptr;
    for (KvNode* n = part->firstChild(); n; n = n->nextSibling())
        lastBefore = static_cast<KvPart*>(n);
    EXPECT_TRUE(dragEntry(0, panel->treeWidget(), onRow));
    KvPart* made = nullptr;
    for (KvNode* n = part->firstChild(); n; n = n->nextSibling())
        made = static_cast<KvPart*>(n);
    ASSERT_NE(made, lastBefore) << "a new last child";
    ASSERT_NE(made, nullptr);
    // The fixture has a part "body" already: the new one is numbered after it.
    EXPECT_EQ(made->name(), "body_1");
    EXPECT_EQ(made->type, KvPartType::normal);
    {
        const KvPartAnime* own = animation->anime(made);
        const KvAttrKeyList* cellKeys = own ? own->keyframes(KvAttributeKind::CELL) : nullptr;
        const KvKeyframe* first = cellKeys ? cellKeys->equalKey(0) : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(first->value)->value.cell(), body->cell);
    }
    ASSERT_TRUE(undo->undo());
    KvPart* lastAfter = nullptr;
    for (KvNode* n = part->firstChild(); n; n = n->nextSibling())
        lastAfter = static_cast<KvPart*>(n);
    EXPECT_EQ(lastAfter, lastBefore) << "one undo step";
    QApplication::processEvents();

    // Two entries selected, the second dragged onto the chart at frame 3 of the row.
    row = panel->ItemFromPart(part);
    ASSERT_NE(row, nullptr);
    box->clearSelection();
    box->item(1)->setSelected(true);
    box->item(2)->setSelected(true);
    const std::vector<KvCell*> selected = list->selectedCells();
    ASSERT_EQ(selected.size(), 2u);
    const int w = TKVItem::ChartChipWidth;
    // The chart's own row: its scroll need not be the tree's after earlier work in the window.
    QPoint onChart(3 * w + w / 2 - panel->ChartLeftTime_().first * w - panel->ChartLeftTime_().second,
                   -1);
    for (int y = 0; y < panel->chartWidget()->height() && onChart.y() < 0; ++y) {
        TKVItemFromPointResult hit;
        if (panel->ItemFromChartPoint(QPoint(onChart.x(), y), hit, false) && hit.item == row &&
            hit.attribute == -1)
            onChart.setY(y);
    }
    ASSERT_GE(onChart.y(), 0);
    EXPECT_TRUE(dragEntry(1, panel->chartWidget(), onChart));
    const KvPartAnime* anime = animation->anime(part);
    const KvAttrKeyList* keys = anime ? anime->keyframes(KvAttributeKind::CELL) : nullptr;
    ASSERT_NE(keys, nullptr);
    for (int i = 0; i < 2; ++i) {
        const KvKeyframe* key = keys->equalKey(3 + i);
        ASSERT_NE(key, nullptr) << 3 + i;
        EXPECT_EQ(static_cast<const KvTAttrValue<KvCellAnime>*>(key->value)->value.cell(), selected[size_t(i)]);
    }
    ASSERT_TRUE(undo->undo());
    for (auto& [path, map] : project->cellMaps())
        map->setDirty_(false);
    for (const auto& [path, file] : project->animePacks())
        file->setDirty_(false);
    project->setDirty_(false);
}

namespace {

// The time line's dock floating and large while it lives: room for every row, whatever earlier
// tests unfolded or scrolled; docked again as it was after.
class RoomyTimeLine {
public:
    explicit RoomyTimeLine(TFrameControlFloatingWidget* panel)
        : dock_(gMainFormUnit->dock(MainFormUnit::TimeLine)), wasFloating_(dock_->isFloating())
    {
        dock_->setFloating(true);
        dock_->resize(1000, 700);
        dock_->move(gMainFormUnit->screen()->availableGeometry().topLeft() + QPoint(40, 40));
        QApplication::processEvents();
        panel->TreeFoldAllAttributeLines();
        QApplication::processEvents();
    }
    ~RoomyTimeLine()
    {
        dock_->setFloating(wasFloating_);
        QApplication::processEvents();
    }
    RoomyTimeLine(const RoomyTimeLine&) = delete;
    RoomyTimeLine& operator=(const RoomyTimeLine&) = delete;

private:
    QDockWidget* dock_;
    bool wasFloating_;
};

// The part of that name in the current animation's model.
KvPart* partNamed(const char* name)
{
    return gController.getProject()->currentAnimation()->pack()->model()->findPart(name);
}

} // namespace

// The tree's own part drag made by the pointer through the X server, as a user makes it: the
// press on a row, a move past the threshold starts it, and the release on another row's upper
// edge moves the part before that row.
TEST(EditorAsMainTimeLine, APartDraggedInTheTreeByThePointerMovesBeforeTheRowItIsDroppedOn)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    const RoomyTimeLine room(panel);
    QWidget* tree = panel->treeWidget();
    KvModel* model = gController.getProject()->currentAnimation()->pack()->model();
    KvPart* arm = model->findPart("arm");
    KvPart* bone = model->findPart("bone");
    ASSERT_TRUE(arm && bone);
    QTest::mouseClick(tree, Qt::LeftButton, {}, treeTitle(panel, panel->ItemFromPart(arm)));
    QApplication::processEvents();
    const QPoint at = treeTitle(panel, panel->ItemFromPart(arm));
    const QPoint edge = treeTitle(panel, panel->ItemFromPart(bone));
    ASSERT_GE(at.x(), 0);
    ASSERT_GE(edge.x(), 0);
    tree->window()->raise();
    tree->window()->activateWindow();
    kvtest::xSettle(100);
    kvtest::XPointerScope pointer;
    ASSERT_TRUE(kvtest::xMovePointer(tree->mapToGlobal(at)));
    kvtest::xSettle();
    ASSERT_TRUE(kvtest::xButton(1, true));
    kvtest::xSettle();
    int drags = 0;
    int position = -1;
    QTimer::singleShot(300, [&] {
        drags = int(panel->findChildren<QDrag*>().size());
        kvtest::xMovePointer(tree->mapToGlobal(edge + QPoint(0, 2)));
        QTimer::singleShot(200, [&] {
            kvtest::xMovePointer(tree->mapToGlobal(edge + QPoint(0, 1)));
            QTimer::singleShot(200, [&] {
                position = panel->dropPosition();
                kvtest::xButton(1, false);
            });
        });
    });
    kvtest::xMovePointer(tree->mapToGlobal(at + QPoint(0, 4)));
    kvtest::xMovePointer(tree->mapToGlobal(at + QPoint(0, 10)));
    kvtest::xSettle(1500);
    kvtest::xButton(1, false);
    kvtest::xSettle(100);
    EXPECT_EQ(drags, 1) << "the press and move started no drag";
    EXPECT_EQ(position, 2) << "the upper edge of a row places before it";
    arm = model->findPart("arm");
    bone = model->findPart("bone");
    ASSERT_TRUE(arm && bone);
    EXPECT_EQ(arm->parent(), bone->parent());
}

namespace {

// Whether the pixel stands out of the ground as a name's letters do.
bool inkOn(QRgb pixel, QRgb ground)
{
    return std::max({std::abs(qRed(pixel) - qRed(ground)), std::abs(qGreen(pixel) - qGreen(ground)),
                     std::abs(qBlue(pixel) - qBlue(ground))}) > 48;
}

} // namespace

// A part row dragged by the pointer through the X server: the picture is the row in its drag
// form, as wide as the tree and a row high, half opaque, held by the middle of its right edge,
// with the part's icon and whole name on its ground. Over another row's left half the line below
// that row runs from the tree's left edge (the part goes next to it), over its right half from
// the middle (the part goes under it). The drop back on the row itself changes nothing.
TEST(EditorAsMainTimeLine, ThePartDragCarriesTheRowsIconAndNameAndShowsWhereItWillDrop)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    const RoomyTimeLine room(panel);
    QWidget* tree = panel->treeWidget();
    KvPart* arm = partNamed("arm");
    KvPart* body = partNamed("body");
    ASSERT_TRUE(arm && body);
    // Every part in tree order.
    auto order = [&] {
        KvNode* root = arm;
        while (root->parent())
            root = root->parent();
        std::vector<KvNode*> parts;
        root->makeArray(&parts);
        return parts;
    };
    const std::vector<KvNode*> orderBefore = order();
    TKVItem* armRow = panel->ItemFromPart(arm);
    TKVItem* bodyRow = panel->ItemFromPart(body);
    ASSERT_TRUE(armRow && bodyRow);
    const QPoint took = treeTitle(panel, armRow) + QPoint(6, 0);
    const int armTop = kvtest::treeRowTop(panel, armRow);
    const int bodyTop = kvtest::treeRowTop(panel, bodyRow);
    ASSERT_GE(took.x(), 6);
    ASSERT_GE(armTop, 0);
    ASSERT_GE(bodyTop, 0);
    // The rows are made again once the drag ends.
    const QRect title = armRow->titleRect.translated(armRow->level * TKVItem::TreeLevelWidth, armTop);
    tree->window()->raise();
    tree->window()->activateWindow();
    kvtest::xSettle(100);
    // The row as the tree shows it before the drag.
    const QImage before = tree->grab().toImage().convertToFormat(QImage::Format_RGB32);

    kvtest::XPointerScope pointer;
    ASSERT_TRUE(kvtest::xMovePointer(tree->mapToGlobal(took)));
    kvtest::xSettle();
    ASSERT_TRUE(kvtest::xButton(1, true));
    kvtest::xSettle();
    QImage picture;
    std::vector<QPoint> hotSpots;
    auto heldAt = [&] {
        const QList<QDrag*> drags = panel->findChildren<QDrag*>();
        hotSpots.push_back(drags.size() == 1 ? drags.front()->hotSpot() : QPoint(-1, -1));
    };
    QImage nextTo;
    QImage under;
    int nextToCode = -1;
    int underCode = -1;
    QImage buffer;
    const QPoint overLeft(30, bodyTop + 12);
    const QPoint overRight(tree->width() * 3 / 4, bodyTop + 12);
    QTimer::singleShot(400, [&] {
        const QList<QDrag*> drags = panel->findChildren<QDrag*>();
        if (drags.size() == 1)
            picture = drags.front()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        heldAt();
        kvtest::xMovePointer(tree->mapToGlobal(overLeft + QPoint(0, -1)));
        kvtest::xMovePointer(tree->mapToGlobal(overLeft));
        QTimer::singleShot(300, [&] {
            nextToCode = panel->dropPosition();
            nextTo = tree->grab().toImage().convertToFormat(QImage::Format_RGB32);
            buffer = panel->treeBuffer()->convertToFormat(QImage::Format_RGB32);
            heldAt();
            kvtest::xMovePointer(tree->mapToGlobal(overRight + QPoint(0, -1)));
            kvtest::xMovePointer(tree->mapToGlobal(overRight));
            QTimer::singleShot(300, [&] {
                underCode = panel->dropPosition();
                under = tree->grab().toImage().convertToFormat(QImage::Format_RGB32);
                heldAt();
                // Back on the row it carries, where a drop changes nothing.
                kvtest::xMovePointer(tree->mapToGlobal(took + QPoint(0, 1)));
                kvtest::xMovePointer(tree->mapToGlobal(took));
                QTimer::singleShot(300, [&] { kvtest::xButton(1, false); });
            });
        });
    });
    kvtest::xMovePointer(tree->mapToGlobal(took + QPoint(0, 4)));
    kvtest::xMovePointer(tree->mapToGlobal(took + QPoint(0, 8)));
    kvtest::xSettle(2500);
    kvtest::xButton(1, false);
    kvtest::xSettle(100);
    EXPECT_EQ(arm->parent(), body) << "the drop back on its own row moved the part";
    EXPECT_EQ(order(), orderBefore) << "the drop back on its own row moved a part";
    ASSERT_FALSE(picture.isNull()) << "no drag started";

    // As wide as the tree, a row high, held by the middle of its right edge whatever the drop.
    const int width = tree->width();
    ASSERT_EQ(picture.size(), QSize(width, TKVItem::ItemHeight));
    for (const QPoint& at : hotSpots)
        EXPECT_EQ(at, QPoint(width, TKVItem::ItemHeight / 2)) << at.x() << "," << at.y();
    // Half opaque where it is drawn, clear elsewhere; its ground starts right of the tree's left.
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(picture.pixel(x, y));
            drawn += alpha != 0;
            ASSERT_TRUE(alpha == 0 || std::abs(alpha - 128) <= 2) << alpha << " at " << x << "," << y;
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(qAlpha(picture.pixel(0, TKVItem::ItemHeight / 2)), 0);
    EXPECT_NE(qAlpha(picture.pixel(width - 1, TKVItem::ItemHeight / 2)), 0);

    // The icon and the name as the tree shows them, every column of them found in the picture on
    // its ground.
    const QRgb treeGround = before.pixel(before.width() - 6, armTop + 5);
    const QRgb pictureGround = picture.pixel(width - 1, 1);
    auto pictureInk = [&](QPoint at) {
        return picture.rect().contains(at) && qAlpha(picture.pixel(at)) != 0 && inkOn(picture.pixel(at), pictureGround);
    };
    std::vector<QPoint> ink;
    const int from = title.left() - TKVItem::IconWidth - TKVItem::IconToTextSpacingX;
    for (int y = armTop + 1; y < armTop + TKVItem::ItemHeight - 1; ++y)
        for (int x = from; x < width - 8; ++x)
            if (inkOn(before.pixel(x, y), treeGround))
                ink.emplace_back(x, y);
    ASSERT_GT(ink.size(), 40u) << "the tree shows no icon and name";
    EXPECT_LT(std::min_element(ink.begin(), ink.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x(),
              title.left())
        << "the tree shows no icon";
    QPoint best;
    size_t bestMatched = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -width; dx <= width; ++dx) {
            size_t matched = 0;
            for (const QPoint& p : ink)
                matched += pictureInk(p + QPoint(dx, dy - armTop));
            if (matched > bestMatched) {
                bestMatched = matched;
                best = QPoint(dx, dy - armTop);
            }
        }
    EXPECT_GE(bestMatched * 10, ink.size() * 9) << bestMatched << " of " << ink.size();
    std::map<int, bool> columns;
    for (const QPoint& p : ink)
        columns[p.x()] = columns[p.x()] || pictureInk(p + best);
    for (const auto& [x, found] : columns)
        EXPECT_TRUE(found) << "column " << x - title.left() << " of the name is not in the picture";

    // Next to: a line below the row from the tree's left; under: from its middle.
    ASSERT_FALSE(nextTo.isNull());
    ASSERT_FALSE(under.isNull());
    EXPECT_EQ(nextToCode, 4);
    EXPECT_EQ(underCode, 5);
    const int bottom = bodyTop + TKVItem::ItemHeight - 2;
    auto marked = [&](const QImage& shot, QPoint p) { return shot.pixel(p) != buffer.pixel(p); };
    EXPECT_TRUE(marked(nextTo, QPoint(4, bottom)));
    EXPECT_TRUE(marked(nextTo, QPoint(width - 4, bottom)));
    EXPECT_FALSE(marked(nextTo, QPoint(4, bodyTop + 10)));
    EXPECT_TRUE(marked(under, QPoint(width / 2 + 2, bottom)));
    EXPECT_TRUE(marked(under, QPoint(width - 4, bottom)));
    EXPECT_FALSE(marked(under, QPoint(width / 2 - 4, bottom)));
    EXPECT_FALSE(marked(under, QPoint(4, bottom)));
    EXPECT_FALSE(marked(under, QPoint(0, bodyTop + 10)));
    EXPECT_FALSE(marked(under, QPoint(width / 3, bodyTop + 1)));
}

using kvprogram::kEscapeKey;
using kvprogram::kReturnKey;
using kvprogram::kTabKey;
using kvprogram::xClickAt;
using kvprogram::xPress;

namespace {

// The box's text replaced by what the user types into it, through the X server.
void typeInto(QSpinBox* box, const QString& text)
{
    xClickAt(box, QPoint(box->width() / 3, box->height() / 2));
    kvtest::xControl('a');
    kvtest::xType(text);
}

// Every modal window that opens while it lives, each named and closed as a user cancels it.
class ModalWatch {
public:
    ModalWatch()
    {
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            seen_.push_back(modal->metaObject()->className() + std::string(" ") +
                            modal->windowTitle().toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start();
    }
    std::string seen() const
    {
        std::string all;
        for (const std::string& one : seen_)
            all += (all.empty() ? "" : ", ") + one;
        return all;
    }

private:
    QTimer timer_;
    std::vector<std::string> seen_;
};

// The row of the part clicked through the X server away from its name, so that the part is
// picked (the tree has the keys) and no rename click is started.
bool pickRow(TFrameControlFloatingWidget* panel, KvPart* part)
{
    const int top = kvtest::treeRowTop(panel, panel->ItemFromPart(part));
    if (top < 0)
        return false;
    QWidget* tree = panel->treeWidget();
    xClickAt(tree, QPoint(tree->width() - 12, top + TKVItem::ItemHeight / 2));
    kvtest::xSettle(400);
    return gController.getProject()->currentPart() == part;
}

} // namespace

// Return typed in the Start or the End box, after a part was picked in the tree, sets the frame
// and opens nothing: the key was the box's, not the tree's rename key.
TEST(EditorAsMainTimeLine, ReturnInTheStartOrEndBoxSetsTheFrameAndOpensNoRenameBox)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    const RoomyTimeLine room(panel);
    KvAnimation* animation = gController.getProject()->currentAnimation();
    ASSERT_GE(animation->settings.frameCount, 6);
    KvPart* arm = animation->pack()->model()->findPart("arm");
    ASSERT_NE(arm, nullptr);
    kvtest::XPointerScope pointer;
    const struct {
        const char* box;
        const char* typed;
        int start, end;
    } cases[] = {
        {"EndFrameEdit", "4", 0, 4},
        {"StartFrameEdit", "2", 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = panel->findChild<QSpinBox*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(pickRow(panel, arm)) << "the click on the row did not pick the part";
        const std::string name = arm->name();
        ModalWatch watch;
        typeInto(box, QString::fromLatin1(c.typed));
        xPress(kReturnKey);
        kvtest::xSettle(1500);
        EXPECT_EQ(watch.seen(), "") << "Return in the box opened a window";
        EXPECT_EQ(arm->name(), name);
        EXPECT_EQ(animation->settings.startFrame, c.start);
        EXPECT_EQ(animation->settings.endFrame, c.end);
    }
}

// A number typed into the End box past the animation's last frame is taken back to it, however
// the edit ends (Return, Tab, a click elsewhere), and the reason stands under the box on the
// screen after the key or the button is let go, until the user's next key.
TEST(EditorAsMainTimeLine, AnEndFramePastTheLengthIsTakenBackAndTheReasonStaysOnTheScreen)
{
    TFrameControlFloatingWidget* panel = shownTimeLine();
    ASSERT_NE(panel, nullptr);
    const RoomyTimeLine room(panel);
    KvAnimation* animation = gController.getProject()->currentAnimation();
    const int length = animation->settings.frameCount;
    ASSERT_GT(length, 1);
    auto* end = panel->findChild<QSpinBox*>(QStringLiteral("EndFrameEdit"));
    ASSERT_NE(end, nullptr);
    const std::string reason = "The end frame is at most " + std::to_string(length - 1) + ": the animation is " +
                               std::to_string(length) + " frames long.";
    kvtest::XPointerScope pointer;
    QWidget* chart = panel->chartWidget();
    const struct {
        const char* finish;
        std::function<void()> act;
    } cases[] = {
        {"Return", [] { xPress(kReturnKey); }},
        {"Tab", [] { xPress(kTabKey); }},
        {"a click on the chart", [&] { xClickAt(chart, QPoint(chart->width() / 2, chart->height() - 6)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finish);
        ModalWatch watch;
        typeInto(end, QString::number(length + 13));
        c.act();
        // Read as a person reads it, well after the release.
        kvtest::xSettle(1500);
        EXPECT_EQ(end->value(), length - 1);
        EXPECT_EQ(animation->settings.endFrame, length - 1);
        QLabel* note = KvEditNote::current();
        ASSERT_NE(note, nullptr) << "taken back without a word";
        EXPECT_EQ(note->text().toStdString(), reason);
        EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(note->text())) << "the reason is cut";
        // What the screen shows where the note stands is the note.
        const QRect at = note->frameGeometry();
        const QImage screen = note->screen()->grabWindow(0, at.x(), at.y(), at.width(), at.height()).toImage();
        const QImage drawn = note->grab().toImage().convertToFormat(screen.format());
        ASSERT_EQ(screen.size(), drawn.size());
        int same = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                same += screen.pixel(x, y) == drawn.pixel(x, y);
        EXPECT_GE(same * 10, drawn.width() * drawn.height() * 9) << "the screen does not show the note";
        EXPECT_EQ(watch.seen(), "");
        // A modifier alone leaves it; the next key takes it away.
        kvtest::xKeyHalf(kvprogram::kShiftKey, true);
        kvtest::xSettle(100);
        kvtest::xKeyHalf(kvprogram::kShiftKey, false);
        kvtest::xSettle(200);
        EXPECT_NE(KvEditNote::current(), nullptr);
        xPress(kEscapeKey);
        kvtest::xSettle(200);
        EXPECT_EQ(KvEditNote::current(), nullptr);
        // The next case starts from a frame inside the length.
        ASSERT_TRUE(gModelController.ChangeAnimationStartEndFrame(0, 1) || animation->settings.endFrame == 1);
        panel->UpdateContent(false, false, false);
        kvtest::xSettle(200);
    }
}

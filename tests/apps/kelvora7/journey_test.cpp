// The editor as a user meets it, one journey a process: started with a copied project on the
// command line, driven by clicks and keys on its windows while its ticker and timers run, and
// judged by what it shows (canvas pixels, time line rows) and what it writes.
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undobuffermanager.h"
#include "journey.h"
#include "windowstack.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undobuffer.h"
#include "support/privatehome.h"
#include "playback/animecontroller.h"
#include "app/preferences/backupselectordialog.h"
#include "app/profile/userprofile.h"
#include "model/options/option.h"
#include "app/preview/previewdialog.h"
#include "gui/commands/command.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/menuaction.h"
#include "views/keybindings/keybindeditordialog.h"
#include "app/tools/oldversionexporterdialog.h"
#include "app/optimiser/projectoptimizedialog.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "gui/widgets/popupcolordialog.h"
#include "views/valuedialogs/attreditdialog.h"
#include "gui/tools/inputboxunit.h"
#include "gui/propertybrowser/qtpropertymanager.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "views/attributes/attributewidget.h"
#include "views/canvas/layoutinfogadget.h"
#include "views/panels/projectlistwidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"
#include "views/templates/tmplatecontainerview.h"
#include "views/templates/tmplatelistwidget.h"
#include "edit/templates/tmplatetestsupport.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "gui/widgets/messagedialog.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QCoreApplication>
#include <QDir>
#include <QAbstractSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace kvjourney;

namespace {

// ---- Run in the child: the editor's own process. ----

KvProject* project() { return gController.getProject(); }

KvAnimePack* heroPack()
{
    KvProject* p = project();
    if (!p)
        return nullptr;
    for (const auto& [file, object] : p->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(object))
            return pack;
    return nullptr;
}

KvAnimation* current() { return project() ? project()->currentAnimation() : nullptr; }

const KvKeyframe* keyAt(KvAnimation* animation, const char* part, KvAttributeKind kind, int frame)
{
    KvPart* p = animation ? animation->pack()->model()->findPart(part) : nullptr;
    const KvPartAnime* anime = p ? animation->anime(p) : nullptr;
    return anime ? anime->keyframe(kind, frame) : nullptr;
}

size_t undoDepth(KvAnimePack* pack)
{
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(pack);
    return buffer ? buffer->undoStack().size() : 0;
}

// The part picked by a click on its row of the time line's tree.
bool pickOnTimeLine(KvPart* part)
{
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    int top = 0;
    bool found = false;
    for (TKVItem* row : panel->visibleRows()) {
        if ((found = row->Part == part))
            break;
        top += row->CalcTreeTotalHeight();
    }
    if (!found)
        return false;
    // On the row's name, right of its buttons and icon.
    QTest::mouseClick(panel->treeWidget(), Qt::LeftButton, {}, QPoint(100, top + TKVItem::ItemHeight / 2));
    return waitFor([&] { return project()->currentPart() == part; });
}

// The attribute panel's part row of that title, in the tree of the part browser.
QTreeWidgetItem* partRow(const QString& title)
{
    QTreeWidget* tree = AttributeFloating ? AttributeFloating->partBrowser()->findChild<QTreeWidget*>() : nullptr;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == title)
            return tree->topLevelItem(i);
    return nullptr;
}

// Whether the box of the attribute panel's part row of that title is ticked; the row shows its
// box without words beside it.
bool partRowTicked(const QString& title)
{
    if (!AttributeFloating)
        return false;
    for (QtProperty* row : AttributeFloating->partBrowser()->properties())
        if (row->propertyName() == title && row->propertyManager() == AttributeFloating->boolManager())
            return AttributeFloating->boolManager()->value(row);
    return false;
}

// A check box row of the attribute panel toggled as a user does: a click on its value opens
// the box, a click on the box toggles it.
bool toggleInAttributePanel(const QString& title)
{
    QTreeWidgetItem* row = partRow(title);
    if (!row)
        return false;
    QTreeWidget* tree = row->treeWidget();
    const QPoint value(tree->columnWidth(0) + 20, tree->visualItemRect(row).center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, value);
    QCheckBox* box = nullptr;
    if (!waitFor([&] {
            for (QCheckBox* b : tree->findChildren<QCheckBox*>())
                if (b->isVisible() && b->geometry().contains(value))
                    box = b;
            return box != nullptr;
        }))
        return false;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    return true;
}




// ---- Run in the parent: each journey a child process. ----





// The body's output switch as the journey's saved pack holds it: "1", "0", or empty.
std::string savedBodyOutput(const Journey& journey)
{
    std::ifstream saved(journey.root + "/project/anime/hero.kvae");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    const std::string tag = "<outputInfluence>";
    const size_t body = text.find("<name>body</name>");
    const size_t at = body == std::string::npos ? body : text.find(tag, body);
    return at == std::string::npos ? std::string() : text.substr(at + tag.size(), 1);
}

} // namespace

// ---- The journeys' steps, each inside its editor. ----

TEST(JourneyStep, LaterKeepsTheOldKeysAndADoubleClickInTheTreeOpensAnAnimation)
{
    ASSERT_TRUE(boxSeen("deprecated functions", "Later")) << boxesText();
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(walk);
    // Nothing converted: the arm's horizontal flip key of the old player is still there.
    EXPECT_TRUE(keyAt(walk, "arm", KvAttributeKind::FLPH, 3));
    EXPECT_FALSE(pack->isDirty());

    const QImage before = canvasPicture();
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return current() == walk; }));
    EXPECT_TRUE(waitFor([&] { return canvasPicture() != before; })) << "the canvas shows walk";
    EXPECT_TRUE(waitFor([&] { return FrameControlFloating->visibleRows().size() == 5; }))
        << FrameControlFloating->visibleRows().size() << " rows on the time line";
}

TEST(EditorJourney, LaterKeepsTheOldKeysAndADoubleClickInTheTreeOpensAnAnimation)
{
    const auto journey = prepare("oldexport/project");
    runStep(*journey, "LaterKeepsTheOldKeysAndADoubleClickInTheTreeOpensAnAnimation");
}

// The sheet's body cell is plain green and its arm plain blue: opened from the project tree,
// "walk" shows both on the canvas at frame 0.
TEST(JourneyStep, TheCanvasDrawsThePartsInTheColoursOfTheirCells)
{
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(walk);
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return current() == walk; }));
    const QRgb green = qRgb(40, 200, 40), blue = qRgb(40, 40, 220);
    const bool shown = waitFor([&] {
        const QImage picture = canvasPicture();
        return blobOf(picture, green, 8).count > 400 && blobOf(picture, blue, 8).count > 200;
    });
    if (!shown && qEnvironmentVariableIsSet("KV_JOURNEY_VERBOSE"))
        canvasPicture().save(QDir::tempPath() + QStringLiteral("/kvjourney-canvas.png"));
    const QImage picture = canvasPicture();
    EXPECT_TRUE(shown) << "green " << blobOf(picture, green, 8).count << ", blue "
                       << blobOf(picture, blue, 8).count << " pixels on a canvas of "
                       << picture.width() << "x" << picture.height();
}

TEST(EditorJourney, TheCanvasDrawsThePartsInTheColoursOfTheirCells)
{
    const auto journey = prepare("journey");
    runStep(*journey, "TheCanvasDrawsThePartsInTheColoursOfTheirCells");
}

TEST(JourneyStep, ConvertRemovesTheOldKeys)
{
    ASSERT_TRUE(boxSeen("deprecated functions", "Convert")) << boxesText();
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(walk);
    EXPECT_TRUE(waitFor([&] { return !keyAt(walk, "arm", KvAttributeKind::FLPH, 3); })) << boxesText();
    EXPECT_TRUE(boxSeen("converter", "OK")) << boxesText();
}

TEST(EditorJourney, ConvertRemovesTheOldKeys)
{
    const auto journey = prepare("oldexport/project");
    runStep(*journey, "ConvertRemovesTheOldKeys", "Convert");
}

// The project named on the command line, opened before the window's first paint: once the
// window shows, its tree holds a row for each of its packs, the recent files menu names it and
// the files on disk remember it, though they are written after that paint.
TEST(JourneyStep, TheProjectOpenedAtTheStartIsInItsTreeTheRecentMenuAndTheFilesOnDisk)
{
    // The window painted first, in the application's own loop, and the project opened after.
    const kvjourney::FirstPaint& painted = kvjourney::firstPaint();
    EXPECT_TRUE(painted.seen);
    EXPECT_FALSE(painted.projectCurrent);
    EXPECT_EQ(painted.loopLevel, 1);

    KvProject* p = project();
    ASSERT_TRUE(p);
    const QString file = QString::fromStdString(p->filePath);
    ASSERT_FALSE(p->animePacks().empty());
    for (const auto& [name, pack] : p->animePacks())
        EXPECT_TRUE(treeRow(pack)) << name << " has no row in the project tree";

    QMenu* recent = qtliblayer::menuManager->findMenuItem(QStringLiteral("MenuItem_RecentFiles"));
    ASSERT_TRUE(recent);
    EXPECT_TRUE(waitFor([&] {
        for (QAction* a : recent->actions())
            if (a->data().value<commandVar>().argument == file)
                return recent->isEnabled();
        return false;
    })) << "the recent files menu does not name " << file.toStdString();

    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string folder = QFileInfo(file).absolutePath().toStdString();
    EXPECT_TRUE(waitFor([&] {
        return read(KvOption::defaultFilePath()).find("<lastProjectDirectory>" + folder + "</lastProjectDirectory>") !=
               std::string::npos;
    })) << read(KvOption::defaultFilePath()).substr(0, 400);
    EXPECT_TRUE(waitFor([&] {
        const QJsonDocument profile = QJsonDocument::fromJson(QByteArray::fromStdString(read(KvUserProfile::filePath())));
        return profile.object().value(QStringLiteral("RecentProjects")).toArray().contains(file);
    })) << read(KvUserProfile::filePath());
}

TEST(EditorJourney, TheProjectOpenedAtTheStartIsInItsTreeTheRecentMenuAndTheFilesOnDisk)
{
    const auto journey = prepare("journey");
    runStep(*journey, "TheProjectOpenedAtTheStartIsInItsTreeTheRecentMenuAndTheFilesOnDisk");
}

// Output of the body switched off in the attribute panel: one undo step, saved by the File menu,
// and the editor quit by it.
TEST(JourneyStep, AValueChangedInTheAttributePanelAndSaved)
{
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return current() == walk; }));
    KvPart* body = pack->model()->findPart("body");
    ASSERT_TRUE(pickOnTimeLine(body));
    ASSERT_TRUE(waitFor([] { return partRow(QStringLiteral("Output")) &&
                                    partRow(QStringLiteral("Part name"))->text(1) == QLatin1String("body"); }));
    ASSERT_TRUE(body->outputInfluence);
    const size_t depth = undoDepth(pack);

    ASSERT_TRUE(toggleInAttributePanel(QStringLiteral("Output")));
    ASSERT_TRUE(waitFor([&] { return !body->outputInfluence; }));
    EXPECT_EQ(undoDepth(pack), depth + 1);
    EXPECT_TRUE(waitFor([] { return !partRowTicked(QStringLiteral("Output")); }));
    EXPECT_TRUE(partRow(QStringLiteral("Output"))->text(1).isEmpty()) << "the box alone shows the value";
    ASSERT_TRUE(waitFor([&] { return pack->isDirty(); }));

    ASSERT_TRUE(clickMenu(QStringLiteral("Save")));
    ASSERT_TRUE(waitFor([&] { return !pack->isDirty(); }));
    ASSERT_TRUE(clickMenu(QStringLiteral("Exit")));
    EXPECT_TRUE(waitFor([] { return !gMainFormUnit || !gMainFormUnit->isVisible(); }));
    for (const SeenBox& box : seenBoxes())
        EXPECT_FALSE(box.whileTestsRan) << box.text;
}

TEST(JourneyStep, TheValueSavedBeforeQuittingIsThereOnTheNextStart)
{
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    KvPart* body = pack->model()->findPart("body");
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->outputInfluence);
    EXPECT_FALSE(pack->isDirty());
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return current() == walk; }));
    ASSERT_TRUE(pickOnTimeLine(body));
    EXPECT_TRUE(waitFor([] { return partRow(QStringLiteral("Part name"))->text(1) == QLatin1String("body") &&
                                    partRow(QStringLiteral("Output")) && !partRowTicked(QStringLiteral("Output")); }));
}

TEST(EditorJourney, AValueChangedInTheAttributePanelAndSavedIsThereOnTheNextStart)
{
    const auto journey = prepare("journey");
    runStep(*journey, "AValueChangedInTheAttributePanelAndSaved");
    EXPECT_EQ(savedBodyOutput(*journey), "0");
    runStep(*journey, "TheValueSavedBeforeQuittingIsThereOnTheNextStart");
}

// Project > export with an older version: the dialog's folder as it comes, its opening of the
// folder ticked off, Output. The project itself stays as it was.
TEST(JourneyStep, ExportedToAnOlderVersion)
{
    ASSERT_TRUE(boxSeen("deprecated functions", "Later")) << boxesText();
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    bool ticked = false;
    const auto shown = onShown<OldVersionExporterDialog>([&](OldVersionExporterDialog& d) {
        auto* open = d.findChild<QCheckBox*>(QStringLiteral("checkOpenOutputFolder"));
        if (open && open->isChecked())
            QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(8, open->height() / 2));
        ticked = open && !open->isChecked();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("buttonOK")), Qt::LeftButton);
    });
    ASSERT_TRUE(clickMenu(QStringLiteral("ExportProjectWithVersion")));
    ASSERT_TRUE(waitFor([&] { return *shown; }));
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(waitFor([] { return !QApplication::activeModalWidget(); }));
    EXPECT_FALSE(pack->isDirty());
    EXPECT_FALSE(project()->isDirty());
}

TEST(EditorJourney, ExportedToAnOlderVersion)
{
    const auto journey = prepare("oldexport/project");
    runStep(*journey, "ExportedToAnOlderVersion");
    const std::string out = journey->root + "/project/Exported";
    ASSERT_TRUE(std::filesystem::is_directory(out));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), out).string());
    std::string listed;
    for (const std::string& f : files)
        listed += f + " ";
    EXPECT_FALSE(files.empty());
    bool project = false, pack = false;
    for (const std::string& f : files) {
        project = project || f.ends_with(".kvpj");
        pack = pack || f.ends_with("hero.kvae");
    }
    EXPECT_TRUE(project && pack) << listed;
}

namespace {

// File > Restore from Backup, and in its manager what act does, then Close.
bool inBackupManager(const std::function<void(BackupSelectorDialog&)>& act)
{
    const auto shown = onShown<BackupSelectorDialog>([act](BackupSelectorDialog& d) {
        act(d);
        if (d.isVisible())
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    return clickMenu(QStringLiteral("OpenBackupSelector")) && waitFor([&] { return *shown; }) &&
           waitFor([] { return !QApplication::activeModalWidget(); });
}

} // namespace

// A full backup made in the manager with a typed comment, the project then changed and saved,
// and the backup applied: the project opens again as the backup holds it.
TEST(JourneyStep, ABackupCreatedAndAppliedBringsTheProjectBack)
{
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    ASSERT_TRUE(pack->model()->findPart("body")->outputInfluence);
    int rows = -1;
    ASSERT_TRUE(inBackupManager([&](BackupSelectorDialog& d) {
        onShown<InputBoxUnit>([](InputBoxUnit& box) {
            auto* line = box.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
            QTest::keyClicks(line, QStringLiteral("before"));
            QTest::mouseClick(box.okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnCreate")), Qt::LeftButton);
        rows = d.findChild<QTreeWidget*>(QStringLiteral("treeWidget"))->topLevelItemCount();
    }));
    ASSERT_EQ(rows, 1) << boxesText();

    // Changed and saved.
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return current() == walk; }));
    KvPart* body = pack->model()->findPart("body");
    ASSERT_TRUE(pickOnTimeLine(body));
    ASSERT_TRUE(waitFor([] { return partRow(QStringLiteral("Part name")) &&
                                    partRow(QStringLiteral("Part name"))->text(1) == QLatin1String("body"); }));
    ASSERT_TRUE(toggleInAttributePanel(QStringLiteral("Output")));
    ASSERT_TRUE(waitFor([&] { return !body->outputInfluence; }));
    ASSERT_TRUE(clickMenu(QStringLiteral("Save")));
    ASSERT_TRUE(waitFor([&] { return !pack->isDirty(); }));

    // Applied: the project opens again from the restored files.
    ASSERT_TRUE(inBackupManager([](BackupSelectorDialog& d) {
        auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        if (tree->topLevelItemCount() == 0)
            return;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    }));
    ASSERT_TRUE(waitFor([&] { return heroPack() && heroPack() != pack; })) << "the project opened again";
    KvPart* restored = heroPack()->model()->findPart("body");
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->outputInfluence);
    // The project opened again asks its deprecation question again, and nothing else.
    for (const SeenBox& box : seenBoxes())
        EXPECT_TRUE(!box.whileTestsRan || box.pressed == "Later") << box.text;
}

TEST(EditorJourney, ABackupCreatedAndAppliedBringsTheProjectBack)
{
    const auto journey = prepare("journey");
    runStep(*journey, "ABackupCreatedAndAppliedBringsTheProjectBack");
    EXPECT_EQ(savedBodyOutput(*journey), "1");
}

namespace {

const QRgb kGreen = qRgb(40, 200, 40), kBlue = qRgb(40, 40, 220);

// "walk" opened from the project tree, drawn with its body and arm.
KvAnimation* openWalk()
{
    KvAnimePack* pack = heroPack();
    KvAnimation* walk = pack ? pack->anime("walk") : nullptr;
    if (!walk || !doubleClickInTree(walk) || !waitFor([&] { return current() == walk; }))
        return nullptr;
    const bool drawn = waitFor([] {
        const QImage picture = canvasPicture();
        return blobOf(picture, kGreen, 8).count > 400 && blobOf(picture, kBlue, 8).count > 200;
    });
    return drawn ? walk : nullptr;
}



// The colour's blob once the canvas has drawn the same picture twice running, so that a
// redraw under way is not read half done.
Blob settledBlob(QRgb colour)
{
    QImage last;
    waitFor([&] {
        const QImage now = canvasPicture();
        const bool same = !now.isNull() && now == last;
        last = now;
        return same;
    });
    return blobOf(last, colour, 8);
}

bool near(QPointF a, QPointF b, double tolerance = 1.5)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

std::string at(QPointF p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

} // namespace

// Played from the time line's play button the body walks on the canvas; stopped, the frame box
// shows the frame the canvas stopped on and both stay; the step buttons go one frame on and
// back, the frame box and the canvas with them.
TEST(JourneyStep, PlayStopAndStepOnTheTimeLine)
{
    ASSERT_TRUE(openWalk());
    EXPECT_EQ(shownFrame(), 0);
    const QPointF start = settledBlob(kGreen).centre;

    ASSERT_TRUE(clickTimeLineButton("btn_playstop"));
    EXPECT_TRUE(waitFor([] { return FrameControlFloating->playButtonState() == 2; })) << "the stop face";
    // The body walks: seen at two places other than the first.
    QPointF seen = start;
    int moves = 0;
    EXPECT_TRUE(waitFor([&] {
        const QPointF now = blobOf(canvasPicture(), kGreen, 8).centre;
        if (!near(now, seen))
            ++moves, seen = now;
        return moves >= 2;
    })) << "the body seen at " << moves << " new places";

    ASSERT_TRUE(clickTimeLineButton("btn_playstop"));
    ASSERT_TRUE(waitFor([] { return FrameControlFloating->playButtonState() == 1; })) << "the play face";
    const int stopped = shownFrame();
    const QPointF stoppedAt = settledBlob(kGreen).centre;
    // Half a second is fifteen frames at the animation's speed: a player still running shows.
    for (int look = 0; look < 10; ++look) {
        QTest::qWait(50);
        ASSERT_EQ(shownFrame(), stopped) << "the frame moved on after the stop";
        ASSERT_TRUE(near(blobOf(canvasPicture(), kGreen, 8).centre, stoppedAt)) << "the body walked on after the stop";
    }

    ASSERT_TRUE(clickTimeLineButton("btn_GotoTopFrame"));
    ASSERT_TRUE(waitFor([] { return shownFrame() == 0; })) << shownFrame();
    const QPointF first = settledBlob(kGreen).centre;
    EXPECT_TRUE(near(first, start)) << at(first) << " against " << at(start);
    // The body walks right: one frame on it is further right, one back where it was.
    const struct {
        const char* button;
        int frame;
        bool right;
    } steps[] = {{"btn_StepForward", 1, true}, {"btn_StepForward", 2, true}, {"btn_StepBack", 1, false}};
    std::vector<QPointF> centres{first};
    for (const auto& step : steps) {
        const QPointF before = centres.back();
        ASSERT_TRUE(clickTimeLineButton(step.button)) << step.button;
        EXPECT_TRUE(waitFor([&] { return shownFrame() == step.frame; }))
            << step.button << ": frame " << shownFrame() << " shown, " << step.frame << " wanted";
        EXPECT_TRUE(waitFor([&] {
            const double x = blobOf(canvasPicture(), kGreen, 8).centre.x();
            return step.right ? x > before.x() + 2 : x < before.x() - 2;
        })) << step.button << ": the body at " << at(blobOf(canvasPicture(), kGreen, 8).centre) << " after "
            << at(before);
        centres.push_back(settledBlob(kGreen).centre);
    }
    EXPECT_TRUE(near(centres[3], centres[1])) << at(centres[3]) << " against " << at(centres[1]);
    // The body walks evenly: where it stopped is where the frame box's frame puts it.
    const QPointF perFrame = centres[1] - centres[0];
    EXPECT_TRUE(near(stoppedAt, first + perFrame * stopped, 2.0))
        << "stopped at " << at(stoppedAt) << ", frame " << stopped << " is at " << at(first + perFrame * stopped);
    EXPECT_FALSE(heroPack()->isDirty());
}

TEST(EditorJourney, PlayStopAndStepOnTheTimeLine)
{
    const auto journey = prepare("journey");
    runStep(*journey, "PlayStopAndStepOnTheTimeLine");
}

namespace {

// The chart's picture of the row's cell at that frame, as the time line draws it.
QImage chartCell(TKVItem* row, int frame)
{
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    QWidget* chart = panel->chartWidget();
    const int w = TKVItem::ChartChipWidth;
    const int x = frame * w + w / 2 - panel->ChartLeftTime_().first * w - panel->ChartLeftTime_().second;
    int top = -1, bottom = -1;
    for (int y = 0; y < chart->height(); ++y) {
        TKVItemFromPointResult hit;
        const bool on = panel->ItemFromChartPoint(QPoint(x, y), hit, false) && hit.item == row &&
                        hit.attribute == -1 && hit.frame == frame;
        if (on && top < 0)
            top = y;
        if (on)
            bottom = y;
    }
    if (top < 0)
        return QImage();
    return chart->grab(QRect(x - w / 2, top, w, bottom - top + 1)).toImage().convertToFormat(QImage::Format_RGB32);
}


} // namespace

// At frame 5 the arm has no key: picked on the canvas and dragged, it moves with the mouse and
// the time line draws a key in its row at frame 5; one undo takes the key away and puts the arm
// back.
TEST(JourneyStep, APartDraggedOnTheCanvasKeysItAndOneUndoPutsItBack)
{
    KvAnimation* walk = openWalk();
    ASSERT_TRUE(walk);
    KvAnimePack* pack = heroPack();
    KvPart* arm = pack->model()->findPart("arm");
    for (int frame = 1; frame <= 5; ++frame) {
        ASSERT_TRUE(clickTimeLineButton("btn_StepForward"));
        ASSERT_TRUE(waitFor([&] { return shownFrame() == frame; })) << shownFrame();
    }
    const Blob before = settledBlob(kBlue);
    ASSERT_GT(before.count, 200);
    const QPoint grip = before.centre.toPoint();
    // Picked first, so that the time line's highlight of the current row is in both pictures.
    QTest::mouseClick(canvas()->view(), Qt::LeftButton, {}, grip);
    ASSERT_TRUE(waitFor([&] { return project()->currentPart() == arm; }));
    TKVItem* row = FrameControlFloating->ItemFromPart(arm);
    ASSERT_TRUE(row);
    QImage cellBefore;
    ASSERT_TRUE(waitFor([&] {
        const QImage now = chartCell(row, 5);
        const bool same = !now.isNull() && now == cellBefore;
        cellBefore = now;
        return same;
    }));
    EXPECT_FALSE(keyAt(walk, "arm", KvAttributeKind::POSX, 5) || keyAt(walk, "arm", KvAttributeKind::POSY, 5));
    const size_t depth = undoDepth(pack);

    const QPoint by = dragOnCanvas(grip, grip + QPoint(50, 60));
    EXPECT_TRUE(waitFor([&] { return near(blobOf(canvasPicture(), kBlue, 8).centre, before.centre + by, 2.5); }))
        << "the arm at " << at(blobOf(canvasPicture(), kBlue, 8).centre) << ", wanted at "
        << at(before.centre + QPointF(by));
    EXPECT_EQ(undoDepth(pack), depth + 1);
    EXPECT_TRUE(keyAt(walk, "arm", KvAttributeKind::POSX, 5) && keyAt(walk, "arm", KvAttributeKind::POSY, 5));
    EXPECT_TRUE(waitFor([&] {
        row = FrameControlFloating->ItemFromPart(arm);
        return row && chartCell(row, 5) != cellBefore;
    })) << "no key drawn in the arm's row at frame 5";
    EXPECT_EQ(shownFrame(), 5);

    ASSERT_TRUE(clickMenu(QStringLiteral("Undo")));
    EXPECT_TRUE(waitFor([&] { return near(blobOf(canvasPicture(), kBlue, 8).centre, before.centre); }))
        << "the arm at " << at(blobOf(canvasPicture(), kBlue, 8).centre) << ", wanted back at " << at(before.centre);
    EXPECT_EQ(undoDepth(pack), depth);
    EXPECT_FALSE(keyAt(walk, "arm", KvAttributeKind::POSX, 5) || keyAt(walk, "arm", KvAttributeKind::POSY, 5));
    EXPECT_TRUE(waitFor([&] {
        row = FrameControlFloating->ItemFromPart(arm);
        return row && chartCell(row, 5) == cellBefore;
    })) << "the arm's row at frame 5 still drawn with a key";
}

TEST(EditorJourney, APartDraggedOnTheCanvasKeysItAndOneUndoPutsItBack)
{
    const auto journey = prepare("journey");
    runStep(*journey, "APartDraggedOnTheCanvasKeysItAndOneUndoPutsItBack");
}

namespace {

// A click on the value of the attribute panel's row of the kind, as a user opens its dialog.
bool clickAttributeRow(KvAttributeKind kind)
{
    QtTreePropertyBrowser* browser = AttributeFloating ? AttributeFloating->attributeBrowser() : nullptr;
    QtPropertyEditorView* view = browser ? browser->editorView() : nullptr;
    QPoint where;
    const bool shown = view && waitFor([&] {
        QtProperty* row = AttributeFloating->attributeRow(kind);
        if (!row || !row->isEnabled() || browser->items(row).isEmpty() || !view->isVisible())
            return false;
        QTreeWidgetItem* item = browser->browserPrivate()->browserItemToTreeItem.value(browser->items(row).front());
        if (!item || item->isHidden())
            return false;
        const QRect rect = view->visualRect(view->indexFromItem(item, 1));
        where = QPoint(rect.left() + std::min(6, rect.width() / 2), rect.center().y());
        if (view->viewport()->rect().contains(where))
            return true;
        // Out of sight: the panel turned by the wheel, across when the value is right of it.
        const QRect shown = view->viewport()->rect();
        const QPoint turn = where.x() >= shown.right()  ? QPoint(-120, 0)
                            : where.x() < shown.left()  ? QPoint(120, 0)
                            : where.y() >= shown.bottom() ? QPoint(0, -120)
                                                          : QPoint(0, 120);
        QWheelEvent wheel(shown.center(), view->viewport()->mapToGlobal(shown.center()), QPoint(), turn,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        return false;
    });
    if (!shown)
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    return true;
}

// The colour picker's hexadecimal field: the line edit that is not a spin box's.
QLineEdit* hexField(QColorDialog& picker)
{
    for (QLineEdit* edit : picker.findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) && edit->isVisible())
            return edit;
    return nullptr;
}

// The picker's button of that text.
QPushButton* pickerButton(QColorDialog& picker, const char* text)
{
    for (QPushButton* button : picker.findChildren<QPushButton*>())
        if (plain(button->text()) == QLatin1String(text) && button->isVisible())
            return button;
    return nullptr;
}

// The part colour dialog's colour button clicked, a colour typed into the picker it opens, and
// the picker ended by OK or by Escape; false when a control was not there.
bool pickColour(AttrEditDialog& dialog, const char* typed, bool ok)
{
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("SingleColorButton"));
    if (!button || !waitFor([&] { return button->isVisible() && button->isEnabled(); }))
        return false;
    auto done = std::make_shared<bool>(false);
    const auto shown = onShown<PopupColorDialog>([typed, ok, done](PopupColorDialog& picker) {
        QLineEdit* hex = hexField(picker);
        QPushButton* accept = pickerButton(picker, "OK");
        if (!hex || !accept) {
            picker.reject();
            return;
        }
        QTest::mouseClick(hex, Qt::LeftButton);
        hex->selectAll();
        QTest::keyClicks(hex, QLatin1String(typed));
        QTest::keyClick(hex, Qt::Key_Tab);
        *done = true;
        if (ok)
            QTest::mouseClick(accept, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &picker, Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return waitFor([&] { return *shown; }) && *done && waitFor([] { return !QApplication::activeModalWidget(); });
}

} // namespace

// The body's part colour set in its value dialog, opened from the attribute panel: a colour
// typed into the picker and confirmed with OK colours the body on the canvas in one undo step;
// a colour typed and cancelled with Escape leaves the body and the undo steps as they were.
TEST(JourneyStep, APartColourTypedAndConfirmedWithOKInItsValueDialog)
{
    ASSERT_TRUE(openWalk());
    KvAnimePack* pack = heroPack();
    KvPart* body = pack->model()->findPart("body");
    ASSERT_TRUE(pickOnTimeLine(body));
    AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(KvAttributeKind::PCOL);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(clickAttributeRow(KvAttributeKind::PCOL))
        << "no part colour row to click among " << AttributeFloating->attributeRowCount() << " rows";
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); })) << "the part colour dialog did not open";
    const Blob green = settledBlob(kGreen);
    const size_t depth = undoDepth(pack);

    // The part colour multiplies: magenta over the green body leaves its red and blue.
    const QRgb dark = qRgb(40, 0, 40);
    ASSERT_TRUE(pickColour(*dialog, "#ff00ff", true));
    EXPECT_TRUE(waitFor([&] { return blobOf(canvasPicture(), kGreen, 8).count == 0; }))
        << blobOf(canvasPicture(), kGreen, 8).count << " green pixels left";
    const Blob coloured = settledBlob(dark);
    EXPECT_GT(coloured.count, green.count * 9 / 10) << "dark " << coloured.count << ", green before " << green.count;
    EXPECT_TRUE(near(coloured.centre, green.centre)) << at(coloured.centre) << " against " << at(green.centre);
    EXPECT_EQ(undoDepth(pack), depth + 1);

    // Cyan over green would leave it green without its red.
    ASSERT_TRUE(pickColour(*dialog, "#00ffff", false));
    const Blob kept = settledBlob(dark);
    EXPECT_EQ(kept.count, coloured.count) << "the body's colour changed by the cancelled picker";
    EXPECT_EQ(blobOf(canvasPicture(), qRgb(0, 200, 40), 8).count, 0) << "the cancelled colour shows";
    EXPECT_EQ(undoDepth(pack), depth + 1);

    // The one step is the whole change.
    ASSERT_TRUE(clickMenu(QStringLiteral("Undo")));
    EXPECT_TRUE(waitFor([&] { return blobOf(canvasPicture(), kGreen, 8).count == green.count; }))
        << blobOf(canvasPicture(), kGreen, 8).count << " green pixels against " << green.count;
    EXPECT_EQ(undoDepth(pack), depth);
}

TEST(EditorJourney, APartColourTypedAndConfirmedWithOKInItsValueDialog)
{
    const auto journey = prepare("journey");
    runStep(*journey, "APartColourTypedAndConfirmedWithOKInItsValueDialog");
}

namespace {

// Where a journey keeps what a later start of the editor compares with: beside the project's
// folder, in the journey's own folder.
std::string besideProject(const char* name)
{
    const std::filesystem::path file(project()->filePath);
    return (file.parent_path().parent_path() / name).string();
}

} // namespace

// Project > optimise on the opened project, through the dialog: its current-project button,
// an output typed in, Convert; the optimiser reports its result and the project stays open.
TEST(JourneyStep, TheProjectOptimisedThroughItsDialog)
{
    ASSERT_TRUE(openWalk());
    const QImage frame0 = canvasPicture();
    ASSERT_TRUE(frame0.save(QString::fromStdString(besideProject("frame0.png"))));
    const std::string output = besideProject("optimised/game.kvpj");
    bool filled = false;
    const auto shown = onShown<ProjectOptimizeDialog>([&](ProjectOptimizeDialog& d) {
        auto* current = d.findChild<QToolButton*>(QStringLiteral("ButtonInputCurrent"));
        auto* input = d.findChild<QLineEdit*>(QStringLiteral("TextBoxInput"));
        auto* out = d.findChild<QLineEdit*>(QStringLiteral("TextBoxOutput"));
        auto* convert = d.findChild<QPushButton*>(QStringLiteral("ButtonOK"));
        if (!current || !input || !out || !convert) {
            d.reject();
            return;
        }
        QTest::mouseClick(current, Qt::LeftButton);
        QTest::mouseClick(out, Qt::LeftButton);
        out->selectAll();
        QTest::keyClick(out, Qt::Key_Delete);
        QTest::keyClicks(out, QString::fromStdString(output));
        filled = input->text().toStdString() == project()->filePath && out->text().toStdString() == output;
        QTest::mouseClick(convert, Qt::LeftButton);
    });
    const size_t boxes = seenBoxes().size();
    ASSERT_TRUE(clickMenu(QStringLiteral("OptimizeProject")));
    ASSERT_TRUE(waitFor([&] { return *shown; }));
    EXPECT_TRUE(filled);
    // The result is told in a box of its own, answered with its OK.
    EXPECT_TRUE(waitFor([&] { return seenBoxes().size() > boxes && !QApplication::activeModalWidget(); }, 60000))
        << boxesText();
    ASSERT_GT(seenBoxes().size(), boxes) << boxesText();
    const SeenBox& result = seenBoxes().back();
    EXPECT_NE(result.text.find("Success: 1 Failure: 0"), std::string::npos) << boxesText();
    EXPECT_EQ(result.pressed.rfind("OK", 0), 0u) << boxesText();
    EXPECT_TRUE(std::filesystem::is_regular_file(output));
    ASSERT_TRUE(heroPack());
    EXPECT_TRUE(waitFor([&] { return canvasPicture() == frame0; })) << "the open project draws as before";
}

// The optimised copy opened on the next start draws frame 0 of "walk" as the project did.
TEST(JourneyStep, TheOptimisedProjectDrawsTheSameFrame)
{
    const QImage before(QString::fromStdString(besideProject("frame0.png")));
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(openWalk());
    const QImage after = canvasPicture();
    ASSERT_EQ(after.size(), before.size());
    for (const QRgb colour : {kGreen, kBlue}) {
        const Blob was = blobOf(before, colour, 8), is = blobOf(after, colour, 8);
        EXPECT_NEAR(is.count, was.count, was.count / 50 + 2) << qRed(colour) << "," << qGreen(colour) << "," << qBlue(colour);
        EXPECT_TRUE(near(is.centre, was.centre, 1.0)) << at(is.centre) << " against " << at(was.centre);
    }
}

TEST(EditorJourney, TheProjectOptimisedThroughItsDialogOpensAndDrawsTheSameFrame)
{
    const auto journey = prepare("journey");
    runStep(*journey, "TheProjectOptimisedThroughItsDialog");
    const std::string output = journey->root + "/optimised/game.kvpj";
    ASSERT_TRUE(std::filesystem::is_regular_file(output));
    runStep(*journey, "TheOptimisedProjectDrawsTheSameFrame", "Later", output);
}

// ---- The preview and the key-binding editor, made on first use, keep their places. ----

namespace {

const QPoint kPreviewAt(700, 300);
const QPoint kKeyEditorAt(150, 520);

// The working layout's entry of that window, as the last save wrote it.
QJsonObject savedLayoutEntry(const char* window)
{
    QFile file(QtlWindowStateFile::getInstance()->getLayoutFolderPath() + QStringLiteral("/default.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(window)).toObject();
}

QString posText(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

bool previewShown() { return PreviewDialog::existsInstance() && PreviewDialog::getInstance()->isVisible(); }
bool keyEditorShown()
{
    return KeyBindEditorDialog::existingInstance() && KeyBindEditorDialog::existingInstance()->isVisible();
}

// The preview draws the journey's walk: its green body and blue arm.
bool previewDrawsWalk()
{
    const QImage picture = PreviewDialog::getInstance()->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    return blobOf(picture, qRgb(40, 200, 40), 8).count > 100 && blobOf(picture, qRgb(40, 40, 220), 8).count > 50;
}

// Window > Preview > the built-in preview, clicked as a user clicks: the item opens its
// sub-menu of previews, whose first entry toggles the preview window.
bool clickPreviewEntry()
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        QAction* item = menu ? itemOf(menu, QStringLiteral("ShowPreview")) : nullptr;
        if (!item)
            continue;
        if (!waitFor([&] { return top->isEnabled() && bar->actionGeometry(top).isValid(); }))
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (!waitFor([&] { return menu->isVisible() && item->menu(); }))
            return false;
        QMenu* sub = item->menu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        if (!waitFor([&] { return sub->isVisible(); }))
            return false;
        for (QAction* entry : sub->actions()) {
            auto* action = qobject_cast<KvMenuAction*>(entry);
            if (!action || action->getCommand() != QLatin1String("ShowPreview"))
                continue;
            if (!waitFor([&] { return sub->actionGeometry(entry).isValid() && entry->isEnabled(); }))
                return false;
            QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(entry).center());
            return true;
        }
        return false;
    }
    return false;
}


} // namespace

// Neither window is made before its first use; each opens from its menu item with its texts, the
// preview on the animation opened before it, and both are moved before quitting.
TEST(JourneyStep, ThePreviewAndTheKeyBindingEditorOpenedFromTheirMenuAndMoved)
{
    EXPECT_FALSE(PreviewDialog::existsInstance());
    EXPECT_EQ(KeyBindEditorDialog::existingInstance(), nullptr);
    KvAnimePack* pack = heroPack();
    ASSERT_TRUE(pack);
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return current() == walk; }));

    ASSERT_TRUE(clickPreviewEntry());
    ASSERT_TRUE(waitFor(previewShown));
    PreviewDialog* preview = PreviewDialog::getInstance();
    // Its title tells the zoom and the size of the animation's canvas.
    EXPECT_TRUE(preview->windowTitle().startsWith(QStringLiteral("Preview - (")) &&
                preview->windowTitle().endsWith(QStringLiteral(" 640 x 480")))
        << preview->windowTitle().toStdString();
    EXPECT_EQ(preview->parentWidget(), gMainFormUnit);
    EXPECT_EQ(preview->animation(), walk);
    EXPECT_TRUE(waitFor(previewDrawsWalk)) << "the preview draws walk";

    ASSERT_TRUE(clickMenu(QStringLiteral("ShowKeyBindEditor")));
    ASSERT_TRUE(waitFor(keyEditorShown));
    KeyBindEditorDialog* keys = KeyBindEditorDialog::existingInstance();
    EXPECT_EQ(keys->windowTitle().toStdString(), "Key Bindings Editor");
    EXPECT_EQ(keys->parentWidget(), gMainFormUnit);
    auto* close = keys->findChild<QPushButton*>(QStringLiteral("buttonClose"));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text().toStdString(), "Close");

    preview->move(kPreviewAt);
    keys->move(kKeyEditorAt);
    ASSERT_TRUE(waitFor([&] { return preview->pos() == kPreviewAt && keys->pos() == kKeyEditorAt; }));
    ASSERT_TRUE(quitByMenu());
    const QJsonObject previewEntry = savedLayoutEntry("KvPreview");
    EXPECT_EQ(previewEntry.value(QStringLiteral("pos")).toString().toStdString(), posText(kPreviewAt).toStdString());
    EXPECT_TRUE(previewEntry.value(QStringLiteral("isShow")).toBool());
    const QJsonObject keysEntry = savedLayoutEntry("KvKeyBindEditor");
    EXPECT_EQ(keysEntry.value(QStringLiteral("pos")).toString().toStdString(), posText(kKeyEditorAt).toStdString());
    EXPECT_TRUE(keysEntry.value(QStringLiteral("isShow")).toBool());
}

// Shown at the quit, both are back at the start where they were; closed from their menu items.
TEST(JourneyStep, ThePreviewAndTheKeyBindingEditorShownAtTheQuitShowAgainWhereTheyWere)
{
    ASSERT_TRUE(waitFor([] { return previewShown() && keyEditorShown(); }))
        << "preview made " << PreviewDialog::existsInstance() << " shown " << previewShown() << ", key editor made "
        << (KeyBindEditorDialog::existingInstance() != nullptr) << " shown " << keyEditorShown();
    PreviewDialog* preview = PreviewDialog::getInstance();
    KeyBindEditorDialog* keys = KeyBindEditorDialog::existingInstance();
    EXPECT_TRUE(waitFor([&] { return preview->pos() == kPreviewAt; })) << preview->x() << "," << preview->y();
    EXPECT_TRUE(waitFor([&] { return keys->pos() == kKeyEditorAt; })) << keys->x() << "," << keys->y();
    EXPECT_EQ(preview->parentWidget(), gMainFormUnit);
    EXPECT_EQ(keys->parentWidget(), gMainFormUnit);
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("ShowPreview"))->isChecked());

    ASSERT_TRUE(clickPreviewEntry());
    ASSERT_TRUE(waitFor([&] { return !preview->isVisible(); }));
    ASSERT_TRUE(clickMenu(QStringLiteral("ShowKeyBindEditor")));
    ASSERT_TRUE(waitFor([&] { return !keys->isVisible(); }));
    ASSERT_TRUE(quitByMenu());
}

// Hidden at the quit, neither is made; the layout saved at this quit keeps where they were.
TEST(JourneyStep, ASessionThatNeverOpensThemKeepsTheirPlacesInTheLayout)
{
    EXPECT_FALSE(PreviewDialog::existsInstance());
    EXPECT_EQ(KeyBindEditorDialog::existingInstance(), nullptr);
    EXPECT_FALSE(gCommandController.getCommand(QStringLiteral("ShowPreview"))->isChecked());
    ASSERT_TRUE(quitByMenu());
    EXPECT_FALSE(PreviewDialog::existsInstance());
    const QJsonObject previewEntry = savedLayoutEntry("KvPreview");
    EXPECT_EQ(previewEntry.value(QStringLiteral("pos")).toString().toStdString(), posText(kPreviewAt).toStdString());
    EXPECT_FALSE(previewEntry.value(QStringLiteral("isShow")).toBool(true));
    const QJsonObject keysEntry = savedLayoutEntry("KvKeyBindEditor");
    EXPECT_EQ(keysEntry.value(QStringLiteral("pos")).toString().toStdString(), posText(kKeyEditorAt).toStdString());
    EXPECT_FALSE(keysEntry.value(QStringLiteral("isShow")).toBool(true));
}

// Made later, by the preview's key and the editor's menu item, each opens at its kept place.
TEST(JourneyStep, MadeLaterByKeyAndMenuTheyOpenWhereTheyWere)
{
    EXPECT_FALSE(PreviewDialog::existsInstance());
    const QString kept = savedLayoutEntry("KvPreview").value(QStringLiteral("pos")).toString();
    EXPECT_EQ(kept.toStdString(), posText(kPreviewAt).toStdString());
    gMainFormUnit->activateWindow();
    ASSERT_TRUE(waitFor([] { return QApplication::activeWindow() == gMainFormUnit; }));
    QTest::keyClick(gMainFormUnit, Qt::Key_9, Qt::ControlModifier);
    ASSERT_TRUE(waitFor(previewShown));
    EXPECT_TRUE(waitFor([] { return PreviewDialog::getInstance()->pos() == kPreviewAt; }))
        << PreviewDialog::getInstance()->x() << "," << PreviewDialog::getInstance()->y();
    // No animation is open yet.
    EXPECT_EQ(PreviewDialog::getInstance()->windowTitle().toStdString(), "Preview");
    ASSERT_TRUE(clickMenu(QStringLiteral("ShowKeyBindEditor")));
    ASSERT_TRUE(waitFor(keyEditorShown));
    EXPECT_TRUE(waitFor([] { return KeyBindEditorDialog::existingInstance()->pos() == kKeyEditorAt; }))
        << KeyBindEditorDialog::existingInstance()->x() << "," << KeyBindEditorDialog::existingInstance()->y();
}

TEST(EditorJourney, ThePreviewAndTheKeyBindingEditorMadeOnFirstUseKeepTheirPlacesAcrossStarts)
{
    const auto journey = prepare("journey");
    runStep(*journey, "ThePreviewAndTheKeyBindingEditorOpenedFromTheirMenuAndMoved");
    runStep(*journey, "ThePreviewAndTheKeyBindingEditorShownAtTheQuitShowAgainWhereTheyWere");
    runStep(*journey, "ASessionThatNeverOpensThemKeepsTheirPlacesInTheLayout");
    runStep(*journey, "MadeLaterByKeyAndMenuTheyOpenWhereTheyWere");
}

// ---- The template dock, whose panel is made on first use, keeps its place. ----

namespace {

const QPoint kTemplatesAt(900, 240);

QDockWidget* templateDock() { return gMainFormUnit->dock(MainFormUnit::Templates); }

// The dock shows the panel, painted.
bool templatePanelShown()
{
    QDockWidget* dock = templateDock();
    return dock->isVisible() && TmplateContainerView::m_pForm &&
           dock->widget() == TmplateContainerView::m_pForm && TmplateContainerView::m_pForm->isVisible();
}

// The pixels of the panel's list as the screen shows them that are not its background: the rows'
// titles.
int drawnListPixels()
{
    QWidget* viewport = TmplateContainerView::m_pForm->listWidget()->viewport();
    const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const QImage shot = viewport->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const QRgb background = viewport->palette().color(viewport->backgroundRole()).rgb();
    int drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                ++drawn;
    return drawn;
}

// The dock floated out of the window and moved there.
bool floatedTo(QDockWidget* dock, const QPoint& at)
{
    // Moved once the window manager has placed the floating window, as a user moves it. Off
    // a maximised window a dock floats as tall as the screen: it is made short enough to lie
    // on the screen at its new place, where a restore keeps it.
    dock->setFloating(true);
    if (!kvprogram::waitForFrame(dock, 20000))
        return false;
    const QRect screen = dock->screen()->availableGeometry();
    dock->resize(dock->width(), std::min(dock->height(), screen.bottom() - at.y() - 40));
    dock->move(at);
    return waitFor([&] {
        return dock->isFloating() && dock->pos() == at && kvprogram::frameSettled(dock) &&
               screen.contains(dock->frameGeometry());
    });
}

// The dock's menu item clicked hides it and clears its check mark.
bool hiddenByItsMenuItem(QDockWidget* dock, const char* command)
{
    return clickMenu(QString::fromLatin1(command)) && waitFor([&] { return !dock->isVisible(); }) &&
           !gCommandController.getCommand(QString::fromLatin1(command))->isChecked();
}

// The question the project's open asked before the first paint went to the application's box.
bool deprecationAskedInOurBox()
{
    for (const SeenBox& box : seenBoxes())
        if (box.text.find("deprecated functions") != std::string::npos && box.pressed == "Later" && box.ours)
            return true;
    return false;
}

} // namespace

// Hidden at the start, the dock opens from its menu item with its panel; the templates written
// meanwhile come in by its refresh button, and the dock is floated aside before the quit.
TEST(JourneyStep, TheTemplateDockOpensFromItsMenuRefreshesAndIsFloatedAside)
{
    ASSERT_TRUE(deprecationAskedInOurBox()) << boxesText();
    EXPECT_EQ(KvGetMessageBoxHook(), gMessageDialog);
    EXPECT_EQ(gMessageDialog->parentWidget(), gMainFormUnit);
    QDockWidget* dock = templateDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    const QString root = QString::fromStdString(KvPath::combine(KvGetUserBaseDirectory(), "plugins/templates"));
    ASSERT_TRUE(QDir().mkpath(root));
    for (const char* title : {"run", "walk"})
        ASSERT_TRUE(tmpltest::writeTemplate(root + "/" + title + ".xml", QString::fromLatin1(title)));

    ASSERT_TRUE(clickMenu(QStringLiteral("ShowTmplate")));
    ASSERT_TRUE(waitFor(templatePanelShown));
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("ShowTmplate"))->isChecked());
    TmplateContainerView* panel = TmplateContainerView::m_pForm;
    EXPECT_EQ(panel->listWidget()->count(), 0);
    auto* refresh = panel->findChild<QPushButton*>(QStringLiteral("pushButtonRefresh"));
    ASSERT_NE(refresh, nullptr);
    // The panel made on first use is laid out a turn after it shows: until then the button
    // has no face a click can land on.
    ASSERT_TRUE(waitFor([&] {
        QStyleOptionButton face;
        face.initFrom(refresh);
        return refresh->isVisible() &&
               refresh->style()->subElementRect(QStyle::SE_PushButtonBevel, &face, refresh).contains(refresh->rect().center());
    }));
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return panel->listWidget()->count() == 2; })) << panel->listWidget()->count();
    EXPECT_TRUE(waitFor([] { return drawnListPixels() > 40; })) << drawnListPixels();

    ASSERT_TRUE(floatedTo(dock, kTemplatesAt)) << dock->x() << "," << dock->y();
    ASSERT_TRUE(quitByMenu());
}

// Shown at the quit, the dock is back at the start where it was, its panel drawing the two
// templates; its menu item hides it again.
TEST(JourneyStep, TheTemplateDockShownAtTheQuitShowsAgainWhereItWas)
{
    ASSERT_TRUE(deprecationAskedInOurBox()) << boxesText();
    QDockWidget* dock = templateDock();
    ASSERT_TRUE(waitFor(templatePanelShown));
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(waitFor([&] { return dock->pos() == kTemplatesAt; })) << dock->x() << "," << dock->y();
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("ShowTmplate"))->isChecked());
    EXPECT_EQ(TmplateContainerView::m_pForm->listWidget()->count(), 2);
    EXPECT_TRUE(waitFor([] { return drawnListPixels() > 40; })) << drawnListPixels();

    EXPECT_TRUE(hiddenByItsMenuItem(dock, "ShowTmplate"));
    ASSERT_TRUE(quitByMenu());
}

TEST(EditorJourney, TheTemplateDockMadeOnFirstUseKeepsItsPlaceAcrossStarts)
{
    const auto journey = prepare("oldexport/project");
    runStep(*journey, "TheTemplateDockOpensFromItsMenuRefreshesAndIsFloatedAside");
    runStep(*journey, "TheTemplateDockShownAtTheQuitShowsAgainWhereItWas");
}

// ---- The canvas settings dock, behind the attribute panel's tab, keeps its place. ----

namespace {

const QPoint kCanvasSettingsAt(860, 300);

QDockWidget* canvasSettingsDock() { return gMainFormUnit->dock(MainFormUnit::LayoutInfo); }

// A dock behind another's tab stays visible, moved off the screen.
bool onScreen(const QWidget* widget) { return widget->isVisible() && !widget->visibleRegion().isEmpty(); }

// The dock shows its panel, on screen.
bool canvasSettingsShown()
{
    QDockWidget* dock = canvasSettingsDock();
    return onScreen(dock) && LayoutInfoGadget::m_pForm && dock->widget() == LayoutInfoGadget::m_pForm &&
           onScreen(LayoutInfoGadget::m_pForm);
}

// The canvas width the panel's field shows, as the screen shows it: its text drawn, its value.
int shownCanvasWidth()
{
    auto* width = LayoutInfoGadget::m_pForm->findChild<QSpinBox*>(QStringLiteral("Edit1"));
    if (!width || !width->isVisible())
        return -1;
    const QRect area(width->mapToGlobal(QPoint(0, 0)), width->size());
    const QImage shot = width->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    int colours = 0;
    QRgb last = 0;
    for (int x = 0; x < shot.width(); ++x) {
        const QRgb at = shot.pixel(x, shot.height() / 2);
        colours += at != last;
        last = at;
    }
    return colours > 4 ? width->value() : -1;
}

// The main window's tab that raises the dock, clicked.
bool clickTabOf(QDockWidget* dock)
{
    for (QTabBar* bar : gMainFormUnit->findChildren<QTabBar*>()) {
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == dock->windowTitle()) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
                return true;
            }
    }
    return false;
}

bool walkOpened()
{
    KvAnimation* walk = heroPack() ? heroPack()->anime("walk") : nullptr;
    return walk && doubleClickInTree(walk) && waitFor([&] { return current() == walk; });
}

} // namespace

// Behind the attribute panel at the start, the dock's tab raises it in the attribute panel's
// place, showing the canvas of the animation opened; it is floated aside before the quit.
TEST(JourneyStep, TheCanvasSettingsTabRaisedByAClickShowsTheCanvasAndIsFloatedAside)
{
    ASSERT_TRUE(boxSeen("deprecated functions", "Later")) << boxesText();
    ASSERT_TRUE(walkOpened());
    QDockWidget* dock = canvasSettingsDock();
    QDockWidget* attribute = gMainFormUnit->dock(MainFormUnit::Attribute);
    EXPECT_FALSE(onScreen(dock));
    ASSERT_TRUE(onScreen(attribute));
    const QRect place = attribute->geometry();

    ASSERT_TRUE(clickTabOf(dock));
    ASSERT_TRUE(waitFor(canvasSettingsShown));
    EXPECT_FALSE(onScreen(attribute));
    EXPECT_EQ(dock->geometry(), place);
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("ShowLayoutInfo"))->isChecked());
    const int width = current()->settings.canvasSize.x;
    ASSERT_GT(width, 0);
    EXPECT_TRUE(waitFor([&] { return shownCanvasWidth() == width; })) << shownCanvasWidth();

    ASSERT_TRUE(floatedTo(dock, kCanvasSettingsAt)) << dock->x() << "," << dock->y();
    ASSERT_TRUE(quitByMenu());
}

// Floating at the quit, the dock is back at the start where it was, showing the canvas of the
// animation opened; its menu item hides it.
TEST(JourneyStep, TheCanvasSettingsDockFloatedAtTheQuitShowsAgainWhereItWas)
{
    ASSERT_TRUE(boxSeen("deprecated functions", "Later")) << boxesText();
    QDockWidget* dock = canvasSettingsDock();
    ASSERT_TRUE(waitFor(canvasSettingsShown));
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(waitFor([&] { return dock->pos() == kCanvasSettingsAt; })) << dock->x() << "," << dock->y();
    ASSERT_TRUE(walkOpened());
    const int width = current()->settings.canvasSize.x;
    EXPECT_TRUE(waitFor([&] { return shownCanvasWidth() == width; })) << shownCanvasWidth();

    EXPECT_TRUE(hiddenByItsMenuItem(dock, "ShowLayoutInfo"));
    ASSERT_TRUE(quitByMenu());
}

TEST(EditorJourney, TheCanvasSettingsDockMadeOnFirstUseKeepsItsPlaceAcrossStarts)
{
    const auto journey = prepare("oldexport/project");
    runStep(*journey, "TheCanvasSettingsTabRaisedByAClickShowsTheCanvasAndIsFloatedAside");
    runStep(*journey, "TheCanvasSettingsDockFloatedAtTheQuitShowsAgainWhereItWas");
}

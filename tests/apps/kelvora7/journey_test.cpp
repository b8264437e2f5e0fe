// The editor as a user meets it, one journey a process: started with a copied project on the
// command line, driven by clicks and keys on its windows while its ticker and timers run, and
// judged by what it shows (canvas pixels, time line rows) and what it writes.
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undobuffermanager.h"
#include "journey.h"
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
#include "playback/animecontroller.h"
#include "app/preferences/backupselectordialog.h"
#include "app/tools/oldversionexporterdialog.h"
#include "gui/tools/inputboxunit.h"
#include "views/attributes/attributewidget.h"
#include "views/panels/projectlistwidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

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

// The project tree's row of the object, its category and pack rows opened by clicks on their
// arrows as needed; null when it is not there.
QTreeWidgetItem* treeRow(const KvObject* object)
{
    auto* list = gMainFormUnit->findChild<ProjectListWidget*>();
    QTreeWidget* tree = list ? list->treeWidget() : nullptr;
    if (!tree)
        return nullptr;
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !row; ++it)
        if (auto* item = dynamic_cast<ProjectTreeItem*>(*it); item && item->object == object)
            row = item;
    if (!row)
        return nullptr;
    std::vector<QTreeWidgetItem*> closed;
    for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        if (!up->isExpanded())
            closed.insert(closed.begin(), up);
    for (QTreeWidgetItem* up : closed) {
        // The arrow left of the row's text.
        const QRect rect = tree->visualItemRect(up);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
        if (!waitFor([&] { return up->isExpanded(); }))
            return nullptr;
    }
    return row;
}

// The row picked by a double-click in the project tree, as a user opens an animation.
bool doubleClickInTree(const KvObject* object)
{
    QTreeWidgetItem* row = treeRow(object);
    if (!row)
        return false;
    QTreeWidget* tree = row->treeWidget();
    // The tree is short: the wheel turned over it until the row shows whole.
    const auto inView = [&] { return tree->viewport()->rect().contains(tree->visualItemRect(row)); };
    for (int turn = 0; turn < 100 && !inView(); ++turn) {
        const QPoint middle = tree->viewport()->rect().center();
        const int down = tree->visualItemRect(row).top() > middle.y() ? -120 : 120;
        QWheelEvent wheel(middle, tree->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, down),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree->viewport(), &wheel);
        QApplication::processEvents();
    }
    // A viewport lower than a row never holds it whole: then the row is brought to its
    // middle and clicked where it shows.
    if (!inView())
        tree->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    const QRect shown = tree->visualItemRect(row).intersected(tree->viewport()->rect());
    if (shown.height() < 3)
        return false;
    const QPoint at = shown.center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    return true;
}

bool boxSeen(const char* text, const char* pressed)
{
    for (const SeenBox& box : seenBoxes())
        if (box.text.find(text) != std::string::npos && box.pressed == pressed)
            return true;
    return false;
}

std::string boxesText()
{
    std::string all;
    for (const SeenBox& box : seenBoxes())
        all += "[" + box.pressed + "] " + box.text + "\n";
    return all;
}

// ---- Run in the parent: each journey a child process. ----


// A journey's home and copied project, removed with it.
struct Journey {
    std::string root;
    std::string projectFile;
    Journey(std::string r, std::string p) : root(std::move(r)), projectFile(std::move(p)) {}
    Journey(const Journey&) = delete;
    ~Journey()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

std::unique_ptr<Journey> prepare(const char* fixture)
{
    const std::string base = QDir::tempPath().toStdString() + "/kvjourney-XXXXXX";
    std::string root = base;
    if (!::mkdtemp(root.data()))
        std::abort();
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime"})
        std::filesystem::create_directories(root + "/" + sub);
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::filesystem::copy(std::string(KV_FIXTURES_DIR "/") + fixture, root + "/project",
                          std::filesystem::copy_options::recursive);
    return std::make_unique<Journey>(root, root + "/project/game.kvpj");
}

// The journey's step run in an editor started with the project; its output on failure.
void runStep(const Journey& journey, const char* step, const char* answer = "Later")
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = QString::fromStdString(journey.root);
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("KV_JOURNEY_ANSWER"), QString::fromLatin1(answer));
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--journey-child"),
                  QStringLiteral("--gtest_filter=JourneyStep.") + QLatin1String(step),
                  QString::fromStdString(journey.projectFile)});
    ASSERT_TRUE(editor.waitForStarted(30000));
    const bool finished = editor.waitForFinished(150000);
    if (!finished) {
        editor.kill();
        editor.waitForFinished(10000);
    }
    const std::string output = editor.readAll().toStdString();
    if (qEnvironmentVariableIsSet("KV_JOURNEY_VERBOSE"))
        std::fputs(output.c_str(), stdout);
    EXPECT_TRUE(finished) << "the editor did not end\n" << output;
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(editor.exitCode(), 0) << output;
}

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
    ASSERT_TRUE(boxSeen("deprecated functions", "Convert Now")) << boxesText();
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
    runStep(*journey, "ConvertRemovesTheOldKeys", "Convert Now");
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
    EXPECT_TRUE(waitFor([] { return partRow(QStringLiteral("Output"))->text(1) == QLatin1String("False"); }));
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
                                    partRow(QStringLiteral("Output"))->text(1) == QLatin1String("False"); }));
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

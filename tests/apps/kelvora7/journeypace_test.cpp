// The editor at a person's pace: each question of its start and a dialog held open while it
// plays stand until the longest timer the editor arms at start has fired, then are answered
// by clicks, and the editor goes on as after a quick answer.
#include "app/preferences/backupselectordialog.h"
#include "app/shell/startup/fatalerror.h"
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/preferences/backup.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "journey.h"
#include "programfixture.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "views/timeline/framecontrolfloating.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using namespace kvjourney;

namespace {

// Just past the first-paint watch's longest wait, the longest timer of the start.
constexpr int kPaceMs = kKvFirstPaintLongestWaitMs + 500;

// "walk" opened by a double-click in the project tree, as after a quick answer.
void opensWalk()
{
    KvAnimePack* pack = kvprogram::openedPack();
    ASSERT_TRUE(pack) << boxesText();
    KvAnimation* walk = pack->anime("walk");
    ASSERT_TRUE(walk);
    const QImage before = canvasPicture();
    ASSERT_TRUE(doubleClickInTree(walk));
    ASSERT_TRUE(waitFor([&] { return gController.getProject()->currentAnimation() == walk; }));
    EXPECT_TRUE(waitFor([&] { return canvasPicture() != before; })) << "the canvas shows walk";
}

// The body, green on the canvas, seen at two new places.
bool bodyWalks()
{
    const QRgb green = qRgb(40, 200, 40);
    QPointF seen = blobOf(canvasPicture(), green, 8).centre;
    int moves = 0;
    return waitFor([&] {
        const QPointF now = blobOf(canvasPicture(), green, 8).centre;
        if (std::abs(now.x() - seen.x()) > 1.5 || std::abs(now.y() - seen.y()) > 1.5)
            ++moves, seen = now;
        return moves >= 2;
    });
}

// Each box of the start stood at least the pace before its answer.
void everyStartBoxWaited(std::initializer_list<std::pair<const char*, const char*>> boxes)
{
    for (const auto& [text, pressed] : boxes)
        EXPECT_TRUE(boxSeen(text, pressed)) << text << " / " << pressed << "\n" << boxesText();
}

const JourneyEnvironment kPaced{{QStringLiteral("KV_JOURNEY_PACE_MS"), QString::number(kPaceMs)}};

} // namespace

// ---- The steps, each inside its editor. ----

TEST(JourneyStep, TheDeprecationQuestionAnsweredLaterAtAPersonsPace)
{
    everyStartBoxWaited({{"deprecated functions", "Later"}});
    opensWalk();
}

TEST(JourneyStep, TheDeprecationQuestionAnsweredWithConvertAtAPersonsPace)
{
    everyStartBoxWaited({{"deprecated functions", "Convert"}, {"converter", "OK"}});
    opensWalk();
}

TEST(JourneyStep, TheDeprecationQuestionClosedWithEscapeAtAPersonsPace)
{
    everyStartBoxWaited({{"deprecated functions", "Escape"}});
    opensWalk();
}

// Played from the time line, the backup manager opened from its menu stands past the longest
// wait while the body walks, and is closed with its button: the editor plays on and stops.
TEST(JourneyStep, ADialogHeldOpenWhilePlaybackRuns)
{
    opensWalk();
    ASSERT_TRUE(clickTimeLineButton("btn_playstop"));
    ASSERT_TRUE(waitFor([] { return FrameControlFloating->playButtonState() == 2; })) << "the stop face";
    ASSERT_TRUE(bodyWalks()) << "not played";
    auto closed = std::make_shared<bool>(false);
    const auto shown = onShown<BackupSelectorDialog>([closed](BackupSelectorDialog& d) {
        QTimer::singleShot(kPaceMs, &d, [&d, closed] {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
            *closed = true;
        });
    });
    ASSERT_TRUE(clickMenu(QStringLiteral("OpenBackupSelector")));
    ASSERT_TRUE(waitFor([&] { return *shown; }));
    ASSERT_TRUE(waitFor([&] { return *closed && !QApplication::activeModalWidget(); }, kPaceMs + 20000));
    EXPECT_TRUE(bodyWalks()) << "no longer played after the dialog";
    ASSERT_TRUE(clickTimeLineButton("btn_playstop"));
    EXPECT_TRUE(waitFor([] { return FrameControlFloating->playButtonState() == 1; })) << "the play face";
}

// With the shortest interval the settings allow, the automatic backup falls due while the
// backup manager stands open past it: the editor goes on, and the backup of the unsaved
// change is written by the time the dialog has been closed a moment.
TEST(JourneyStep, AnAutomaticBackupFallingDueWhileADialogStandsOpen)
{
    opensWalk();
    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    const std::string path = project->filePath;
    ASSERT_TRUE(gModelController.ChangeAnimationName("dash"));
    KvBackupSettings settings = KvOption::getInstance()->backupSettings;
    settings.enabled = true;
    settings.performWhileIdling = false;
    settings.interval = KvBackupSettings::intervalMin;
    gAutoBackup->init(settings);
    gAutoBackup->start();
    const std::string backups = gAutoBackup->savePath();
    std::vector<std::string> before;
    KvGetBackup(path, backups, before);

    const int dueMs = KvBackupSettings::intervalMin * 60000 + 1500;
    auto closed = std::make_shared<bool>(false);
    const auto shown = onShown<BackupSelectorDialog>([closed, dueMs](BackupSelectorDialog& d) {
        QTimer::singleShot(dueMs, &d, [&d, closed] {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
            *closed = true;
        });
    });
    ASSERT_TRUE(clickMenu(QStringLiteral("OpenBackupSelector")));
    ASSERT_TRUE(waitFor([&] { return *shown; }));
    ASSERT_TRUE(waitFor([&] { return *closed && !QApplication::activeModalWidget(); }, dueMs + 20000));
    std::vector<std::string> after;
    EXPECT_TRUE(waitFor([&] {
        after.clear();
        KvGetBackup(path, backups, after);
        return after.size() > before.size();
    }, 15000)) << "no automatic backup was written";
    project->setDirty_(false);
    for (auto& [name, pack] : project->animePacks())
        pack->setDirty_(false);
}

// A run that ends in a crash leaves a backup of its unsaved change.
TEST(JourneyStep, ARunWithAnUnsavedChangeLeavesACrashBackup)
{
    KvAnimePack* pack = kvprogram::openedPack();
    ASSERT_TRUE(pack);
    pack->setDirty_(true);
    EXPECT_FALSE(kvfatal::writeCrashBackup().empty());
}

// The next start offers it; Yes, answered at a person's pace, applies it and opens the project
// again, whose deprecation question is answered at that pace too.
TEST(JourneyStep, TheCrashBackupOfferAnsweredYesAtAPersonsPace)
{
    everyStartBoxWaited({{"deprecated functions", "Later"}, {"made when Kelvora crashed", "Yes"}});
    // The project opens again from the backup and asks again.
    EXPECT_TRUE(waitFor([] {
        int asked = 0;
        for (const SeenBox& box : seenBoxes())
            asked += box.text.find("deprecated functions") != std::string::npos;
        return asked == 2 && !QApplication::activeModalWidget();
    }, kPaceMs + 30000)) << boxesText();
    opensWalk();
}

// ---- Run in the parent: each journey a child process. ----

TEST(EditorJourney, EachStartQuestionAnsweredAfterTheLongestWaitLeavesTheEditorRunning)
{
    const struct {
        const char* fixture;
        const char* step;
        const char* answer;
    } cases[] = {
        {"oldexport/project", "TheDeprecationQuestionAnsweredLaterAtAPersonsPace", "Later"},
        {"journey", "TheDeprecationQuestionAnsweredWithConvertAtAPersonsPace", "Convert"},
        {"journey", "TheDeprecationQuestionClosedWithEscapeAtAPersonsPace", "Escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto journey = prepare(c.fixture);
        runStep(*journey, c.step, c.answer, std::string(), kPaced);
    }
}

TEST(EditorJourney, ADialogHeldOpenWhilePlaybackRunsLeavesTheEditorPlaying)
{
    const auto journey = prepare("journey");
    runStep(*journey, "ADialogHeldOpenWhilePlaybackRuns");
}

TEST(EditorJourney, AnAutomaticBackupFallingDueWhileADialogStandsOpenIsWrittenAndTheEditorGoesOn)
{
    const auto journey = prepare("journey");
    runStep(*journey, "AnAutomaticBackupFallingDueWhileADialogStandsOpen");
}

TEST(EditorJourney, TheCrashBackupOfferAnsweredAfterTheLongestWaitAppliesItAndGoesOn)
{
    const auto journey = prepare("journey");
    runStep(*journey, "ARunWithAnUnsavedChangeLeavesACrashBackup");
    JourneyEnvironment env = kPaced;
    env.push_back({QStringLiteral("KV_JOURNEY_START_ANSWERS"), QStringLiteral("made when Kelvora crashed=Yes")});
    runStep(*journey, "TheCrashBackupOfferAnsweredYesAtAPersonsPace", "Later", std::string(), env);
}

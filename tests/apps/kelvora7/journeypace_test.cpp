// The editor at a person's pace: each question of its start and a dialog held open while it
// plays stand until the longest timer the editor arms has fired, then are answered by clicks
// and keys through the X server, and the editor goes on as after a quick answer. Each answer's
// time is measured: a journey whose boxes were answered at once fails.
#include "app/preferences/backupselectordialog.h"
#include "app/preferences/backupsettingdialog.h"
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
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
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

// Each box of the start stood at least the pace before its answer, and went after it.
void everyStartBoxWaited(std::initializer_list<std::pair<const char*, const char*>> boxes)
{
    for (const auto& [text, pressed] : boxes)
        EXPECT_TRUE(boxStood(text, pressed, kPaceMs)) << text << " / " << pressed << ", answered after "
                                                     << kPaceMs << " ms at the least\n" << boxesText();
}

// The backup manager opened from its menu, held open until it has stood ms and closed with
// its button through the X server; the times of its answer.
HeldAnswer holdBackupManager(int ms)
{
    auto answer = std::make_shared<std::shared_ptr<HeldAnswer>>();
    const auto shown = onShown<BackupSelectorDialog>([answer, ms](BackupSelectorDialog& d) {
        *answer = answerWhenStood(d, d.findChild<QPushButton*>(QStringLiteral("btnClose")), ms);
    });
    EXPECT_TRUE(clickMenu(QStringLiteral("OpenBackupSelector")));
    EXPECT_TRUE(waitFor([&] { return *shown; })) << "the backup manager did not show";
    EXPECT_TRUE(waitFor([&] { return *answer && (*answer)->closedMs >= 0 && !QApplication::activeModalWidget(); },
                        ms + 20000))
        << "the backup manager did not close";
    return *answer ? **answer : HeldAnswer();
}

// The answer went when the window had stood at least ms, and the window after it.
void stoodBeforeItsAnswer(const HeldAnswer& answer, int ms)
{
    EXPECT_TRUE(answer.pressed) << "never answered";
    EXPECT_GE(answer.answeredMs - answer.shownMs, ms) << "answered too soon";
    EXPECT_GE(answer.closedMs, answer.answeredMs) << "closed before its answer";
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
    stoodBeforeItsAnswer(holdBackupManager(kPaceMs), kPaceMs);
    EXPECT_TRUE(bodyWalks()) << "no longer played after the dialog";
    ASSERT_TRUE(clickTimeLineButton("btn_playstop"));
    EXPECT_TRUE(waitFor([] { return FrameControlFloating->playButtonState() == 1; })) << "the play face";
}

// The backup settings as a user sets them: on, not only while idle, every intervalMin
// minutes, typed into the interval field; closing the dialog applies them. When they were
// applied, in milliseconds of sinceStart().
qint64 setShortestBackupInterval()
{
    auto applied = std::make_shared<qint64>(-1);
    auto set = std::make_shared<bool>(false);
    const auto shown = onShown<BackupSettingDialog>([applied, set](BackupSettingDialog& d) {
        auto* enabled = d.findChild<QCheckBox*>(QStringLiteral("Enabled_CheckBox"));
        auto* idling = d.findChild<QCheckBox*>(QStringLiteral("PerformWhileIdling_CheckBox"));
        auto* interval = d.findChild<QSpinBox*>(QStringLiteral("Interval_SpinBox"));
        auto* close = d.findChild<QPushButton*>(QStringLiteral("CloseButton"));
        if (!enabled || !idling || !interval || !close)
            return;
        // A box is ticked or cleared by a click on it.
        for (auto [box, wanted] : {std::pair{enabled, true}, std::pair{idling, false}})
            if (box->isChecked() != wanted && !(pressThroughServer(box) &&
                                                waitFor([box, wanted] { return box->isChecked() == wanted; }, 5000)))
                return;
        // A click in the field, End, the digits rubbed out and the minimum typed (X key codes
        // 115 End, 22 BackSpace, 10 to 18 for 1 to 9).
        if (!kvtest::xMovePointer(interval->mapToGlobal(interval->rect().center())) || !kvtest::xClick(1) ||
            !waitFor([interval] { return interval->hasFocus(); }, 5000) || !kvtest::xKey(115))
            return;
        for (int i = 0; i < 4; ++i)
            kvtest::xKey(22);
        kvtest::xKey(9 + KvBackupSettings::intervalMin);
        if (!waitFor([interval] { return interval->cleanText() == QString::number(KvBackupSettings::intervalMin); },
                     5000))
            return;
        *set = true;
        // Applied as the dialog goes, which its button's click starts.
        QObject::connect(&d, &QDialog::finished, &d, [applied] { *applied = sinceStart(); });
        pressThroughServer(close);
    });
    // The dialog opens where the pointer is: the pointer is put where all of it fits.
    EXPECT_TRUE(kvtest::xMovePointer(QPoint(100, 100)));
    EXPECT_TRUE(clickMenu(QStringLiteral("OpenBackupSetting")));
    EXPECT_TRUE(*shown) << "the backup settings did not show";
    EXPECT_TRUE(*set) << "the settings were not typed in";
    EXPECT_TRUE(waitFor([&] { return *applied >= 0 && !QApplication::activeModalWidget(); }))
        << "the backup settings did not close";
    return *applied;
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
    const qint64 applied = setShortestBackupInterval();
    ASSERT_GE(applied, 0);
    const KvBackupSettings& settings = KvOption::getInstance()->backupSettings;
    ASSERT_TRUE(settings.enabled);
    ASSERT_FALSE(settings.performWhileIdling);
    ASSERT_EQ(settings.interval, KvBackupSettings::intervalMin);
    const std::string backups = gAutoBackup->savePath();
    std::vector<std::string> before;
    KvGetBackup(path, backups, before);

    // The backup falls due intervalMin minutes after the settings went; the manager stands
    // until then and a moment more, whenever it opened.
    const int dueMs = KvBackupSettings::intervalMin * 60000 + 1500;
    const HeldAnswer held = holdBackupManager(static_cast<int>(dueMs - (sinceStart() - applied)));
    stoodBeforeItsAnswer(held, kPaceMs);
    EXPECT_GE(held.answeredMs - applied, dueMs) << "answered before the backup fell due";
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

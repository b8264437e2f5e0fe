// The rendering dialog under Xvfb over the real main window with the fixture project open:
// the form and its rules, the checks before a pass, and passes of every output type run by
// the main window's OpenGL processing widget until the dialog closes.

#include "app/rendering/renderingdialog.h"
#include "app/shell/mainformunit.h"
#include "app/commands/commandavailability.h"
#include "app/shell/shellcallpoints.h"
#include "app/shell/startup/startup.h"
#include "app/profile/userprofile.h"
#include "edit/controllers/controller.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/hooks/hookmanager.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/openglprocwidget.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/settings/renderingsettings.h"
#include "playback/animecontroller.h"

#include "support/contrast.h"
#include "support/loglines.h"
#include "support/shownboxes.h"
#include "support/standinopener.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// An unset DISPLAY and one set to an empty string both count as no display; SetUp then skips the
// test before it builds a window.
bool hasDisplay() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Gives back what the program printed, with its error output mixed in, so a test can search the
// tool's complaints as well as its report. A program that can't be started, or is still going
// after 60 seconds, yields an empty string. The exit code isn't looked at, so callers have to
// judge by the text.
std::string run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return std::string();
    return process.readAll().toStdString();
}

int probedFrames(const std::string& file)
{
    // -count_frames makes ffprobe decode the stream and count, instead of trusting a number in the
    // header. It prints the fields in its own order, not in the order asked for: three frames of
    // 320 x 320 come out as "320,320,3", and the last field is the count. An error message or an
    // empty output doesn't split into three fields and gives -1, which no expected count equals.
    const std::string out =
        run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames,width,height", "-of", "csv=p=0",
                        QString::fromStdString(file)});
    // width,height,frames
    const QStringList fields = QString::fromStdString(out).trimmed().split(',');
    return fields.size() == 3 ? fields[2].toInt() : -1;
}

std::vector<QImage> gifFrames(const std::string& file)
{
    std::vector<QImage> frames;
    QImageReader reader(QString::fromStdString(file));
    QImage image;
    // Each read moves on to the next frame of the file and fails after the last one, which ends
    // the loop. A file that can't be read gives an empty vector. The one fixed format lets frames
    // of different passes be compared pixel by pixel and with ==.
    while (reader.read(&image))
        frames.push_back(image.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

// The whole picture one colour: nothing of the animation in it.
bool plain(const QImage& image)
{
    // A null image has no rows, so it falls through to true. The tests expect false here, which
    // makes a frame that couldn't be loaded fail just like a blank one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// Every text the form shows, as the reader sees it.
std::vector<QString> shownTexts(const QWidget& dialog)
{
    // findChildren goes down the whole widget tree and takes hidden widgets too. The option groups
    // of types that aren't selected, and combo entries nobody has dropped down, are therefore in
    // the list as well.
    std::vector<QString> texts{dialog.windowTitle()};
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        texts.push_back(l->text());
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        texts.push_back(b->text());
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>())
        texts.push_back(g->title());
    for (const QComboBox* c : dialog.findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts.push_back(c->itemText(i));
    return texts;
}

// The contrast between a button's face (its commonest colour inside the border) and the
// pixel of its label that stands out most from it.
double labelContrast(QWidget& button)
{
    // The button is painted with the style in force at the time of the call. Three pixels are cut
    // off at each side so the border doesn't count as face or label.
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return kvtest::readContrast(image, image.rect().adjusted(3, 3, -3, -3)).ratio;
}

// Compares in global coordinates, and the whole widget has to lie in the area: one that sticks out
// by a single pixel is not inside. The size is the widget's own, without a window frame, so for
// the dialog itself the tests use frameGeometry().
bool inside(const QRect& area, const QWidget& widget)
{
    return area.contains(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

// Each test gets its own main window, its own copy of the fixture project and an option store
// without a file from before. The tests drive the form through its public widgets and let the
// event loop carry the pass; project and animation are borrowed from gController, which lets go of
// the project in TearDown.
class RenderingDialogTest : public ::testing::Test {
protected:
    // The translations are loaded once, before the first test, because several tests look for
    // English texts in the form and in message boxes.
    static void SetUpTestSuite() { ASSERT_TRUE(KvLoadEditorTranslations(1)); }

    void SetUp() override
    {
        // The skip leaves SetUp at once, so window, project and animation stay null. TearDown
        // still runs and has to check for that.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        // Window layouts, options and the user profile are files that outlast a test. Left in
        // place, the sizes and settings of an earlier run would show up in this one, so they go
        // before the store and the window are created.
        QDir(QtlWindowStateFile::getInstance()->getLayoutFolderPath()).removeRecursively();
        optionPath = KvOption::defaultFilePath();
        std::filesystem::create_directories(std::filesystem::path(optionPath).parent_path());
        std::filesystem::remove(optionPath);
        KvOption::createFromFile(optionPath, KvFileObject::s_defaultFileIoOption);
        std::filesystem::remove(KvUserProfile::filePath());
        window = std::make_unique<MainFormUnit>(nullptr);
        window->showFirst();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // An exposed window may still have its first paint ahead of it; the project is opened
        // after that is done, or the setup fails after ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstPaintPending(); }, 10000));
        const std::string dir = kvtest::makeTempDir("renderproject");
        // The tests rename the animation, change its canvas and mark the project dirty, so they
        // work on a copy and leave the fixture folder as it is.
        std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
        kvshell::executeCommand(QStringLiteral("OpenProject"), window.get(),
                                QString::fromStdString(dir + "/game.kvpj"));
        project = gController.getProject();
        ASSERT_TRUE(project);
        animation = project->currentAnimation();
        ASSERT_TRUE(animation);
        // As picking it in the project tree plays it; the window then offers rendering.
        gController.SetCurrentAnimation(animation);
        KvUpdateCommandAvailability(true);
        ASSERT_EQ(KvAnimeController::instance()->anime(), animation);
        // The clock stands still at 2024-01-05 09:30:07, so a time stamp folder has the
        // predictable name 20240105093007. The clock that was set before is kept for TearDown to
        // put back.
        previousClock = RenderingDialog::setClock([] {
            return QDateTime(QDate(2024, 1, 5), QTime(9, 30, 7));
        });
        // Starts a new record of opened addresses and sets the count of those already looked at
        // back to zero; the two have to be reset together, since newlyOpened() uses seen as an
        // index into the record.
        opened = kvtest::OpenedAddresses();
        seen = 0;
        out = kvtest::makeTempDir("renderout");
        // The fixture still holds the folder older editors kept in the project.
        project->settings().renderingSettings.outputFolder.clear();
        // Any box a test does not expect is answered, not waited for.
        anyBox = std::make_unique<edittest::Boxes>(KvQueryResult_Cancel);
        // Frames 0 to 2, both ends included, are the three frames that the passes below are
        // counted against.
        animation->settings.startFrame = 0;
        animation->settings.endFrame = 2;
        // "walk" shows nothing of its own: its parts are shown here, so the arm's red bar
        // is in every frame.
        for (const char* name : {"root", "body", "arm"}) {
            KvPart* part = animation->pack()->model()->findPart(name);
            ASSERT_TRUE(part) << name;
            // The attribute is HIDE, so the value false is what makes the part visible, although
            // the variable is called shown.
            KvTAttrValue<bool> shown(false);
            animation->createPartAnime(part, -1)->addKeyframeNonUndo(KvAttributeKind::HIDE, 0,
                                                                     &shown);
        }
        // The keyframes were added after the controller had got the animation, so it is given the
        // animation once more.
        KvAnimeController::instance()->change(animation);
    }
    void TearDown() override
    {
        // After a skip there is no window, and the lines below would call through a null pointer.
        if (IsSkipped())
            return;
        // The dialog was built over the main window, so it is destroyed while that window still
        // exists. The spare box handler and the clock go back next, before the project is closed.
        dialog.reset();
        anyBox.reset();
        RenderingDialog::setClock(previousClock);
        gController.SetCurrentProject(nullptr, false);
        // The controller outlives the window: its buffers go while the window's context does.
        if (KvOpenGLProcWidget* gl = window->openGLProcWidget()) {
            gl->makeCurrent();
            if (KvAnimeController* controller = gAnimeController.load())
                controller->deleteBuffer();
            gl->doneCurrent();
        }
        window.reset();
        KvUndoBufferManager::initManager();
    }

    // A dialog prepared as Open prepares it from the stored settings, shown without its loop.
    RenderingDialog& open(const KvRenderingSettings& stored)
    {
        // The stored settings have to be in the option store before prepare() runs, since the
        // dialog reads them from there. show() doesn't block, so the test goes on and clicks for
        // itself. The returned reference is good until dialog is reset or open() is called again.
        KvOption::getInstance()->renderingSettings = stored;
        dialog = std::make_unique<RenderingDialog>(window.get());
        EXPECT_TRUE(dialog->prepare());
        dialog->show();
        return *dialog;
    }
    // Settings writing into the test's folder; ok() names the files "walk".
    KvRenderingSettings into(const std::string& type) const
    {
        // The aspect lock is off so that width and height can be set one after the other; with it
        // on, setting the height could change the width again. The folder is read from out at this
        // moment, so a test that wants another folder has to change out first.
        KvRenderingSettings s;
        s.outputType = type;
        s.outputFolder = out;
        s.imageSizeRatioFix = false;
        return s;
    }
    void size(int width, int height)
    {
        // Works on the fixture's current dialog, not on a parameter. The reference passed to ok()
        // therefore has to be the one open() returned last.
        dialog->NumberBox1->setValue(width);
        dialog->NumberBox2->setValue(height);
    }
    void ok(RenderingDialog& d, int width = 64, int height = 48)
    {
        d.BaseFilename->setText("walk");
        size(width, height);
        // The click runs its handler before it returns. The checks before a pass and their message
        // boxes are over by then, and running() already tells whether a pass was started.
        d.BtnOK->click();
    }
    bool waitIdle(RenderingDialog& d)
    {
        // qWaitFor keeps the events going while it waits, and the pass needs them to advance. The
        // result is false if the pass is still running after two minutes.
        return QTest::qWaitFor([&] { return !d.running(); }, 120000);
    }

    std::string optionPath;
    std::unique_ptr<MainFormUnit> window;
    std::unique_ptr<RenderingDialog> dialog;
    KvProject* project = nullptr;
    KvAnimation* animation = nullptr;
    RenderingDialog::Clock previousClock;
    // What reached the program's opener since the last look: every pass that ends, stopped,
    // failed or finished, opens its output folder once.
    kvtest::OpenedAddresses opened;
    // How many entries of opened earlier calls of newlyOpened() have already handed out.
    std::size_t seen = 0;
    std::vector<std::string> newlyOpened(std::size_t expected)
    {
        // Waits for the total, not for the new entries alone: with one address already seen,
        // newlyOpened(1) waits until there are two and returns the second. It allows ten seconds
        // when something is expected and half a second when nothing is.
        const std::vector<std::string> all = opened.waitFor(seen + expected, expected ? 10000 : 500);
        // If the wait ran out, the list may be shorter than expected; min keeps the start of the
        // range from passing the end.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())),
                                       all.end());
        seen = all.size();
        return fresh;
    }
    // The output folder as the opener is given it.
    std::vector<std::string> theFolder() const { return {"file://" + out}; }
    // The output folder of the passes. into() and theFolder() read it when they are called, so a
    // test that renders several times assigns a new folder here before it builds the next
    // settings.
    std::string out;
    std::unique_ptr<edittest::Boxes> anyBox;
};

// Selecting a type changes the form at once, without OK. The test asks isHidden() for the option
// groups because that reports the group's own state, whatever its parents are doing.
TEST_F(RenderingDialogTest, TheStoredTypeDecidesWhatIsEnabledAndAnUnknownOneSelectsNothing)
{
    KvRenderingSettings stored;
    stored.outputType = "PNGs";
    RenderingDialog& d = open(stored);
    EXPECT_EQ(d.pbOutputType->currentIndex(), 0);
    EXPECT_FALSE(d.NumberBox_loopcount->isEnabled());
    EXPECT_TRUE(d.groupOptions->isHidden());
    EXPECT_TRUE(d.checkBox_OutputHTML->isEnabled());
    EXPECT_TRUE(d.ChkAddAlpha->isEnabled());

    d.pbOutputType->setCurrentIndex(KvRenderingOutputTypeIndex("AWebP"));
    EXPECT_TRUE(d.NumberBox_loopcount->isEnabled());
    EXPECT_FALSE(d.groupOptions->isHidden());
    EXPECT_FALSE(d.layoutWebPOptions->isHidden());
    EXPECT_TRUE(d.layoutKVOptions->isHidden());
    d.pbOutputType->setCurrentIndex(KvRenderingOutputTypeIndex("KV"));
    EXPECT_TRUE(d.layoutWebPOptions->isHidden());
    EXPECT_FALSE(d.layoutKVOptions->isHidden());
    EXPECT_TRUE(d.renderBackground->isHidden());
    // The working settings follow the combo box as soon as it changes; nothing has been rendered
    // or saved yet.
    EXPECT_EQ(RenderingDialog::workingSettings().outputType, "KV");

    d.close();
    dialog.reset();
    stored.outputType = "Flash";
    RenderingDialog& e = open(stored);
    // A stored key that isn't in the list selects no entry, and the key itself survives in the
    // working settings instead of being replaced by the first type.
    EXPECT_EQ(e.pbOutputType->currentIndex(), -1);
    EXPECT_EQ(RenderingDialog::workingSettings().outputType, "Flash");
}

TEST_F(RenderingDialogTest, ResetShowsTheDefaultsAndTheBackupOutlivesTheOptionStore)
{
    KvRenderingSettings stored;
    stored.outputType = "GIF";
    stored.loopCount = 4;
    stored.bgColor = KvTColor<unsigned char>(10, 20, 30, 255);
    RenderingDialog& d = open(stored);
    // This button writes the backup: GIF, four loops and the colour 10, 20, 30. The reset that
    // follows must change the form but leave the backup alone.
    d.BtnApplyToDefault->click();

    d.BtnReset->click();
    EXPECT_EQ(d.pbOutputType->currentText().toStdString(), "Uncompressed AVI (4GB max)");
    EXPECT_EQ(d.renderBackground->getColor(), QColor(96, 96, 96, 255));
    EXPECT_EQ(RenderingDialog::workingSettings().outputType, "AVI");

    // A fresh store read from the file holds the backup.
    KvOption::getInstance()->projectSettings.renderingSettings = KvRenderingSettings();
    // The copy in memory was just overwritten with defaults and the store is now built again from
    // the file. GIF can come back below only if the click on the backup button had already written
    // it to disk.
    KvOption::createFromFile(optionPath, KvFileObject::s_defaultFileIoOption);
    d.BtnRestoreFromDefault->click();
    EXPECT_EQ(d.pbOutputType->currentText().toStdString(), "Animated GIF");
    EXPECT_EQ(RenderingDialog::workingSettings().outputType, "GIF");
    EXPECT_EQ(d.NumberBox_loopcount->getValue(), 4);
    EXPECT_EQ(d.renderBackground->getColor(), QColor(10, 20, 30, 255));
}

TEST_F(RenderingDialogTest, TheImageSizeFollowsRatioPixelsAndTheLock)
{
    // With a canvas of 320 x 240, the stored 50 percent gives 160 x 120 in the pixel boxes.
    animation->settings.canvasSize = KvPoint2(320, 240);
    KvRenderingSettings stored;
    stored.imageSizeIsPixcel = false;
    stored.imageSizeRatioW = 50;
    stored.imageSizeRatioH = 50;
    stored.imageSizeRatioFix = false;
    RenderingDialog& d = open(stored);
    EXPECT_TRUE(d.rbByRatio->isChecked());
    EXPECT_EQ(d.NumberBox1->getValue(), 160);
    EXPECT_EQ(d.NumberBox2->getValue(), 120);

    d.rbByPixel->setChecked(true);
    d.cbLockAspectRatio->setChecked(true);
    // 161 of 320 pixels is 50.3 percent, and the ratio boxes show whole percents, so they stay at
    // 50. The height stays at 120 too: 161 x 240 / 320 is 120.75, which is not rounded up to 121.
    d.NumberBox1->setValue(161);
    EXPECT_EQ(d.NumberBox2->getValue(), 120);
    EXPECT_EQ(d.NumberBox3->getValue(), 50);
    EXPECT_EQ(d.NumberBox4->getValue(), 50);
    d.NumberBox1->setValue(320);
    EXPECT_EQ(d.NumberBox2->getValue(), 240);

    // An expansion widens the base the ratio is taken of.
    d.NumberBox3->setValue(100);
    // The base width grows from 320 to 360, and at 100 percent the output becomes 360 wide.
    d.CanvasSize2NumberBox->setValue(40);
    EXPECT_EQ(d.NumberBox1->getValue(), 360);
}

TEST_F(RenderingDialogTest, TheFolderPreviewAddsTheAnimationAndTheClockAndStaysInsideTheFolder)
{
    animation->setName("run");
    KvRenderingSettings stored;
    stored.outputFolder = "out";
    stored.addAnimeName = true;
    stored.addTimeStamp = true;
    RenderingDialog& d = open(stored);
    const std::string preview = d.textOutputPathPreview->text().toStdString();
    // A relative folder is taken from the project's own folder; the animation's name and then the
    // time stamp are added as further levels.
    EXPECT_EQ(preview, project->projectDir() + "/out/run/20240105093007");

    // The slash in the name becomes an underscore, which turns "../x" into the single folder
    // ".._x" instead of a step upwards. Renaming doesn't refresh the form; the preview is brought
    // up to date by the check box in the next line.
    animation->setName("../x");
    d.CheckAddTimeStampFolder->setChecked(false);
    EXPECT_EQ(d.textOutputPathPreview->text().toStdString(), project->projectDir() + "/out/.._x");
    // A name that is just ".." has no slash to replace, so the animation's level is left out
    // altogether. The preview is worked out by a direct call here, because no widget changes after
    // the renaming.
    animation->setName("..");
    EXPECT_EQ(d.updateOutputPathPreview(), project->projectDir() + "/out");

    // A letter no path may hold: one message, and it is gone.
    edittest::Boxes boxes(KvQueryResult_Ok);
    d.outFilepath->setText("out:2");
    // The dialog corrects the text itself, taking out the colon, so "out:2" ends up as "out2". The
    // correction changes the field again, and that must not bring up a second message.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("Unsupported characters"), std::string::npos);
    EXPECT_EQ(d.outFilepath->text().toStdString(), "out2");
}

TEST_F(RenderingDialogTest, AnOutputFolderLeftInTheProjectIsClearedOnTheFirstShow)
{
    // The option decides only about the message box. In both rounds the folder is cleared, the
    // project becomes dirty and the notice goes to the log.
    for (bool dontAsk : {false, true}) {
        kvtest::LogLines log;
        KvOption::getInstance()->getValues<bool>()["env.other.dontQueryClearRenderingOutputFolder"] =
            dontAsk;
        project->settings().renderingSettings.outputFolder = "old/place";
        // Starts from a clean project, so the dirty flag checked below can come only from the
        // clearing.
        project->setDirty_(false);
        edittest::Boxes boxes(KvQueryResult_Ok);
        open(KvRenderingSettings());
        EXPECT_EQ(boxes.shown.size(), dontAsk ? 0u : 1u);
        if (!dontAsk) {
            EXPECT_NE(boxes.shown[0].text.find("Output folder is now stored"), std::string::npos);
        }
        EXPECT_TRUE(project->settings().renderingSettings.outputFolder.empty());
        EXPECT_TRUE(project->isDirty());
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
            return l.find("Output folder is now stored") != std::string::npos;
        }));
        dialog->close();
        dialog.reset();
    }
}

// The counterpart of the test before: settings equal to the defaults must not be taken for a
// leftover folder, so there is no box, no log line and no change to the project.
TEST_F(RenderingDialogTest, TheDefaultFolderOfANewProjectIsNoFolderLeftInIt)
{
    kvtest::LogLines log;
    project->settings().renderingSettings = KvRenderingSettings();
    project->setDirty_(false);
    edittest::Boxes boxes(KvQueryResult_Ok);
    RenderingDialog& d = open(KvRenderingSettings());
    // The check for a leftover folder belongs to the first show, so the test waits until the
    // window is really on the screen before it states that nothing happened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(project->isDirty());
    EXPECT_EQ(project->settings().renderingSettings, KvRenderingSettings());
    EXPECT_FALSE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("Output folder is now stored") != std::string::npos;
    }));
}

TEST_F(RenderingDialogTest, TheChecksBeforeAPassStartNothing)
{
    RenderingDialog& d = open(into("GIF"));
    {
        edittest::Boxes boxes(KvQueryResult_Ok);
        // A start frame after the end frame, 10 and 5 here, keeps the pass from starting, and no
        // message box appears.
        d.startFrame->setValue(10);
        d.endFrame->setValue(5);
        ok(d);
        EXPECT_FALSE(d.running());
        EXPECT_TRUE(boxes.shown.empty());
    }
    d.startFrame->setValue(0);
    d.endFrame->setValue(2);
    // Leaves an empty walk.gif in the output folder: the temporary QFile creates it and closes it
    // at the end of the statement. Its existence is enough to bring up the question, and the
    // answer No has to stop the pass.
    QFile(QString::fromStdString(out + "/walk.gif")).open(QIODevice::WriteOnly);
    {
        edittest::Boxes boxes(KvQueryResult_No);
        ok(d);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(out + "/walk.gif already exists"), std::string::npos);
        EXPECT_FALSE(d.running());
    }
    d.pbOutputType->setCurrentIndex(KvRenderingOutputTypeIndex("MP4"));
    {
        edittest::Boxes boxes(KvQueryResult_Ok);
        // A width of 255 is refused for MP4 with a message. The same form then takes 256 x 144 and
        // starts, so a refusal leaves the dialog usable; the count of boxes stays at the one from
        // the refusal.
        ok(d, 255, 256);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("Could not save mp4 file"), std::string::npos);
        EXPECT_FALSE(d.running());
        ok(d, 256, 144);
        EXPECT_TRUE(d.running());
        EXPECT_EQ(boxes.shown.size(), 1u);
        ASSERT_TRUE(waitIdle(d));
    }
    EXPECT_EQ(probedFrames(out + "/walk.mp4"), 3);
}

TEST_F(RenderingDialogTest, EachTypeRendersThreeFramesClosesTheDialogAndOpensTheOutputFolder)
{
    // Runs over the program's own list of types. A type added there is rendered and checked for
    // closing and for opening its folder without a change here, but its files are examined only if
    // it has a branch below.
    for (const RenderingOutputType& type : KvRenderingOutputTypes()) {
        SCOPED_TRACE(type.key);
        // Each type writes into a folder of its own. AVI and AVI2 both produce walk.avi, so in a
        // shared folder the second would ask about overwriting and break the expectation that no
        // box appears.
        out = kvtest::makeTempDir("render" + type.key);
        KvRenderingSettings s = into(type.key);
        s.addAlphaChanel = false;
        RenderingDialog& d = open(s);
        edittest::Boxes boxes(KvQueryResult_Ok);
        // At the canvas's own size, so the fixture's thin bar survives.
        ok(d, 320, 320);
        ASSERT_TRUE(d.running());
        ASSERT_TRUE(waitIdle(d));
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(newlyOpened(1), theFolder());
        const std::string base = out + "/walk";
        if (type.key == "PNGs") {
            for (int i = 0; i < 3; ++i) {
                char name[32];
                // The sequence is numbered from zero with four digits: walk_0000.png to
                // walk_0002.png. A missing file loads as a null image, which fails the size check.
                std::snprintf(name, sizeof name, "_%04d.png", i);
                const QImage frame(QString::fromStdString(base + name));
                EXPECT_EQ(frame.size(), QSize(320, 320)) << name;
                EXPECT_FALSE(plain(frame)) << name;
            }
        } else if (type.key == "AVI" || type.key == "AVI2") {
            EXPECT_EQ(probedFrames(base + ".avi"), 3);
        } else if (type.key == "GIF") {
            const std::vector<QImage> frames = gifFrames(base + ".gif");
            ASSERT_EQ(frames.size(), 3u);
            for (const QImage& frame : frames)
                EXPECT_FALSE(plain(frame));
        } else if (type.key == "APNG") {
            EXPECT_EQ(probedFrames(base + ".png"), 3);
        } else if (type.key == "AWebP") {
            // Frames alike are merged by the encoder, so only the picture is counted on.
            const std::string info = run("webpinfo", {QString::fromStdString(base + ".webp")});
            EXPECT_NE(info.find("No error detected"), std::string::npos) << info;
            EXPECT_NE(info.find("Width: 320"), std::string::npos) << info;
            EXPECT_NE(info.find("Height: 320"), std::string::npos) << info;
        } else if (type.key == "MP4") {
            EXPECT_EQ(probedFrames(base + ".mp4"), 3);
        } else if (type.key == "KV") {
            QFile pack(QString::fromStdString(base + ".kvae"));
            ASSERT_TRUE(pack.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pack.readAll().contains("<"));
            // The sprite sheet's picture carries the same name as the first frame of a PNG
            // sequence, a clash the next test deals with.
            EXPECT_FALSE(QImage(QString::fromStdString(base + "_0000.png")).isNull());
        }
        dialog.reset();
    }
}

TEST_F(RenderingDialogTest, ASpriteSheetAsksBeforeItWritesOverAPngSequenceOfItsName)
{
    {
        RenderingDialog& d = open(into("PNGs"));
        edittest::Boxes boxes(KvQueryResult_Ok);
        ok(d, 320, 320);
        ASSERT_TRUE(waitIdle(d));
        EXPECT_TRUE(boxes.shown.empty());
        dialog.reset();
    }
    const QString first = QString::fromStdString(out + "/walk_0000.png");
    QFile sequence(first);
    ASSERT_TRUE(sequence.open(QIODevice::ReadOnly));
    // The bytes of the first frame are kept so that, after the refusal, the file can be shown to
    // be untouched and not merely present.
    const QByteArray frame = sequence.readAll();
    sequence.close();

    RenderingDialog& d = open(into("KV"));
    {
        // walk.kvae doesn't exist yet, but the sheet's picture would replace walk_0000.png, so the
        // question names that file. After No, neither of the two may have been written.
        edittest::Boxes boxes(KvQueryResult_No);
        ok(d, 320, 320);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(out + "/walk_0000.png already exists"), std::string::npos)
            << boxes.shown[0].text;
        EXPECT_FALSE(d.running());
    }
    ASSERT_TRUE(sequence.open(QIODevice::ReadOnly));
    EXPECT_EQ(sequence.readAll(), frame) << "the sequence's first frame is kept";
    sequence.close();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out + "/walk.kvae")));
    {
        // The same dialog is used again after the refusal; Yes to a single question lets the pass
        // run.
        edittest::Boxes boxes(KvQueryResult_Yes);
        ok(d, 320, 320);
        ASSERT_TRUE(d.running());
        ASSERT_TRUE(waitIdle(d));
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out + "/walk.kvae")));
}

TEST_F(RenderingDialogTest, StopAndCloseDuringAPassReturnToIdleAndASecondOkStartsAnew)
{
    // Eleven frames instead of three, so that the pass is still under way when Stop is clicked.
    animation->settings.endFrame = 10;
    RenderingDialog& d = open(into("PNGs"));
    d.endFrame->setValue(10);
    ok(d);
    ASSERT_TRUE(d.running());
    // Kept to show that the second pass gets a hook of its own and doesn't take up the stopped one
    // again.
    const int first = d.hookId();
    d.BtnStop->click();
    ASSERT_TRUE(waitIdle(d));
    // A stopped pass leaves the dialog open, unlike one that ends by itself, and brings back the
    // normal buttons, the enabled groups and an empty progress bar. The output folder is opened
    // all the same.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.LayoutNormal->isHidden());
    EXPECT_TRUE(d.LayoutRunning->isHidden());
    EXPECT_TRUE(d.GroupBox1->isEnabled());
    EXPECT_EQ(d.ProgressBar1->value(), 0);
    EXPECT_EQ(newlyOpened(1), theFolder());

    // Name and size are still in the form from ok(), so the plain click is enough.
    d.BtnOK->click();
    ASSERT_TRUE(d.running());
    EXPECT_NE(d.hookId(), first);
    EXPECT_FALSE(d.GroupBox2->isEnabled());
    d.close();
    EXPECT_TRUE(d.isVisible()) << "a close during a pass only stops it";
    ASSERT_TRUE(waitIdle(d));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(newlyOpened(1), theFolder());
    // With no pass running, the same call now really closes the dialog.
    d.close();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(RenderingDialogTest, AFailedPassShowsItsCodeAndStillCloses)
{
    struct Case {
        const char* type;
        const char* file; // a folder in the way of the output
        const char* message;
    };
    const Case cases[] = {
        {"GIF", "walk.gif", "10000"},
        {"KV", "walk.kvae", "10100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        out = kvtest::makeTempDir(std::string("fail") + c.type);
        // A folder with the name of the output file sets off two things: it exists, so the
        // overwrite question comes first, and after Yes it can't be opened as a file for writing,
        // so the pass fails.
        std::filesystem::create_directories(out + "/" + c.file);
        RenderingDialog& d = open(into(c.type));
        edittest::Boxes boxes(KvQueryResult_Yes);
        ok(d);
        ASSERT_TRUE(waitIdle(d));
        ASSERT_EQ(boxes.shown.size(), 2u) << "overwrite, then the error";
        EXPECT_EQ(boxes.shown[1].type, KvMsgDlgType_Error);
        EXPECT_NE(boxes.shown[1].text.find(c.message), std::string::npos) << boxes.shown[1].text;
        // An error doesn't hold the dialog open; once the message is answered it closes and opens
        // the output folder, as after a successful pass.
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(newlyOpened(1), theFolder());
        dialog.reset();
    }
}

TEST_F(RenderingDialogTest, OnlyAnAviOfFourGibibytesWarns)
{
    for (const char* type : {"AVI", "AVI2"}) {
        SCOPED_TRACE(type);
        out = kvtest::makeTempDir(std::string("big") + type);
        RenderingDialog& d = open(into(type));
        edittest::Boxes boxes(KvQueryResult_Ok);
        ok(d);
        ASSERT_TRUE(d.running());
        // Hold the poll until the pass is over, then make the file as big as the limit.
        QTimer* poll = d.findChild<QTimer*>();
        ASSERT_TRUE(poll);
        // The dialog learns from this timer that its pass is over. With its signals blocked the
        // timer ticks on unheard, so the dialog still counts as running while the file on disk is
        // changed. It relies on findChild() returning that timer.
        poll->blockSignals(true);
        // The hook goes away when the pass has ended, even though the dialog hasn't noticed yet;
        // from then on the renderer no longer writes to the file.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !KvHookManager::isLive(d.hookId()); }, 60000));
        QFile file(QString::fromStdString(out + "/walk.avi"));
        // 4294967296 is 4 x 1024 x 1024 x 1024 bytes, exactly the limit, so the warning has to
        // come at this size and not just above it. Where the file system supports sparse files,
        // the added part takes up hardly any disk space.
        ASSERT_TRUE(file.resize(4294967296LL));
        poll->blockSignals(false);
        ASSERT_TRUE(waitIdle(d));
        // Both types get a file of the same size and name; the warning depends on the type as well
        // as on the size.
        if (std::string(type) == "AVI") {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
            EXPECT_NE(boxes.shown[0].text.find("AVI file"), std::string::npos);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        std::filesystem::remove(out + "/walk.avi");
        dialog.reset();
    }
}

TEST_F(RenderingDialogTest, TheProductMarkGoesOnAnimatedOutputOnlyWhenTheOptionIsTrue)
{
    animation->settings.canvasSize = KvPoint2(256, 256);
    // Renders the animation once with the given option value and type and returns the decoded
    // frames, so that whole passes can be compared with each other. GIF frames come from one file,
    // the sequence from three.
    auto pass = [&](const char* option, const char* type) {
        KvOption::getInstance()->setValue("env.other.renderKVWaterMark", option);
        out = kvtest::makeTempDir("mark");
        KvRenderingSettings s = into(type);
        s.addAlphaChanel = false;
        RenderingDialog& d = open(s);
        ok(d, 256, 256);
        EXPECT_TRUE(waitIdle(d));
        dialog.reset();
        if (std::string(type) == "GIF")
            return gifFrames(out + "/walk.gif");
        std::vector<QImage> frames;
        for (int i = 0; i < 3; ++i)
            frames.push_back(QImage(QString::fromStdString(out + "/walk_000" + std::to_string(i) +
                                                           ".png"))
                                 .convertToFormat(QImage::Format_ARGB32));
        return frames;
    };
    const std::vector<QImage> plain = pass("false", "GIF");
    const std::vector<QImage> marked = pass("true", "GIF");
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(marked.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        // Grows to the smallest rectangle around all pixels in which the two passes differ. It
        // stays empty if the option made no difference.
        QRect changed;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (plain[f].pixel(x, y) != marked[f].pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        // In a picture 256 wide the mark starts at 256 - 4 - 85 = 167. The check allows one pixel
        // of slack, so the left edge may be at 166 and the width may be 86.
        EXPECT_FALSE(changed.isEmpty()) << "frame " << f;
        // The mark is 85 wide, 4 from the right edge.
        EXPECT_GE(changed.left(), 256 - 85 - 4 - 1) << "frame " << f;
        EXPECT_LE(changed.width(), 86) << "frame " << f;
    }
    // The option is compared as text, and case counts: "True" leaves the frames exactly as "false"
    // does. The comparison also needs two passes over the same animation to give identical frames.
    EXPECT_EQ(pass("True", "GIF"), plain);
    const std::vector<QImage> sequence = pass("false", "PNGs");
    // A PNG sequence comes out the same with the option on, since the mark is for animated output.
    EXPECT_EQ(pass("true", "PNGs"), sequence);
}

TEST_F(RenderingDialogTest, TheRendererGetsTheOptionsOfTheForm)
{
    // What OK stores from the options before building the renderer, which the request tests
    // follow into the renderers.
    KvRenderingSettings s = into("AWebP");
    s.webpSettings.lossyType = "mixed";
    RenderingDialog& d = open(s);
    EXPECT_TRUE(d.layoutWebPLossless->isHidden());
    EXPECT_FALSE(d.LayoutWebPLossy->isHidden());
    d.nbWebPQuality->setValue(80);
    d.nbWebPCompMethod->setValue(5);
    // Entry 0 is lossless and entry 2 is mixed. Switching swaps the visible option group and the
    // working setting at once; the test then goes back to mixed so that this is what gets saved.
    d.pbWebPLossyType->setCurrentIndex(0);
    EXPECT_FALSE(d.layoutWebPLossless->isHidden());
    EXPECT_EQ(RenderingDialog::workingSettings().webpSettings.lossyType, "lossless");
    d.pbWebPLossyType->setCurrentIndex(2);
    d.nbMP4Bitrate->setValue(1500);
    d.CheckAdjustSquare->setChecked(true);
    // With the square option on, the height limit takes over the chosen width and can't be edited
    // on its own.
    d.pbKVLimitWidth->setCurrentIndex(d.pbKVLimitWidth->findText("2048"));
    EXPECT_EQ(d.pbKVLimitHeight->currentText(), "2048");
    EXPECT_FALSE(d.pbKVLimitHeight->isEnabled());
    // Closing without a pass also writes the form into the option store, which is read below.
    d.close();
    const KvRenderingSettings& saved = KvOption::getInstance()->renderingSettings;
    EXPECT_EQ(saved.webpSettings.lossyType, "mixed");
    EXPECT_EQ(saved.webpSettings.qualityFactor, 80);
    EXPECT_EQ(saved.webpSettings.compMethod, 5);
    // The form takes kilobits and the setting holds bits, with a factor of 1024: 1500 x 1024 =
    // 1536000.
    EXPECT_EQ(saved.mp4Settings.bitrate, 1536000);
    EXPECT_EQ(saved.kvSettings.width, 2048);
    EXPECT_EQ(saved.kvSettings.height, 2048);
    EXPECT_TRUE(saved.kvSettings.square);
}

TEST_F(RenderingDialogTest, RenderAllOpensTheDialogOverTheMainWindow)
{
    std::string seen;
    // executeCommand() doesn't return until the dialog is closed, so the timer has to be set
    // before the call. It fires inside the dialog's own event loop, notes the title and closes it;
    // the cast leaves any other modal window alone.
    QTimer::singleShot(200, [&] {
        if (auto* d = qobject_cast<RenderingDialog*>(QApplication::activeModalWidget())) {
            seen = d->windowTitle().toStdString();
            d->close();
        }
    });
    EXPECT_TRUE(kvshell::executeCommand(QStringLiteral("RenderAll"), window.get(), QString()));
    EXPECT_EQ(seen, "Rendering");
}

TEST_F(RenderingDialogTest, EveryControlShowsItsEnglishText)
{
    RenderingDialog& d = open(into("PNGs"));
    // PNGs has no options of its own, but hidden widgets are collected too, so the WebP, MP4 and
    // sprite sheet texts can be checked without switching the type.
    const std::vector<QString> texts = shownTexts(d);
    const char* expected[] = {
        "Rendering", "Output File Setting", "Output path preview", "Output Folder:", "Base Filename",
        "Start File Number", "Create Animation Name Folder", "Create Time Stamp Folder", "Image Setting",
        "Start Frame", "End Frame", "Rendering Interval", "Loop Count\n(0=infinity)", "Background Color",
        "Add Alpha Channel(BG Color is not applied)", "Others", "Apply \"Simulate pixel art\"option",
        "Output File Type", "Option", "Bitrate (Kbps)", "lossless", "lossy", "mixed", "Comp Type",
        "Comp Level (higher makes it slower)", "Quality&Size (higher makes it larger)",
        "Quality&Speed Method (higher makes it slower)", "Keep BG Color", "Cell Map Setting", "Width limit",
        "Height limit", "Adjust to square", "Remove identical cell (take longer)", "Rendering Area Expansion",
        "Up", "Down", "Left", "Right", "Output Image Size", "As Pixel", "Width(px)", "Height(px)", "As Ratio",
        "Width(%)", "Height(%)", "Preserve Aspect Ratio", "Apply viewport size", "Reset Settings",
        "Restore from Backup", "Save to Backup", "Output", "Close", "Help", "Abort", "Sequential Images",
        "Uncompressed AVI (4GB max)", "Uncompressed AVI2.0 (Unlimited size)", "Animated GIF", "Animated PNG",
        "Animated WebP", "MP4 (OpenH264)", "Sprite sheet(KVCE)"};
    // The whole text has to match, including the line break in the loop count label; a label that
    // merely contains the words doesn't count.
    for (const char* text : expected)
        EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8(text)), texts.end()) << text;
    for (const char* stale : {"Canvas size", "Bounds of all frames", "Save as Default", "Restore Default"})
        EXPECT_EQ(std::find(texts.begin(), texts.end(), QString::fromUtf8(stale)), texts.end()) << stale;
}

TEST_F(RenderingDialogTest, TheButtonLabelsAreReadableUnderTheLightAndTheDarkStyle)
{
    QString dark;
    // The program's dark style, as main sets it.
    for (const char* file : {"brixol_dark.qss", "brixol_kv_dark.qss"}) {
        // The order of the files matters: they are joined into one sheet, and where two rules are
        // equally specific the later one wins, so the second file can override the first.
        QFile qss(QStringLiteral(KV_FIXTURES_DIR "/../../apps/kelvora7/resources/") + QLatin1String(file));
        ASSERT_TRUE(qss.open(QIODevice::ReadOnly)) << file;
        dark += QString::fromUtf8(qss.readAll());
    }
    // Puts the application's style back when the test is left, also through a failed ASSERT, so
    // the dark style doesn't reach the tests that follow.
    struct StyleScope {
        QString before = qApp->styleSheet();
        ~StyleScope() { qApp->setStyleSheet(before); }
    } restore;
    for (const QString& style : {QString(), dark}) {
        // The style is set for the whole application before the dialog is built, so the dialog is
        // painted in it from the start.
        qApp->setStyleSheet(style);
        RenderingDialog& d = open(into("PNGs"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        for (QPushButton* b : {d.BtnReset, d.BtnRestoreFromDefault, d.BtnApplyToDefault, d.BtnOK, d.BtnCancel,
                               d.HelpButton})
            EXPECT_GE(labelContrast(*b), 4.5)
                << b->objectName().toStdString() << (style.isEmpty() ? " light" : " dark");
        d.close();
        dialog.reset();
    }
}

TEST_F(RenderingDialogTest, WithTheSpriteSheetOptionsShownTheDialogAndItsButtonsLieOnTheScreen)
{
    // Stored directly and not through open(), because this test calls Open(), which prepares the
    // dialog itself and runs it as a modal window.
    KvOption::getInstance()->renderingSettings = into("KV");
    for (int round = 0; round < 2; ++round) {
        // The second opening starts from the layout the first one saved.
        dialog = std::make_unique<RenderingDialog>(window.get());
        RenderingDialog* d = dialog.get();
        QRect area;
        bool fits = false;
        QElapsedTimer since;
        since.start();
        QTimer poll;
        poll.setInterval(50);
        // Open() blocks, so the geometry is examined from a timer that runs inside its event loop.
        // Up to 20 seconds are allowed for the dialog to become the active modal window.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != d && since.elapsed() < 20000)
                return;
            area = d->screen()->availableGeometry();
            // Looked at anew every 50 ms, because the window manager may place and size the frame
            // some time after the show. The dialog, its frame and the three buttons all have to
            // lie within the free area of the screen.
            fits = d->isVisible() && !d->layoutKVOptions->isHidden() && area.contains(d->frameGeometry()) &&
                   inside(area, *d->BtnOK) && inside(area, *d->BtnCancel) && inside(area, *d->HelpButton);
            // Closes the dialog on success and also when time is up; without the second case a
            // dialog that doesn't fit would keep Open() from returning.
            if (fits || since.elapsed() > 20000) {
                poll.stop();
                d->close();
            }
        });
        poll.start();
        EXPECT_TRUE(d->Open());
        EXPECT_TRUE(fits) << "round " << round << ": " << d->frameGeometry().height() << " px in "
                          << area.height();
        dialog.reset();
    }

    // A smaller screen: the settings scroll, the buttons stay in sight.
    RenderingDialog& d = open(into("KV"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The fit of the first show comes first.
    QTRY_VERIFY_WITH_TIMEOUT(d.screen()->availableGeometry().contains(d.frameGeometry()), 10000);
    // The area is handed in directly, so the behaviour on a 1280 x 720 screen can be tested on a
    // display of another size.
    const QRect small(0, 0, 1280, 720);
    d.fitIntoArea(small);
    QTRY_VERIFY_WITH_TIMEOUT(small.contains(d.frameGeometry()), 10000);
    for (QPushButton* b : {d.BtnReset, d.BtnOK, d.BtnCancel, d.HelpButton}) {
        EXPECT_TRUE(inside(small, *b)) << b->objectName().toStdString();
        EXPECT_TRUE(b->isVisible());
    }
    // The settings may be scrolled up and down but must not be cut off sideways, so the dialog
    // stays at least as wide as the widest group needs.
    EXPECT_GE(d.width(), d.GroupBox2->minimumSizeHint().width()) << "nothing is cut at the side";
}

} // namespace

namespace {

TEST_F(RenderingDialogTest, TheDialogFollowsTheOptionsOfTheChosenTypeInsideTheScreen)
{
    RenderingDialog& d = open(into("PNGs"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QRect area = d.screen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(area.contains(d.frameGeometry()), 10000);
    // Lets layout changes still on their way finish, because the height taken next is the baseline
    // that each return to PNGs has to match to the pixel.
    QTest::qWait(50);
    const int plain = d.frameGeometry().height();
    for (const char* type : {"GIF", "AWebP", "KV"}) {
        // The height follows the options through the event loop, not within this call, hence the
        // waits for the dialog to grow and later to shrink back. Going through PNGs between types
        // gives each of them the same starting point.
        d.pbOutputType->setCurrentIndex(KvRenderingOutputTypeIndex(type));
        // Its options shown whole where the screen has the room, the frame inside the screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.frameGeometry().height() > plain; }, 10000)) << type;
        EXPECT_TRUE(area.contains(d.frameGeometry()))
            << type << ": frame at " << d.frameGeometry().y() << ", " << d.frameGeometry().height() << " px in "
            << area.height();
        EXPECT_TRUE(inside(area, *d.BtnOK)) << type;
        // The options gone, the dialog is as small as before.
        d.pbOutputType->setCurrentIndex(KvRenderingOutputTypeIndex("PNGs"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.frameGeometry().height() == plain; }, 10000))
            << type << ": " << d.frameGeometry().height() << " px, " << plain << " before";
        EXPECT_TRUE(area.contains(d.frameGeometry())) << type;
    }
}

} // namespace

// The preview window shown for real over a 320 x 240 animation of frames 0 to 19 at 10 fps
// whose one part is a red 64 x 64 block 60 px right of the origin, on a clock the test moves
// by hand. Set KV_WRITE_GOLDENS=1 to write the reviewed picture anew (then look at it).
#include "../../edit/controllers/currentpack.h"

#include "app/preview/previewdialog.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/previewrequest.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/popupcolordialog.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/options/option.h"
#include "foundation/qtsupport/guistring.h"
#include "playback/playbackhost.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace {

using K = KvAttributeKind;

// The clock the dialog reads through the fixture's tick source. Tests move it with elapse, and it
// is not set back between tests, so a check can rest only on the time added, not on the value
// itself.
std::atomic<uint32_t> g_now{1000};

QString layoutPath()
{
    return QtlWindowStateFile::getInstance()->getLayoutFolderPath() + QStringLiteral("/default.json");
}

// Gives an empty object when the file is missing or holds no valid JSON, so a missing record and a
// stored false look the same to toBool(). Where the difference matters, a test has to ask
// contains() first.
QJsonObject layoutFile()
{
    QFile file(layoutPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Returns void because ASSERT_TRUE needs that. A failed open ends this helper only, and the
// calling test goes on with the old file.
void writeLayoutFile(const QJsonObject& json)
{
    QFile file(layoutPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(json).toJson());
}

// The name has to be that of a registered command, because the result is used without a null test.
bool checked(const char* command)
{
    return gCommandController.getCommand(QString::fromLatin1(command))->isChecked();
}

// Fixture holding one window, one animation and the picture it draws. The order of the members
// matters, since they are destroyed from last to first: the pack goes before the cell map and
// image its animation draws from, and the textures go last of all. The destructor body runs before
// any of that, so the window is gone while the animation still exists.
class PreviewWindow : public ::testing::Test {
protected:
    PreviewWindow()
    {
        const std::string dir = kvtest::makeTempDir("red");
        QImage red(64, 64, QImage::Format_RGBA8888);
        red.fill(QColor(255, 0, 0));
        red.save(QString::fromStdString(dir + "/red.png"));
        image->filePath = dir + "/red.png";
        image->load();
        map->filePath = "red.kvce";
        map->setImage(image);
        cell = new KvCell;
        cell->setName("red");
        cell->pos = KvPoint2(0, 0);
        cell->size = KvPoint2(64, 64);
        cell->pivot = KvVector2(0, 0);
        map->addCell(cell);
        cell->calcUvs();

        animation = makeAnimation("preview");
        // The options are shared with the background test, which changes this colour, and the
        // golden picture depends on it, so it is set again for each test.
        KvOption::getInstance()->previewSettings.bgColor = KvTColor<unsigned char>(96, 96, 96, 255);
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        // Has to come before Restore, which would otherwise take up the zoom and flips a former
        // test stored. Without a record the window starts at zoom index 7, which is 100 %.
        QFile::remove(layoutPath());
        preview = PreviewDialog::createInstance(nullptr);
        preview->Restore();
        KvGUI::SetCommandChecked("PreviewToggleLoop", true);
        preview->toggleLoop();
    }
    ~PreviewWindow() override
    {
        // The pack's project goes without telling the views, so they let go of the animation
        // here, while it still exists; the next test's must not meet this one's.
        gController.SetCurrentAnimation(nullptr);
        // Goes through the class and not through the preview pointer, because a test may have
        // destroyed the window itself and set the pointer to null.
        PreviewDialog::destroyInstance();
        // The controller outlives the test. A play area left in it would narrow the range of the
        // next test, and its animation is about to be destroyed with the pack.
        if (KvAnimeController* c = gAnimeController.load()) {
            c->stop();
            c->setPlayRange(false, 0, 0);
            c->change(nullptr);
        }
        // Together with the removal of the file in the constructor this keeps window records from
        // passing between tests: this drops what is held in memory, that drops what is on disk.
        QtlWindowStateFile::getInstance()->clearForTest();
    }

    KvAnimation* makeAnimation(const char* name)
    {
        KvAnimation* a = pack.pack->createAnimeNonUndo(name, true, false);
        a->settings.canvasSize = KvPoint2(320, 240);
        a->settings.pivot = KvVector2(0, 0);
        // At 10 fps one frame lasts 100 ms, so the frames a test expects are its milliseconds
        // divided by 100.
        a->settings.fps = 10;
        a->settings.frameCount = 20;
        a->settings.startFrame = 0;
        a->settings.endFrame = 19;
        // The part is made by the first call only. A second animation, such as the setup one, gets
        // its own keys for the same part. The model takes the part in, and the fixture does not
        // delete it.
        if (!block) {
            block = new KvPart;
            block->setName("block");
            block->type = KvPartType::normal;
            pack.pack->model()->addPart(nullptr, block, KvNodeOffset::cbtm);
        }
        key(a, K::CELL, KvCellAnime(cell));
        key(a, K::HIDE, false);
        key(a, K::POSX, 60.0f);
        key(a, K::POSY, 0.0f);
        return a;
    }
    // T decides the stored value type, so the literals at the calls matter: 60.0f makes a float
    // value, while a plain 60 would make an int one. The key is put at frame 0 and holds for the
    // whole animation.
    template <class T> void key(KvAnimation* a, K kind, const T& v)
    {
        KvTAttrValue<T> value(v);
        a->createPartAnime(block, -1)->addKeyframeNonUndo(kind, 0, &value);
    }
    // Opens the window first and waits until it is exposed, then sets the animation through the
    // controller. The last check proves that the window took it from there, as no test hands it
    // over directly.
    void show()
    {
        preview->Open(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
        gController.SetCurrentAnimation(animation);
        ASSERT_EQ(preview->animation(), animation);
    }
    // Moves the clock, lets one ticker pass and then several more see it, and paints.
    void elapse(uint32_t ms, int passes = 1)
    {
        // The clock moves once, whatever the number of passes. With elapse(300, 5) the first pass
        // sees 300 ms and the other four see none.
        g_now += ms;
        for (int i = 0; i < passes; ++i)
            preview->onProgress();
        paint();
    }
    // Grabbing the framebuffer paints at once, without waiting for a paint event, and that also
    // clears a pending redraw. The conversion drops alpha, so pictures are compared by colour
    // alone.
    QImage paint() { return preview->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    // The command's check mark is set first because toggleLoop takes the new state from it instead
    // of reversing its own. Called twice with the same value, this leaves the loop as it was. The
    // flip toggles differ: they reverse the state and set the check mark themselves.
    void setLoop(bool on)
    {
        KvGUI::SetCommandChecked("PreviewToggleLoop", on);
        preview->toggleLoop();
    }

    // Each test's window has a context of its own: once the images are gone, the textures
    // registered in it go too, so that no later context meets their names.
    struct Textures {
        ~Textures() { KvOpenGLTextureManager::destroy(); }
    } textures;
    // Placed before the window is made in the constructor body, so the dialog runs on the test's
    // clock from its start.
    kvtest::HookScope<PreviewDialog::TickSource, PreviewDialog::TickSource> clock{
        &PreviewDialog::setTickSource, [] { return g_now.load(); }};
    // Owns the image and the map. It is declared before the pack so that both outlive the
    // animation whose CELL key refers to a cell of this map.
    struct RedMap {
        ~RedMap()
        {
            // The map lets go of the image before either is deleted, so neither is left pointing
            // at the other.
            map->setImage(nullptr);
            delete map;
            delete image;
        }
        KvImage* image = new KvImage;
        KvCellMap* map = new KvCellMap;
    } red;
    // Short names for what red owns. They are initialised from it, so they have to stay below it.
    KvImage* image = red.image;
    KvCellMap* map = red.map;
    edittest::EditScope scope;
    edittest::CurrentPack pack;
    KvCell* cell = nullptr;
    KvPart* block = nullptr;
    KvAnimation* animation = nullptr;
    PreviewDialog* preview = nullptr;
};

} // namespace

TEST_F(PreviewWindow, PlayAdvancesByElapsedTimeTimesFpsNotByTickerPasses)
{
    ASSERT_TRUE(pack.loaded);
    show();
    preview->play();
    ASSERT_TRUE(preview->isPlaying());
    EXPECT_EQ(preview->currentFrame(), 0.0f);
    // 300 ms at 10 fps are 3 frames. Were frames counted by passes, or the time added on each of
    // the five, the result would differ.
    elapse(300, 5);
    EXPECT_NEAR(preview->currentFrame(), 3.0f, 1e-4);
    // Passes without time add nothing.
    elapse(0, 10);
    EXPECT_NEAR(preview->currentFrame(), 3.0f, 1e-4);
    // 250 ms add 2.5 frames to 3.0; the position keeps its fraction and is not rounded to a frame.
    elapse(250, 1);
    EXPECT_NEAR(preview->currentFrame(), 5.5f, 1e-4);
    // The slider shows whole frames.
    EXPECT_NEAR(preview->slider()->getValue(), 5.5, 0.5);
    preview->stop();
    // A second would be ten frames, but a stopped preview keeps its position.
    elapse(1000, 3);
    EXPECT_NEAR(preview->currentFrame(), 5.5f, 1e-4);
}

TEST_F(PreviewWindow, TheEndOfTheRangeWrapsStopsOrJumpsAsLoopAndJumpFrameSay)
{
    ASSERT_TRUE(pack.loaded);
    show();
    // A jump of -1 means none, and then loop decides between wrapping and stopping. Any other jump
    // wins over loop: with loop off and jump 5 the preview goes to 5 and plays on.
    const struct {
        bool loop;
        int jump;
        float expected;
        bool playing;
    } cases[] = {
        {true, -1, 0.0f, true},
        {false, -1, 19.0f, false},
        {true, 5, 5.0f, true},
        {false, 5, 5.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " jump " << c.jump);
        setLoop(c.loop);
        animation->setSequence(false, c.jump);
        // The case before may have left the preview playing or stopped. Stopping and playing gives
        // each case the same start, and the frame is set afterwards because play may move it.
        preview->stop();
        preview->play();
        preview->setCurrentFrame(18.25f);
        // Within the last frame it stays there.
        elapse(50);
        EXPECT_NEAR(preview->currentFrame(), 18.75f, 1e-4);
        // 150 ms lead from 18.75 to 20.25, past the end frame 19. The surplus is dropped: the
        // preview lands exactly on 0, 19 or the jump frame, which is why the comparison is exact.
        elapse(150);
        EXPECT_EQ(preview->currentFrame(), c.expected);
        EXPECT_EQ(preview->isPlaying(), c.playing);
    }
}

TEST_F(PreviewWindow, WhileHiddenTheFrameDoesNotMove)
{
    ASSERT_TRUE(pack.loaded);
    show();
    preview->play();
    elapse(200);
    EXPECT_NEAR(preview->currentFrame(), 2.0f, 1e-4);
    preview->Close();
    EXPECT_FALSE(preview->isVisible());
    // The passes go on while the window is hidden, and the 500 ms they see are lost. After
    // reopening, 100 ms bring the frame from 2.0 to 3.0 and not to 8.0.
    elapse(500, 4);
    EXPECT_NEAR(preview->currentFrame(), 2.0f, 1e-4);
    EXPECT_TRUE(preview->isPlaying());
    // Shown again, the hidden time is not played either.
    preview->Open(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    elapse(100);
    EXPECT_NEAR(preview->currentFrame(), 3.0f, 1e-4);
}

TEST_F(PreviewWindow, PlayRestartsFromTheFirstFrameOfTheRangeInForce)
{
    ASSERT_TRUE(pack.loaded);
    show();
    KvAnimeController* controller = KvAnimeController::instance();
    const struct {
        bool area;
        int start, end;
        bool playing;
        float from;
        float expected;
    } cases[] = {
        // Playing: back to the top.
        {false, 0, 0, true, 7.0f, 0.0f},
        // Stopped at the last frame: from the top.
        {false, 0, 0, false, 19.0f, 0.0f},
        // Stopped in the middle: from where it is.
        {false, 0, 0, false, 7.0f, 7.0f},
        // A play area narrows the range.
        {true, 5, 8, false, 19.0f, 5.0f},
        {true, 5, 8, false, 2.0f, 5.0f},
        // An empty area is the animation's own range.
        {true, 5, 4, false, 19.0f, 0.0f},
        {true, 5, 4, false, 2.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " " << c.start << ".." << c.end
                                        << " from " << c.from);
        // The area lives in the shared controller and not in the window, so the fixture's
        // destructor takes it away again.
        controller->setPlayRange(c.area, c.start, c.end);
        preview->stop();
        // The play under test is the second one. This first one only puts the preview into the
        // playing state, and it comes before setCurrentFrame so that it can't move the starting
        // frame.
        if (c.playing)
            preview->play();
        preview->setCurrentFrame(c.from);
        preview->play();
        EXPECT_EQ(preview->currentFrame(), c.expected);
        EXPECT_TRUE(preview->isPlaying());
    }
}

TEST_F(PreviewWindow, TheTitleSliderAndSizeFollowTheAnimationAndZoomButNotTheSetupAnimation)
{
    ASSERT_TRUE(pack.loaded);
    show();
    const QString base = QString::fromStdString(KvGUIStringArgs("PreviewTitle"));
    EXPECT_EQ(preview->windowTitle(), base + QStringLiteral(" - (100%) 320 x 240"));
    EXPECT_EQ(preview->view()->size(), QSize(320, 240));
    // The window is as high as the picture and its two bars together, so a zoom changes the window
    // too.
    EXPECT_EQ(preview->height(), 240 + preview->topBar()->height() + preview->bottomBar()->height());
    EXPECT_GT(preview->topBar()->height(), 0);
    EXPECT_TRUE(preview->slider()->isEnabled());
    // The highest value is the last frame's index, not the count of 20.
    EXPECT_EQ(preview->slider()->getMax(), 19);

    // One step from index 7 leads to 150 %: 320 x 240 becomes 480 x 360. The title goes on naming
    // the canvas size, not the zoomed one.
    preview->zoomIn();
    EXPECT_EQ(preview->zoomIndex(), 8);
    EXPECT_TRUE(preview->windowTitle().endsWith(QStringLiteral(" - (150%) 320 x 240")))
        << preview->windowTitle().toStdString();
    EXPECT_EQ(preview->view()->size(), QSize(480, 360));

    KvAnimation* setup = makeAnimation("setup");
    // Has to be marked before it is announced, as the window decides by this flag to keep the
    // animation it has.
    setup->isSetup = true;
    KvGetEditorViewPort().playbackChange(setup);
    EXPECT_EQ(preview->animation(), animation);

    // Removing the previewed animation, which is not the current one, lets the window go of it.
    KvGetEditorViewPort().projectTreeRemoveObject(nullptr, setup);
    EXPECT_EQ(preview->animation(), animation);
    // The call only tells the views of a removal. The animation itself still exists, which is why
    // it can be announced again right after.
    KvGetEditorViewPort().projectTreeRemoveObject(nullptr, animation);
    EXPECT_EQ(preview->animation(), nullptr);
    KvGetEditorViewPort().playbackChange(animation);
    EXPECT_EQ(preview->animation(), animation);
    // Removing the pack that holds the animation counts as removing the animation.
    KvGetEditorViewPort().projectTreeRemoveObject(nullptr, pack.pack);
    EXPECT_EQ(preview->animation(), nullptr);

    KvGetEditorViewPort().playbackChange(animation);
    KvGetEditorViewPort().playbackChange(nullptr);
    EXPECT_EQ(preview->animation(), nullptr);
    EXPECT_EQ(preview->windowTitle(), base);
    EXPECT_FALSE(preview->slider()->isEnabled());
    // Nothing is compared here; a paint without an animation just has to get through.
    paint();
}

TEST_F(PreviewWindow, ZoomSearchSkipsPicturesTooSmallOrTooLarge)
{
    ASSERT_TRUE(pack.loaded);
    // Hidden: nothing paints the large pictures.
    gController.SetCurrentAnimation(animation);
    ASSERT_EQ(preview->animation(), animation);
    // At 150 % the picture is already 6144 px wide. The next step is refused, so the command is
    // disabled and a second zoomIn leaves the index at 8.
    preview->OnChangeAnimationCanvasSize(KvPoint2(4096, 4096));
    preview->zoomIn();
    EXPECT_EQ(preview->zoomIndex(), 8);
    EXPECT_FALSE(gCommandController.getCommand(QStringLiteral("PreviewZoomIn"))->isEnable());
    preview->zoomIn();
    EXPECT_EQ(preview->zoomIndex(), 8);
    preview->OnChangeAnimationCanvasSize(KvPoint2(320, 240));
    // Eight steps lead from index 8 down to 0, the smallest zoom.
    for (int i = 0; i < 8; ++i)
        preview->zoomOut();
    EXPECT_EQ(preview->zoomIndex(), 0);
    // 5 % of a 10 x 10 canvas is nothing: the search climbs back to 100 %.
    preview->OnChangeAnimationCanvasSize(KvPoint2(10, 10));
    EXPECT_EQ(preview->zoomIndex(), 7);
    EXPECT_FALSE(gCommandController.getCommand(QStringLiteral("PreviewZoomOut"))->isEnable());
    EXPECT_EQ(preview->view()->size(), QSize(10, 10));
    // The view is only 10 px high, but the window does not shrink with it below 240.
    EXPECT_EQ(preview->height(), 240);
}

TEST_F(PreviewWindow, EscapeHidesTheWindowAndTheLayoutFileSaysSo)
{
    ASSERT_TRUE(pack.loaded);
    for (bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "in the view" : "in the window");
        // In the second round this opens the window again that Escape closed in the first, so the
        // stored isShow has to turn true before it can turn false.
        show();
        EXPECT_TRUE(checked("ShowPreview"));
        EXPECT_TRUE(layoutFile().value(QStringLiteral("KvPreview")).toObject().value(QStringLiteral("isShow")).toBool());
        if (inView)
            QTest::keyClick(preview->view(), Qt::Key_Escape);
        else
            QTest::keyClick(preview, Qt::Key_Escape);
        EXPECT_FALSE(preview->isVisible());
        EXPECT_FALSE(checked("ShowPreview"));
        const QJsonObject record = layoutFile().value(QStringLiteral("KvPreview")).toObject();
        ASSERT_TRUE(record.contains(QStringLiteral("isShow")));
        // The default is true, so only a false that was really stored passes.
        EXPECT_FALSE(record.value(QStringLiteral("isShow")).toBool(true));
    }
}

TEST_F(PreviewWindow, AfterARestartTheZoomAndFlipsComeBackButNotTheStoredSize)
{
    ASSERT_TRUE(pack.loaded);
    show();
    preview->zoomIn();
    preview->zoomIn();
    preview->toggleFlipHorz();
    EXPECT_TRUE(checked("PreviewFlipHorz"));
    preview->resize(700, 500);
    preview->Close();
    PreviewDialog::destroyInstance();
    // Drops the records held in memory, so the new window has to get its state from the file.
    QtlWindowStateFile::getInstance()->clearForTest();
    // Both check marks are set to the opposite of what was stored. They can come out right only if
    // Restore sets them both.
    KvGUI::SetCommandChecked("PreviewFlipHorz", false);
    KvGUI::SetCommandChecked("PreviewFlipVert", true);

    preview = PreviewDialog::createInstance(nullptr);
    const QSize made = preview->size();
    preview->Restore();
    EXPECT_EQ(preview->zoomIndex(), 9);
    EXPECT_TRUE(preview->flipHorz());
    EXPECT_FALSE(preview->flipVert());
    EXPECT_TRUE(checked("PreviewFlipHorz"));
    EXPECT_FALSE(checked("PreviewFlipVert"));
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(preview->size(), made);
    // Makes sure the comparison above means something: had the new window been 700 x 500 by
    // itself, a restored size would go unnoticed.
    EXPECT_NE(preview->size(), QSize(700, 500));

    // A zoom out of the table's range is clamped into it.
    QJsonObject json = layoutFile();
    // Qt hands out a copy of the record, so the changed one has to be inserted into the outer
    // object again. Its other fields stay as they were stored.
    QJsonObject record = json.value(QStringLiteral("KvPreview")).toObject();
    record.insert(QStringLiteral("canvasZoom"), 99);
    json.insert(QStringLiteral("KvPreview"), record);
    writeLayoutFile(json);
    PreviewDialog::destroyInstance();
    QtlWindowStateFile::getInstance()->clearForTest();
    preview = PreviewDialog::createInstance(nullptr);
    preview->Restore();
    // The table's last index is 14. Getting it also shows that destroying the window did not write
    // its own zoom, 9, over the 99.
    EXPECT_EQ(preview->zoomIndex(), 14);
}

TEST_F(PreviewWindow, OnePaintMatchesTheGoldenAndFlipHorzGivesItsMirror)
{
    ASSERT_TRUE(pack.loaded);
    show();
    const QImage first = paint();
    ASSERT_EQ(first.size(), QSize(320, 240));
    const std::string golden = kvtest::fixture("app/preview/golden/one_sprite.png");
    if (std::getenv("KV_WRITE_GOLDENS")) {
        QDir().mkpath(QString::fromStdString(kvtest::fixture("app/preview/golden")));
        first.save(QString::fromStdString(golden));
        // Ends the test here, so a run that writes the picture does not check the flips.
        GTEST_SKIP() << "wrote " << golden;
    }
    // Brought to the same format as paint() gives. A file that can't be read leaves a null image,
    // which the next line reports with its path.
    const QImage expected = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << golden;
    // Exact: an axis-aligned textured square at whole pixels draws the same on llvmpipe.
    EXPECT_EQ(first, expected);
    preview->toggleFlipHorz();
    EXPECT_TRUE(checked("PreviewFlipHorz"));
    EXPECT_EQ(paint(), expected.mirrored(true, false));
    // Takes the horizontal flip back first, so the next picture is mirrored from top to bottom
    // only.
    preview->toggleFlipHorz();
    preview->toggleFlipVert();
    EXPECT_EQ(paint(), expected.mirrored(false, true));
}

namespace {

// Answers the colour popup once it is open: picks colour, then accepts or cancels.
void answerPopup(QColor colour, bool accept, KvTColor<unsigned char>* seen)
{
    // On the heap, because this function returns before the popup exists. It has to be called
    // before ShowBGColorDialog, which does not return until the popup is closed; the timer then
    // runs inside the popup's own loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* popup = qobject_cast<PopupColorDialog*>(QApplication::activeModalWidget());
        if (!popup || !popup->isVisible())
            return;
        // Stopped before the popup is touched, so that one call answers one popup. seen is written
        // through a pointer and has to live until then.
        timer->stop();
        timer->deleteLater();
        popup->setCurrentColor(colour);
        *seen = KvOption::getInstance()->previewSettings.bgColor;
        if (accept)
            popup->accept();
        else
            popup->reject();
    });
    timer->start();
}

} // namespace

TEST_F(PreviewWindow, TheBackgroundPopupKeepsAChosenOpaqueColourAndACancelRestoresTheOldOne)
{
    ASSERT_TRUE(pack.loaded);
    show();
    KvTColor<unsigned char>& bg = KvOption::getInstance()->previewSettings.bgColor;
    // Half transparent on purpose for the check: a cancel has to bring back the alpha of 128 too,
    // not just the three colours. bg refers to the option itself, so later reads show what the
    // dialog stored.
    bg = KvTColor<unsigned char>(10, 20, 30, 128);
    KvTColor<unsigned char> seen;
    answerPopup(QColor(200, 0, 0), false, &seen);
    preview->ShowBGColorDialog();
    // The change showed at once, opaque, and the cancel put the old colour back.
    EXPECT_EQ(seen, KvTColor<unsigned char>(200, 0, 0, 255));
    EXPECT_EQ(bg, KvTColor<unsigned char>(10, 20, 30, 128));

    answerPopup(QColor(0, 200, 0), true, &seen);
    preview->ShowBGColorDialog();
    EXPECT_EQ(bg, KvTColor<unsigned char>(0, 200, 0, 255));
    EXPECT_TRUE(preview->isRedrawPending());
    const QImage shot = paint();
    // A pixel near the corner, which the red block does not cover, shows the plain background.
    EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 200, 0));
    // The window's record holds no colour: it belongs to the options.
    preview->Close();
    const QJsonObject record = layoutFile().value(QStringLiteral("KvPreview")).toObject();
    for (const QString& k : record.keys())
        EXPECT_FALSE(k.contains(QStringLiteral("olor"), Qt::CaseInsensitive)) << k.toStdString();
}

TEST_F(PreviewWindow, EditsAskForARedrawOrARebuildThroughTheirHookAndTheHostSeesTheWindow)
{
    ASSERT_TRUE(pack.loaded);
    show();
    paint();
    // A paint settles what was pending, so each request below starts from a clear state.
    EXPECT_FALSE(preview->isRedrawPending());
    KvRequestPreviewRedraw();
    EXPECT_TRUE(preview->isRedrawPending());
    paint();
    KvRequestPreviewRebuild();
    EXPECT_TRUE(preview->needsRebuild());
    paint();
    EXPECT_FALSE(preview->needsRebuild());
    KvAnimeController::instance()->requestRedraw();
    EXPECT_TRUE(preview->isRedrawPending());
    EXPECT_TRUE(KvPlaybackHost().previewExists());
    // True only during a paint, and the test asks between paints.
    EXPECT_FALSE(KvPlaybackHost().previewPainting());
    preview->play();
    EXPECT_TRUE(KvPlaybackHost().previewPlaying());
    PreviewDialog::destroyInstance();
    // The window is gone, so the pointer must not be used again; the fixture's destructor does not
    // need it.
    preview = nullptr;
    EXPECT_FALSE(KvPlaybackHost().previewExists());
    // Without the window the requests do nothing.
    KvRequestPreviewRedraw();
    KvAnimeController::instance()->requestRedraw();
}

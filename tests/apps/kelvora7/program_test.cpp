// The editor as its main builds it: every slot its layers offer is filled by the program's
// own install functions and main window, and every command of the program reaches a handler
// of its own, but those whose view a later piece of work builds (the waiting list below).
#include "programfixture.h"
#include "app/commands/commandoperations.h"
#include "app/commands/projectservices.h"
#include "edit/preferences/backup.h"
#include "app/commands/undoplaybackcommands.h"
#include "app/commands/windowcommands.h"
#include "app/optimiser/psdimportdialog.h"
#include "app/preview/previewdialog.h"
#include "edit/optimiser/importpsd.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "app/tools/tooldialoglaunchers.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/previewrequest.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/controllers/editprogress.h"
#include "edit/preview/snippetmanager.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "foundation/log/log.h"
#include "gui/commands/command.h"
#include "gui/commands/commandhost.h"
#include "gui/commands/commandnames.h"
#include "gui/widgets/openglprochost.h"
#include "model/anim/animhooks.h"
#include "model/attr/value/modelhooks.h"
#include "model/clipboard/clipboardproject.h"
#include "model/message/messagedisplay.h"
#include "model/part/textrenderer.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/drawtarget.h"
#include "playback/opengl/opengl.h"
#include "playback/playbackhost.h"
#include "playback/text/textraster.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/attributes/attributewidget.h"
#include "support/standinopener.h"
#include "views/timeline/attrvalueeditor.h"
#include "views/timeline/curveeditergadget.h"
#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/framecontrolstate.h"
#include "views/valuedialogs/attreditdialog.h"
#include "gui/propertybrowser/qtpropertybrowser.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "views/meshedit/mesheditordialog.h"
#include "views/panels/projectlistwidget.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/widgets/messagedialog.h"
#include "views/canvas/layoutoverlayui.h"
#include "app/usage/commandusage.h"
#include "../../gui/widgets/goldenimage.h"
#include "gui/commands/commandlog.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/sequence/sequencepack.h"
#include "model/options/option.h"
#include "windowstack.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSplashScreen>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDialog>
#include <QDockWidget>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Every line of the process log while it lives.
class LogTap : public KvLogListener {
public:
    LogTap() : KvLogListener(Deferred{}) { startListening(); }
    ~LogTap() { stopListening(); }
    void OnCatchLog(unsigned, std::string text, std::string) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(text));
    }
    std::vector<std::string> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Answers every modal window and pop-up a command opens, as a user pressing Escape would
// unless an answer is set, and notes their classes.
class ModalCloser {
public:
    // True when it answered the window itself.
    using Answer = std::function<bool(QWidget*)>;
    void answerWith(Answer answer) { m_answer = std::move(answer); }
    ModalCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeOne(); });
        m_timer.start();
    }
    std::vector<std::string> take() { return std::exchange(m_seen, {}); }

private:
    void closeOne()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            m_seen.push_back(popup->metaObject()->className());
            popup->close();
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            m_seen.push_back(modal->metaObject()->className());
            if (m_answer && m_answer(modal))
                return;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }
    QTimer m_timer;
    std::vector<std::string> m_seen;
    Answer m_answer;
};

template <class Port, class Setter>
bool filled(Setter set)
{
    Port* registered = set(nullptr);
    set(registered);
    return registered != nullptr;
}

const char* const kFallbackMarks[] = {"no window", "in this build", "no handler registered yet",
                                      ": not available"};

bool isFallback(const std::string& line)
{
    for (const char* mark : kFallbackMarks)
        if (line.find(mark) != std::string::npos)
            return true;
    return false;
}

// The file dropped on the main window as the desktop drops it: the entry first, then the
// drop. Whether the window took the entry.
bool dropOnWindow(const std::string& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint centre = gMainFormUnit->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gMainFormUnit, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gMainFormUnit, &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted();
}

std::string fixtureProject()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-project";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    return dir + "/game.kvpj";
}

// Commands whose window or dialog is not built yet, each with the Part number of the view
// that will answer it. Their handlers run and reach the window interface's logging answer.
const std::map<std::string, std::string> kWaiting = {
};

} // namespace

// The OpenGL queries and the text raster answer for real by themselves (tests replace them).
// The start's splash stays on top of every window: a question asked while it is up (the
// crash-backup offer, the deprecated-features question) shows with the splash gone.
TEST(EditorAsMain, AQuestionAskedWhileTheSplashIsUpIsNotCoveredByIt)
{
    QSplashScreen* splash = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<QSplashScreen*>(w))
            splash = s;
    ASSERT_TRUE(splash) << "the start made no splash";
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Up again as at start, when the project given opens.
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    bool asked = false;
    bool splashShownWithTheBox = true;
    // As the window manager stacks them, once it has taken the box in.
    std::vector<std::string> covering{"the box was never managed"};
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer, ticks = 0]() mutable {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || !qobject_cast<QDialog*>(box))
            return;
        if (!kvprogram::frameSettled(box) && ++ticks < 250)
            return;
        timer->stop();
        timer->deleteLater();
        asked = true;
        splashShownWithTheBox = splash->isVisible();
        if (kvprogram::frameSettled(box)) {
            covering.clear();
            for (QWidget* above : kvprogram::windowsCovering(box))
                covering.push_back(above->metaObject()->className());
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    timer->start();
    KvShowMessageDirect_("QueryApplyBackup", KvMsgDlgType_Information, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
                         KvMsgDlgBtn_Yes, "2027/01/01 00:00:00", "game.kvpj ");
    EXPECT_TRUE(asked);
    EXPECT_FALSE(splashShownWithTheBox);
    EXPECT_EQ(covering, std::vector<std::string>());
    EXPECT_FALSE(splash->isVisible());
}

TEST(EditorAsMain, EverySlotOfEveryLayerIsFilledByTheProgramsOwnInstall)
{
    EXPECT_TRUE(filled<IKvAnimePackAccess>(KvSetAnimePackAccess));
    EXPECT_TRUE(filled<IKvCellModel>(KvSetCellModel));
    EXPECT_TRUE(filled<IKvSerializingPack>(KvSetSerializingPack));
    EXPECT_TRUE(filled<IKvClipboardProject>(KvSetClipboardProject));
    EXPECT_TRUE(filled<IKvFontTextureMng>(KvSetFontTextureMng));
    EXPECT_TRUE(filled<IKvDrawTarget>(KvSetDrawTarget));
    EXPECT_TRUE(filled<IKvPlaybackHost>(KvSetPlaybackHost));
    EXPECT_TRUE(filled<IKvSoundSink>(KvSetSoundSink));
    EXPECT_TRUE(filled<IKvEditProgress>(KvSetEditProgress));
    EXPECT_TRUE(filled<KvEditorViewPort>(KvSetEditorViewPort));
    EXPECT_TRUE(filled<IKvCommandHost>(KvSetCommandHost));
    EXPECT_TRUE(filled<IKvOpenGLProcHost>(KvSetOpenGLProcHost));
    EXPECT_TRUE(filled<IFrameControlPanel>(KvSetFrameControlPanel));
    EXPECT_TRUE(filled<IKvCommandOperations>(KvSetCommandOperations));
    EXPECT_TRUE(filled<IKvProjectServices>(KvSetProjectServices));
    EXPECT_TRUE(filled<IKvAutoBackupPort>(KvSetAutoBackupPort));
    EXPECT_TRUE(filled<IKvUndoPlaybackViews>(KvSetUndoPlaybackViews));
    EXPECT_TRUE(filled<IKvWindowCommandViews>(KvSetWindowCommandViews));
    EXPECT_TRUE(filled<IKvToolDialogs>(KvSetToolDialogs));
    EXPECT_TRUE(filled<KvMessageBoxHook>(KvSetMessageBoxHook));
    {
        KvPreviewRequestHook preview = KvSetPreviewRequestHook({});
        EXPECT_TRUE(static_cast<bool>(preview));
        KvSetPreviewRequestHook(std::move(preview));
    }
    EXPECT_TRUE(filled<IKvAttrValueEditor>(KvSetAttrValueEditor));
    EXPECT_TRUE(filled<IKvTimeLineExpect>(KvSetTimeLineExpect));
    {
        ProjectListWidget::SequenceEditorHook editor = ProjectListWidget::setSequenceEditorHook({});
        EXPECT_TRUE(static_cast<bool>(editor));
        ProjectListWidget::setSequenceEditorHook(std::move(editor));
        cellmapWidget::SpaceHeldHook space = cellmapWidget::setSpaceHeldHook({});
        EXPECT_TRUE(static_cast<bool>(space));
        cellmapWidget::setSpaceHeldHook(std::move(space));
        CurveEditerGadget::SpaceHeldHook curveSpace = CurveEditerGadget::setSpaceHeldHook({});
        EXPECT_TRUE(static_cast<bool>(curveSpace));
        CurveEditerGadget::setSpaceHeldHook(std::move(curveSpace));
        KvController::AnimeStateUpdate update = KvController::setAnimeStateUpdateHook({});
        EXPECT_TRUE(static_cast<bool>(update));
        KvController::setAnimeStateUpdateHook(std::move(update));
        LayoutOverlayUI::PlayCtrlPanel::SetupToggleHook counted =
            LayoutOverlayUI::PlayCtrlPanel::setSetupToggleHook({});
        EXPECT_TRUE(static_cast<bool>(counted));
        LayoutOverlayUI::PlayCtrlPanel::setSetupToggleHook(std::move(counted));
    }
}

// The main window set the snippets up from the user's folder when it was built; a snippet
// put there is found by the next setup and runs inside the editor's own loop.
TEST(EditorAsMain, TheMainWindowSetsTheSnippetsUpAndASnippetRunsInIt)
{
    KvSnippetManager* snippets = KvSnippetManager::getInstance();
    std::vector<SnippetDetectPath> paths;
    ASSERT_EQ(snippets->getDetectPath(paths), 1);
    const std::string folder = KvPath::combine(KvGetUserBaseDirectory(false), "plugins/snippets");
    EXPECT_EQ(paths[0].getPath().toStdString(), folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/probe.mjs")
        << "export function init(s) { s.product = 'Probe'; s.auther = 'A'; s.version = '1';\n"
           "  s.description = 'D'; s.group = 'G'; }\n"
           "export function main(s) { s.functions.log_info('probe ran ' + s.options.n); }\n";
    LogTap tap;
    ASSERT_TRUE(snippets->setup());
    std::vector<KvSnippetManager::Snippet> found;
    ASSERT_EQ(snippets->getSnippet(found), 1);
    ASSERT_EQ(found[0].getStatus(), KvSnippet::Ok);
    const KvSnippet::Options options{{"n", 3}};
    EXPECT_TRUE(snippets->execute(found[0].getId(), &options));
    QCoreApplication::processEvents();
    const std::vector<std::string> lines = tap.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "probe ran 3"), lines.end());
    std::filesystem::remove_all(folder);
    snippets->setup();
}

TEST(EditorAsMain, EveryCommandReachesAHandlerOfItsOwnButTheWaitingOnes)
{
    // They end the program.
    const std::set<std::string> notRun = {"Exit"};
    const std::string project = fixtureProject();
    LogTap tap;
    ModalCloser closer;
    // Addresses the editor hands to the desktop reach the program's stand-in opener.
    const kvtest::OpenedAddresses opened;
    std::map<std::string, std::string> fallbacks;
    // The canvas toggles flip options the later tests rely on.
    const KvLayoutViewSettings canvasOptions = KvOption::getInstance()->layoutViewSettings;
    for (const char* name : KvDispatchedCommandNames()) {
        if (notRun.count(name))
            continue;
        if (!gController.getProject())
            kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(project));
        tap.take();
        kvshell::executeCommand(QString::fromUtf8(name), gMainFormUnit, QString());
        QCoreApplication::processEvents();
        for (const std::string& line : tap.take())
            if (isFallback(line) && !fallbacks.count(name))
                fallbacks[name] = line;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != gMainFormUnit && w->isVisible() && w->isWindow() && !w->parentWidget())
                w->close();
    }
    KvOption::getInstance()->layoutViewSettings = canvasOptions;
    std::string unexpected, reached;
    for (const auto& [name, line] : fallbacks)
        if (!kWaiting.count(name))
            unexpected += "\n  " + name + ": " + line;
    for (const auto& [name, part] : kWaiting)
        if (!fallbacks.count(name))
            reached += "\n  " + name + " (" + part + ")";
    EXPECT_TRUE(unexpected.empty()) << "commands that reach no handler of their own:" << unexpected;
    EXPECT_TRUE(reached.empty()) << "commands now answered, to take off the waiting list:" << reached;
    // The help and web commands hand whole addresses to the desktop, never an empty one or a
    // text id.
    opened.waitFor(1);
    // The last openers started may still be writing.
    QTest::qWait(500);
    const std::vector<std::string> addresses = opened.all();
    EXPECT_FALSE(addresses.empty());
    for (const std::string& address : addresses) {
        const QUrl url(QString::fromStdString(address));
        EXPECT_TRUE((url.isValid() && !url.host().isEmpty()) || url.isLocalFile()) << address;
    }
}

namespace {

// The fixture project freshly opened by the command, with its pack's "run" animation current.
KvAnimation* openFixture() { return kvprogram::openRunAnimation(fixtureProject()); }

// The fixture opened with its "arm" part unlocked and current; null without it.
KvPart* openFixtureArm(KvAnimation** opened)
{
    KvAnimation* animation = openFixture();
    KvPart* arm = animation ? animation->pack()->model()->findPart("arm") : nullptr;
    if (!arm)
        return nullptr;
    arm->locked = false;
    gController.SetCurrentPart(arm, -1, true);
    *opened = animation;
    return arm;
}

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

} // namespace

TEST(EditorAsMain, AsANewUserTriesItTheMenusPanelsAndDialogsAnswer)
{
    ModalCloser closer;
    KvAnimation* animation = openFixture();
    ASSERT_NE(animation, nullptr);

    // Window > Show Part Tree.
    auto* partTree = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock9"));
    ASSERT_NE(partTree, nullptr);
    partTree->hide();
    run("ShowPartTree");
    EXPECT_TRUE(partTree->isVisible());

    // Add Label asks for a name and adds the label as one undo step; the caption marks the edit.
    closer.answerWith([](QWidget* box) {
        auto* edit = box->findChild<QLineEdit*>();
        auto* dialog = qobject_cast<QDialog*>(box);
        if (!edit || !dialog)
            return false;
        edit->setText(QStringLiteral("mark"));
        dialog->accept();
        return true;
    });
    const size_t labels = animation->labels.size();
    EXPECT_FALSE(gMainFormUnit->windowTitle().startsWith(QStringLiteral("* "))) << gMainFormUnit->windowTitle().toStdString();
    run("AddLabel");
    closer.answerWith({});
    ASSERT_EQ(animation->labels.size(), labels + 1);
    EXPECT_EQ(animation->labels.back()->name, "mark");
    QCoreApplication::processEvents();
    EXPECT_TRUE(gMainFormUnit->windowTitle().startsWith(QStringLiteral("* "))) << gMainFormUnit->windowTitle().toStdString();
    run("Undo");
    EXPECT_EQ(animation->labels.size(), labels);
    run("Redo");
    EXPECT_EQ(animation->labels.size(), labels + 1);
    run("SaveProject");
    QCoreApplication::processEvents();
    EXPECT_FALSE(gMainFormUnit->windowTitle().startsWith(QStringLiteral("* "))) << gMainFormUnit->windowTitle().toStdString();

    // Picking a part fills the attribute panel's rows.
    ASSERT_NE(AttributeFloating, nullptr);
    KvPart* arm = animation->pack()->model()->findPart("arm");
    ASSERT_NE(arm, nullptr);
    gController.SetCurrentPart(arm, -1, true);
    QCoreApplication::processEvents();
    ASSERT_NE(AttributeFloating->partNameRow(), nullptr);
    EXPECT_EQ(AttributeFloating->partNameRow()->valueText(), QStringLiteral("arm"));
    EXPECT_GT(AttributeFloating->attributeRowCount(), 0);
}

// "ShowPreview" shows the preview window, made on first use under the main window, with the
// current animation and checks the command, the preview commands act on it, and a second
// "ShowPreview" hides it again.
TEST(EditorAsMain, ShowPreviewOpensThePreviewWindowOnTheCurrentAnimation)
{
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("PreviewToggleLoop"))->isChecked());
    KvAnimation* animation = openFixture();
    ASSERT_NE(animation, nullptr);
    // Made after the animation was opened, it shows that one all the same.
    if (!PreviewDialog::existsInstance()) {
        run("ShowPreview");
        ASSERT_TRUE(PreviewDialog::existsInstance());
        EXPECT_EQ(PreviewDialog::getInstance()->animation(), animation);
    }
    PreviewDialog* preview = PreviewDialog::getInstance();
    EXPECT_EQ(preview->parentWidget(), gMainFormUnit);
    if (preview->isVisible())
        run("ShowPreview");
    ASSERT_FALSE(preview->isVisible());
    run("ShowPreview");
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("ShowPreview"))->isChecked());
    EXPECT_EQ(preview->animation(), animation);
    const int zoom = preview->zoomIndex();
    run("PreviewZoomOut");
    EXPECT_EQ(preview->zoomIndex(), zoom - 1);
    run("PreviewPlay");
    EXPECT_TRUE(preview->isPlaying());
    run("PreviewStop");
    EXPECT_FALSE(preview->isPlaying());
    run("PreviewZoomIn");
    run("ShowPreview");
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(gCommandController.getCommand(QStringLiteral("ShowPreview"))->isChecked());
}

TEST(EditorAsMain, ADroppedImageJoinsTheOpenProject)
{
    ModalCloser closer;
    ASSERT_NE(openFixture(), nullptr);
    KvProject* project = gController.getProject();
    const size_t before = project->images().size() + project->cellMaps().size();
    const std::string png = QDir::tempPath().toStdString() + "/kvprogram-drop.png";
    std::filesystem::copy_file(KV_FIXTURES_DIR "/shell/sheet.png", png, std::filesystem::copy_options::overwrite_existing);
    // The chooser of the copy's place is accepted as proposed: the project's image folder.
    closer.answerWith([](QWidget* box) {
        auto* chooser = qobject_cast<QFileDialog*>(box);
        if (chooser)
            QMetaObject::invokeMethod(chooser, "accept"); // as the OK button does
        return chooser != nullptr;
    });
    LogTap tap;
    EXPECT_TRUE(dropOnWindow(png));
    const std::vector<std::string> lines = tap.take();
    for (const std::string& line : lines)
        EXPECT_FALSE(isFallback(line)) << line;
    const std::vector<std::string> boxes = closer.take();
    EXPECT_TRUE(std::count(boxes.begin(), boxes.end(), "QFileDialog")) << "no chooser of the copy's place";
    EXPECT_GT(gController.getProject()->images().size() + gController.getProject()->cellMaps().size(), before)
        << "nothing joined the project";
}

// The batch tools open the animation selector with their panel over the main window, and
// the reference changer of the current animation its own dialog.
TEST(EditorAsMain, TheBatchToolCommandsOpenTheSelectorWithTheirPanel)
{
    ModalCloser closer;
    ASSERT_NE(openFixture(), nullptr);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ScaleAnimationLength", "AnimationLengthScale"}, {"ResizeAnimation", "AnimationResizer"},
        {"OptimizeKey", "KeyOptimizer"}, {"ChangeCellmapReference", "CellmapReferenceChanger"},
        {"ChangeCellmapReferenceSelected", "CellmapReferenceChanger"}};
    for (const auto& [command, panel] : cases) {
        std::string seen;
        closer.answerWith([&seen, panel = panel](QWidget* box) {
            if (box->findChild<QWidget*>(QLatin1String(panel)) && box->parentWidget() == gMainFormUnit)
                seen = box->metaObject()->className();
            return false;
        });
        run(command);
        closer.answerWith({});
        EXPECT_EQ(seen, std::string(command) == "ChangeCellmapReferenceSelected" ? "QDialog" : "ObjectSelector")
            << command;
    }
}

// "OptimizeProject" shows the optimiser dialog over the main window; OK on the open fixture
// writes the optimised copy, and the fixture stays the open project.
TEST(EditorAsMain, OptimizeProjectWritesTheOptimisedCopyOfTheFixture)
{
    ModalCloser closer;
    ASSERT_NE(openFixture(), nullptr);
    KvProject* project = gController.getProject();
    const std::string output = QDir::tempPath().toStdString() + "/kvprogram-optimized/game/game.kvpj";
    std::filesystem::remove_all(QDir::tempPath().toStdString() + "/kvprogram-optimized");
    bool shown = false;
    closer.answerWith([&](QWidget* box) {
        if (std::strcmp(box->metaObject()->className(), "ProjectOptimizeDialog") != 0)
            return false;
        shown = box->parentWidget() == gMainFormUnit;
        box->findChild<QToolButton*>(QStringLiteral("ButtonInputCurrent"))->click();
        box->findChild<QLineEdit*>(QStringLiteral("TextBoxOutput"))->setText(QString::fromStdString(output));
        box->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
        return true;
    });
    run("OptimizeProject");
    closer.answerWith({});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(std::filesystem::is_regular_file(output));
    EXPECT_GT(std::filesystem::file_size(output), 0u);
    EXPECT_EQ(gController.getProject(), project);
}

// The cell list's command opens the mesh editor on the current cell; inside it the program's
// own binding of Ctrl+Z ("Undo") runs the editor's undo, not the project's.
TEST(EditorAsMain, EditMeshCellOpensTheMeshEditorWhereCtrlZRunsItsOwnUndo)
{
    if (!gController.getProject())
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                                QString::fromStdString(fixtureProject()));
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    // The first cell of the first cell map, as the cell list makes a clicked cell current.
    KvCell* current = nullptr;
    for (const auto& [name, map] : project->cellMaps())
        if (!current && !map->getCellList().empty()) {
            project->setCurrentCellMap(map);
            current = map->getCellList().front();
        }
    ASSERT_NE(current, nullptr);
    project->setCurrentCell(current);
    KvCell* edited = nullptr;
    int steps = -1, afterUndo = -1;
    QTimer::singleShot(0, [&] {
        MeshEditorDialog* editor = MeshEditorDialog::getCurrent();
        ASSERT_NE(editor, nullptr);
        edited = editor->cell();
        editor->funcManual();
        QWidget* image = editor->findChild<QWidget*>("Image1");
        ASSERT_NE(image, nullptr);
        const QPointF at(image->width() / 2.0, image->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &release);
        steps = editor->model().historyPosition();
        image->setFocus();
        QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        undo.setTimestamp(1);
        QApplication::sendEvent(image, &undo);
        afterUndo = editor->model().historyPosition();
        editor->close();
        if (editor->isVisible())
            editor->done(0);
    });
    // The cell list enables the command for its current cell; the dispatcher runs it either way.
    KvCommand::dispatch(gMainFormUnit, QStringLiteral("EditMeshCell"), QString());
    EXPECT_EQ(edited, current);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(afterUndo, 0);
    EXPECT_EQ(MeshEditorDialog::getCurrent(), nullptr) << "the editor lives for one opening";
}

// The project tree in its dock, the main window painted: the fixture project's rows, and the
// clipboard names it turns into its own commands while its dock has the focus.
TEST(EditorAsMain, TheProjectTreeShowsTheProjectAndTakesTheClipboardNames)
{
    ProjectListWidget* panel = ProjectListWidget::m_pForm;
    ASSERT_TRUE(panel);
    EXPECT_EQ(gMainFormUnit->dock(MainFormUnit::ProjectTree)->widget(), panel);
    ModalCloser closer;
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(fixtureProject()));
    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    KvSimpleTreeWidget* tree = panel->treeWidget();
    ASSERT_TRUE(tree);
    tree->collapseAll();
    // At the golden's size, whatever the dock layout gives the panel today, and with the
    // pointer away from the rows.
    const QSize least = panel->minimumSize();
    const QSize most = panel->maximumSize();
    panel->setFixedSize(268, 234);
    QCursor::setPos(gMainFormUnit->mapToGlobal(gMainFormUnit->rect().bottomRight()));
    const bool laidOut = QTest::qWaitFor([&] { return tree->viewport()->height() >= 90; }, 10000);
    const QImage rows = tree->viewport()->grab(QRect(0, 0, 160, 90)).toImage();
    panel->setMinimumSize(least);
    panel->setMaximumSize(most);
    ASSERT_TRUE(laidOut) << "the tree's rows never got their room";
    EXPECT_EQ(kvtest::compareGolden(rows, "projecttree-fixture.png"), "");

    // Without a window manager the window never becomes active: the focus change is told
    // as the application tells it.
    gMainFormUnit->processFocusChange(nullptr, tree);
    ASSERT_EQ(gMainFormUnit->activeDock().dock, KvCommandDock::projectTree);
    // The command that ran: the entry after the mark (undo steps log themselves after it).
    auto run = [](const char* command) {
        KvCommandLog::instance()->push("-- mark --");
        kvshell::executeCommand(QString::fromLatin1(command), gMainFormUnit, QString());
        const auto& entries = KvCommandLog::instance()->entries();
        for (size_t i = entries.size(); i-- > 0;)
            if (entries[i].name == "-- mark --")
                return i + 1 < entries.size() ? entries[i + 1].name : std::string("(nothing)");
        return std::string("(no mark)");
    };
    auto* pack = dynamic_cast<KvAnimePack*>(project->animePacks().begin()->second);
    ASSERT_TRUE(pack);
    KvAnimation* animation = nullptr;
    for (const auto& [name, a] : pack->animes())
        if (!a->isSetup && !animation)
            animation = a;
    ASSERT_TRUE(animation);
    panel->SetCurrentObject(animation, true);
    panel->TreeViewChange(tree);
    EXPECT_EQ(run("Delete"), "DeleteAnimation");

    KvCellMap* map = project->cellMaps().begin()->second;
    ASSERT_TRUE(map && map->getImage());
    panel->SetCurrentObject(map->getImage(), true);
    const size_t animations = pack->animes().size();
    EXPECT_EQ(run("Delete"), "");
    EXPECT_EQ(pack->animes().size(), animations);

    auto* sequences = new KvSequencePack;
    sequences->filePath = "show.kvqe";
    ASSERT_TRUE(project->addResource(sequences));
    panel->AddObject(nullptr, sequences);
    panel->SetCurrentObject(sequences, true);
    EXPECT_EQ(run("Cut"), "CutFile");
    gController.SetCurrentProject(nullptr, false);
}

// Picking the setup animation in the tree switches the setup mode, which the usage record
// counts under the tree's name.
TEST(EditorAsMain, PickingTheSetupAnimationInTheTreeCountsTheTreesSetupToggle)
{
    ProjectListWidget* panel = ProjectListWidget::m_pForm;
    ASSERT_TRUE(panel);
    ModalCloser closer;
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(fixtureProject()));
    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    auto* pack = dynamic_cast<KvAnimePack*>(project->animePacks().begin()->second);
    ASSERT_TRUE(pack);
    KvAnimation* setup = pack->getSetupAnimation();
    KvAnimation* other = nullptr;
    for (const auto& [name, a] : pack->animes())
        if (!a->isSetup && !other)
            other = a;
    ASSERT_TRUE(setup && other);
    auto pick = [&](KvAnimation* animation) {
        panel->SetCurrentObject(animation, true);
        panel->TreeViewChange(panel->treeWidget());
    };
    pick(other);
    ASSERT_FALSE(gController.IsModeSetup());
    const auto counted = [] {
        const auto& counts = KvToggleSetupTriggerCounts();
        const auto it = counts.find("tree_Project");
        return it == counts.end() ? 0 : it->second;
    };
    const int before = counted();
    pick(setup);
    EXPECT_TRUE(gController.IsModeSetup());
    EXPECT_EQ(counted(), before + 1);
    pick(other);
    EXPECT_EQ(counted(), before + 2);
}

// The value dialogs' commands open the main window's own dialogs at the pointer, kept inside
// the screen; they know the part the editor is on.
TEST(EditorAsMain, TheValueDialogCommandsOpenTheMainWindowsDialogsAtThePointer)
{
    ModalCloser closer;
    KvAnimation* animation = nullptr;
    KvPart* arm = openFixtureArm(&animation);
    ASSERT_NE(arm, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    AttrEditDialog* effect = gAttrEditDialogController.findDialogFirst(KvAttributeKind::EFCT);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->parentWidget(), gMainFormUnit);

    // The commands tried before may have left it open where it was then.
    effect->Close();
    QCursor::setPos(screen.center());
    run("OpenEffectSetting");
    ASSERT_TRUE(effect->isVisible());
    // The window's frame is at the pointer: under the window manager its title bar is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return effect->frameGeometry().topLeft() == screen.center(); }, 2000));
    EXPECT_EQ(effect->part(), arm);
    EXPECT_TRUE(effect->isEnabled());
    effect->Close();
    QCursor::setPos(screen.bottomRight() - QPoint(2, 2));
    run("OpenEffectSetting");
    ASSERT_TRUE(effect->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(effect->frameGeometry()); }, 2000));
    effect->Close();

    struct Case {
        const char* command;
        KvAttributeKind kind;
    };
    for (const Case& c : {Case{"OpenInstanceSetting", KvAttributeKind::IPRM},
                          Case{"OpenUserDataEditor", KvAttributeKind::USER},
                          Case{"ShowUserDataEditor", KvAttributeKind::USER}}) {
        AttrEditDialog* dialog = gAttrEditDialogController.findDialogFirst(c.kind);
        ASSERT_NE(dialog, nullptr) << c.command;
        run(c.command);
        EXPECT_TRUE(dialog->isVisible()) << c.command;
        EXPECT_EQ(dialog->part(), arm) << c.command;
        dialog->Close();
    }

    // A locked part opens nothing.
    arm->locked = true;
    run("OpenEffectSetting");
    EXPECT_FALSE(effect->isVisible());
    arm->locked = false;

    // A click on the value of a dialog kind's row in the attribute panel opens that dialog.
    ASSERT_NE(AttributeFloating, nullptr);
    QtProperty* row = AttributeFloating->attributeRow(KvAttributeKind::USER);
    ASSERT_NE(row, nullptr);
    AttrEditDialog* user = gAttrEditDialogController.findDialogFirst(KvAttributeKind::USER);
    ASSERT_NE(user, nullptr);
    ASSERT_FALSE(user->isVisible());
    AttributeFloating->valueClicked(row);
    EXPECT_TRUE(user->isVisible());
    user->Close();
}


// The stored options' "ImportPsd" and a PSD dropped on the main window both open the import
// dialog, and its Import runs the converter: here a stand-in that records its command line.
// A dropped project file opens.
TEST(EditorAsMain, ImportPsdAndADroppedPsdOpenTheImportDialogAndImportRunsTheConverter)
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-psd";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/bin");
    const std::string converter = dir + "/bin/ZURozUR6";
    std::ofstream(converter) << "#!/usr/bin/env python3\nimport sys\n"
                                "open(__file__ + '.argv', 'a').write(' '.join(sys.argv[1:]) + '\\n')\n";
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    const std::string psd = dir + "/walk.psd";
    std::ofstream(psd) << "8BPS";
    const QString previous = ImportPsd::setConverterPath(QString::fromStdString(converter));
    const ImportPsdOption stored = KvOption::getInstance()->importPsdOption;
    const bool asking = KvOption::getInstance()->dontQueryGoNotUndoableCommand;
    KvOption::getInstance()->dontQueryGoNotUndoableCommand = true;
    const auto runs = [&] {
        std::vector<std::string> lines;
        std::ifstream in(converter + ".argv");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };

    ModalCloser closer;
    int dialogs = 0;
    closer.answerWith([&dialogs](QWidget* modal) {
        auto* dialog = qobject_cast<PsdImportDialog*>(modal);
        if (!dialog)
            return false;
        ++dialogs;
        dialog->findChild<QPushButton*>(QStringLiteral("btnImport"))->click();
        return true;
    });

    // With a project open the converter's files are merged into it.
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(fixtureProject()));
    ASSERT_NE(gController.getProject(), nullptr);
    KvOption::getInstance()->importPsdOption.inputPath = psd;
    run("ImportPsd");
    EXPECT_EQ(dialogs, 1);
    std::vector<std::string> lines = runs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("--inputfile " + psd + " "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--out_kvpj false"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("-OPC "), std::string::npos) << lines[0];

    // Without one, a dropped PSD makes a new project.
    kvshell::executeCommand(QStringLiteral("CloseProject"), gMainFormUnit, QStringLiteral("NoQuery"));
    ASSERT_EQ(gController.getProject(), nullptr);
    EXPECT_TRUE(dropOnWindow(psd));
    EXPECT_EQ(dialogs, 2);
    lines = runs();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("--out_kvpj true"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("--outputname walk "), std::string::npos) << lines[1];

    // A dropped project file opens.
    ASSERT_EQ(gController.getProject(), nullptr);
    const std::string project = fixtureProject();
    EXPECT_TRUE(dropOnWindow(project));
    ASSERT_NE(gController.getProject(), nullptr);
    EXPECT_EQ(gController.getProject()->filePath, project);

    KvOption::getInstance()->importPsdOption = stored;
    KvOption::getInstance()->dontQueryGoNotUndoableCommand = asking;
    ImportPsd::setConverterPath(previous);
    std::filesystem::remove_all(dir);
}

// Ctrl+O on a modified project: "Save all?" answered Yes by a click, then the open dialog
// cancelled. The files were written, so the caption and the project tree no longer mark them.
TEST(EditorAsMain, SavingAllBeforeAnOpenThatIsCancelledClearsTheModifiedMarks)
{
    ModalCloser closer;
    KvAnimation* animation = openFixture();
    ASSERT_NE(animation, nullptr);
    KvPart* part = animation->pack()->model()->findPart("arm");
    ASSERT_NE(part, nullptr);
    gModelController.AddKeyframe(3, KvAttributeKind::POSX, part);
    QCoreApplication::processEvents();
    const auto marked = [] {
        QStringList rows;
        QTreeWidget* tree = ProjectListWidget::m_pForm->treeWidget();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (auto* row = dynamic_cast<ProjectTreeItem*>(*it); row && row->getText())
                if (row->getText()->getDisp().endsWith(QStringLiteral(" *")))
                    rows << row->getText()->getDisp();
        return rows;
    };
    ASSERT_TRUE(gMainFormUnit->windowTitle().startsWith(QStringLiteral("* "))) << gMainFormUnit->windowTitle().toStdString();
    ASSERT_FALSE(marked().isEmpty());
    KvProject* project = gController.getProject();

    bool saved = false, cancelled = false;
    closer.answerWith([&](QWidget* modal) {
        if (auto* box = qobject_cast<KvMessageDialog*>(modal)) {
            QPushButton* yes = box->getButton(KvMsgDlgBtn_Yes);
            if (!yes || !yes->isVisible())
                return false;
            saved = true;
            QTest::mouseClick(yes, Qt::LeftButton);
            return true;
        }
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            cancelled = true;
            chooser->reject();
            return true;
        }
        return false;
    });
    gMainFormUnit->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gMainFormUnit));
    QTest::keyClick(gMainFormUnit->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled && !QApplication::activeModalWidget(); }, 20000))
        << "saved " << saved << ", cancelled " << cancelled;
    closer.answerWith({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(saved);
    ASSERT_EQ(gController.getProject(), project) << "the project stays open";
    EXPECT_FALSE(animation->pack()->isDirty());
    EXPECT_FALSE(gMainFormUnit->windowTitle().startsWith(QStringLiteral("* "))) << gMainFormUnit->windowTitle().toStdString();
    EXPECT_TRUE(marked().isEmpty()) << marked().join(QLatin1Char(',')).toStdString();
    gController.SetCurrentProject(nullptr, false);
}

// Optimize Cell Maps on the open project, a part picked at frame 7: afterwards the time line,
// the canvas and the attribute panel still show frame 7 with the part's row picked, and a
// Y Position typed into the panel keys that part at that frame.
TEST(EditorAsMain, AfterOptimizeCellMapsTheTimeLineAndThePanelShowTheFrameEditsLandOn)
{
    ModalCloser closer;
    KvAnimation* animation = nullptr;
    KvPart* arm = openFixtureArm(&animation);
    ASSERT_NE(arm, nullptr);
    gController.SetCurrentTime(7);
    QCoreApplication::processEvents();
    IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl();
    ASSERT_NE(timeLine, nullptr);
    const auto picked = [timeLine] {
        KvFrameControlSelection selection;
        timeLine->GetFrameControlSelection(selection);
        return selection.activePart;
    };
    ASSERT_EQ(timeLine->getCurrentTime(), 7);
    ASSERT_EQ(picked(), arm);

    const std::string output = QDir::tempPath().toStdString() + "/kvprogram-optimized-frame/game/game.kvpj";
    std::filesystem::remove_all(QDir::tempPath().toStdString() + "/kvprogram-optimized-frame");
    bool converted = false;
    closer.answerWith([&](QWidget* box) {
        if (std::strcmp(box->metaObject()->className(), "ProjectOptimizeDialog") != 0)
            return false;
        QTest::mouseClick(box->findChild<QToolButton*>(QStringLiteral("ButtonInputCurrent")), Qt::LeftButton);
        box->findChild<QLineEdit*>(QStringLiteral("TextBoxOutput"))->setText(QString::fromStdString(output));
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ButtonOK")), Qt::LeftButton);
        converted = true;
        return true;
    });
    run("OptimizeProject");
    closer.answerWith({});
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 20000));
    QTest::qWait(100);
    ASSERT_TRUE(converted);
    ASSERT_TRUE(std::filesystem::is_regular_file(output));

    EXPECT_EQ(timeLine->getCurrentTime(), 7);
    EXPECT_EQ(picked(), arm) << "the part's row is picked again";
    EXPECT_EQ(gController.getTime_(), 7);
    EXPECT_EQ(AttributeFloating->frame(), 7);
    EXPECT_FLOAT_EQ(KvAnimeController::instance()->currentFrame(), 7) << "the canvas shows frame 7";

    // A Y Position typed into the panel: a key of the arm at frame 7.
    QtTreePropertyBrowser* browser = AttributeFloating->attributeBrowser();
    QtProperty* row = AttributeFloating->attributeRow(KvAttributeKind::POSY);
    ASSERT_TRUE(browser && row && !browser->items(row).isEmpty());
    QtPropertyEditorView* view = browser->editorView();
    for (QWidget* w = AttributeFloating; w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->show();
            dock->raise();
        }
    QTreeWidgetItem* item = browser->browserPrivate()->browserItemToTreeItem.value(browser->items(row).front());
    ASSERT_NE(item, nullptr);
    view->scrollTo(view->indexFromItem(item, 1));
    QApplication::processEvents();
    const QRect cell = view->visualRect(view->indexFromItem(item, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QAbstractSpinBox* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        if (!editor && QApplication::focusWidget())
            editor = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget()->parentWidget());
        return editor != nullptr;
    }, 5000));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    KvPartAnime* anime = animation->anime(arm);
    KvAttrKeyList* keys = anime ? anime->keyframes(KvAttributeKind::POSY) : nullptr;
    ASSERT_TRUE(keys && keys->equalKey(7)) << "keyed at the frame shown";
    float y = 0;
    ASSERT_TRUE(keys->value(7, &y));
    EXPECT_FLOAT_EQ(y, 12);
}

// A part renamed from the time line's command: the attribute panel's "Part name" shows the new
// name at once, and the old one again after an undo.
TEST(EditorAsMain, ThePanelsPartNameFollowsARenameAndItsUndo)
{
    ModalCloser closer;
    KvAnimation* animation = nullptr;
    KvPart* arm = openFixtureArm(&animation);
    ASSERT_NE(arm, nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(AttributeFloating->partNameRow(), nullptr);
    ASSERT_EQ(AttributeFloating->partNameRow()->valueText(), QStringLiteral("arm"));
    bool typed = false;
    closer.answerWith([&](QWidget* box) {
        auto* edit = box->findChild<QLineEdit*>();
        auto* dialog = qobject_cast<QDialog*>(box);
        if (!edit || !dialog)
            return false;
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("limb"));
        QTest::keyClick(edit, Qt::Key_Return);
        typed = true;
        return true;
    });
    run("RenamePart");
    closer.answerWith({});
    QCoreApplication::processEvents();
    ASSERT_TRUE(typed);
    ASSERT_EQ(arm->name(), "limb");
    EXPECT_EQ(AttributeFloating->partNameRow()->valueText(), QStringLiteral("limb"));
    run("Undo");
    QCoreApplication::processEvents();
    ASSERT_EQ(arm->name(), "arm");
    EXPECT_EQ(AttributeFloating->partNameRow()->valueText(), QStringLiteral("arm"));
}

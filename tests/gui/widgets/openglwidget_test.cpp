// The OpenGL widget bases on a real context under Xvfb: the callback protocol with real X
// input, the ticker, and the process widget's checks, render events and paint.

#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/openglprochost.h"
#include "gui/widgets/openglprocwidget.h"
#include "gui/widgets/openglwidget.h"
#include "foundation/hooks/hook.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/messagedisplay.h"
#include "playback/opengl/opengl.h"

#include "xinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Turns callbacks into short texts such as "down 1 dbl", so that a test can compare a whole
// sequence at once. onProgress is only counted, through atomics, because the ticker calls it off
// the GUI thread.
struct Recorder : KvOpenGLWidget::EventHandler {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::atomic<int> progress{0};
    std::atomic<bool> progressOnGuiThread{false};

    void add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    // The calls that start with one of the prefixes, in order.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const std::string& c : calls)
            for (const char* p : prefixes)
                if (c.rfind(p, 0) == 0) {
                    out.push_back(c);
                    // Leaves the prefix loop, so a call that matches two prefixes is still listed
                    // once.
                    break;
                }
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }
    // Compares the whole text, unlike only(), which matches prefixes: "resize" alone would not
    // find "resize 120 80".
    bool has(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Drops the fraction, so a point compares as whole pixels: 300.7 becomes "300".
    static std::string n(float v) { return std::to_string(int(v)); }
    void onInitializeGL() override { add("init"); }
    void onResizeGL(int w, int h) override
    {
        add("resize " + std::to_string(w) + " " + std::to_string(h));
    }
    void onPaintGL() override { add("paint"); }
    // The position and the modifiers are left out of the text, so the expected sequences depend
    // only on the button and the double-click mark.
    void onMouseDown(float, float, int button, int, bool dblclick) override
    {
        add("down " + std::to_string(button) + (dblclick ? " dbl" : ""));
    }
    void onMouseUp(float, float, int button, int) override
    {
        add("up " + std::to_string(button));
    }
    void onMouseMove(float, float, int, int) override { add("move"); }
    void onMouseWheel(int delta, int modifiers) override
    {
        add("wheel " + std::to_string(delta) + " " + std::to_string(modifiers));
    }
    void onKeyDown(int key, int) override { add("keydown " + std::to_string(key)); }
    void onKeyUp(int key, int) override { add("keyup " + std::to_string(key)); }
    void onContextMenu(float x, float y, int reason) override
    {
        add("menu " + n(x) + " " + n(y) + " " + std::to_string(reason));
    }
    void onProgress() override
    {
        // The flag is only ever set, so a single call on the GUI thread is enough to fail the
        // check at the end of a test.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            progressOnGuiThread = true;
        ++progress;
    }
};

// Makes the protected Qt callbacks callable, as Qt would call them.
struct CallableWidget : KvOpenGLWidget {
    using KvOpenGLWidget::paintGL;
    using KvOpenGLWidget::resizeGL;
};

TEST(OpenGLWidget, HandlerSeesInitialisationFirst)
{
    Recorder recorder;
    KvOpenGLWidget widget;
    widget.setEventHandler(&recorder);
    EXPECT_EQ(widget.getWidth(), 0);
    EXPECT_EQ(widget.getHeight(), 0);
    widget.setGeometry(100, 100, 120, 80);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(recorder.has("paint"));
    {
        // The lock has a block of its own because has() below takes the same mutex, and a
        // std::mutex locked twice by one thread deadlocks. The fields are read directly here for
        // the same reason.
        std::lock_guard<std::mutex> lock(recorder.mutex);
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.calls.front(), "init");
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "init"), 1);
    }
    EXPECT_TRUE(recorder.has("resize 120 80"));
    EXPECT_EQ(widget.getWidth(), 120);
    EXPECT_EQ(widget.getHeight(), 80);

    // A handler set after the first initialisation is never told of it.
    Recorder late;
    widget.setEventHandler(&late);
    widget.update();
    QTRY_VERIFY(late.has("paint"));
    EXPECT_FALSE(late.has("init"));
    // The late recorder was declared after the widget and is destroyed before it, so it must be
    // detached first. The update that follows also shows that painting works with no handler.
    widget.setEventHandler(nullptr);
    widget.update();
    QTest::qWait(50);
}

TEST(OpenGLWidget, ResizeOrPaintBeforeInitialisationInitialisesFirst)
{
    Recorder recorder;
    CallableWidget widget;
    widget.setEventHandler(&recorder);
    // The widget has not been shown, so Qt has not initialised it. The first direct call must
    // deliver "init" ahead of its own callback, and the paint after it must not deliver it again.
    widget.resizeGL(10, 20);
    widget.paintGL();
    EXPECT_EQ(recorder.only({"init", "resize", "paint"}),
              (std::vector<std::string>{"init", "resize 10 20", "paint"}));
    EXPECT_EQ(widget.getWidth(), 10);
    EXPECT_EQ(widget.getHeight(), 20);
}

TEST(OpenGLWidget, RealMouseInput)
{
    kvtest::XPointerScope pointer;
    Recorder recorder;
    KvOpenGLWidget widget;
    widget.setEventHandler(&recorder);
    widget.setGeometry(1600, 850, 200, 150);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // The centre of the 200 by 150 widget in screen coordinates, which is also what the context
    // menu callback is expected to report.
    const QPoint centre = widget.mapToGlobal(QPoint(100, 75));
    ASSERT_TRUE(kvtest::xMovePointer(centre));
    kvtest::xSettle(100);

    // A double click: one press marked as the double click, never two.
    recorder.clear();
    // Two clicks in quick succession: Qt turns the second press into a double-click event, so the
    // handler must see one down for it, not an ordinary down plus a double click.
    ASSERT_TRUE(kvtest::xClick(1));
    ASSERT_TRUE(kvtest::xClick(1));
    kvtest::xSettle(200);
    EXPECT_EQ(recorder.only({"down", "up"}),
              (std::vector<std::string>{"down 1", "up 1", "down 1 dbl", "up 1"}));

    // A right click: press, the context menu with reason 0 (mouse) at the screen point, release.
    recorder.clear();
    // X numbers the right button 3, while the handler receives Qt's value, 2. The menu opens on
    // the press, hence its place between down and up.
    ASSERT_TRUE(kvtest::xClick(3));
    kvtest::xSettle(200);
    const std::string menu = "menu " + std::to_string(centre.x()) + " " +
                             std::to_string(centre.y()) + " 0";
    EXPECT_EQ(recorder.only({"down", "up", "menu"}),
              (std::vector<std::string>{"down 2", menu, "up 2"}));

    // A mouse wheel passes whole.
    recorder.clear();
    // X reports a wheel step upwards as button 4; Qt makes it an angle of 120, one notch, here
    // with no modifier held.
    ASSERT_TRUE(kvtest::xClick(4));
    kvtest::xSettle(200);
    EXPECT_EQ(recorder.only({"wheel"}), (std::vector<std::string>{"wheel 120 0"}));
}

TEST(OpenGLWidget, HeldKeyRepeatsDownsAndReleasesOnce)
{
    Recorder recorder;
    KvOpenGLWidget widget;
    widget.setEventHandler(&recorder);
    // The second value marks auto-repeat. A held key arrives as pairs of release and press with
    // that mark, and only the last release is real: three presses give three keydowns, while two
    // of the three releases are swallowed.
    const std::pair<QEvent::Type, bool> events[] = {
        {QEvent::KeyPress, false},  {QEvent::KeyRelease, true}, {QEvent::KeyPress, true},
        {QEvent::KeyRelease, true}, {QEvent::KeyPress, true},   {QEvent::KeyRelease, false},
    };
    for (const auto& [type, repeat] : events) {
        QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, "a", repeat);
        QApplication::sendEvent(&widget, &key);
    }
    const std::string a = std::to_string(int(Qt::Key_A));
    EXPECT_EQ(recorder.only({"key"}), (std::vector<std::string>{"keydown " + a, "keydown " + a,
                                                                "keydown " + a, "keyup " + a}));
}

TEST(OpenGLWidget, TrackpadWheelIsThinnedAndDroppedEventsAreIgnored)
{
    Recorder recorder;
    KvOpenGLWidget widget;
    widget.setEventHandler(&recorder);
    auto send = [&widget](int dy, Qt::ScrollPhase phase) {
        // The synthesized source together with a scroll phase is what makes this event look like a
        // trackpad's and not a wheel's.
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, phase, false, Qt::MouseEventSynthesizedBySystem);
        QApplication::sendEvent(&widget, &e);
        // Tells whether the widget took the event; a dropped one must come back ignored.
        return e.isAccepted();
    };
    EXPECT_TRUE(send(120, Qt::ScrollBegin));
    EXPECT_FALSE(send(40, Qt::ScrollUpdate));
    EXPECT_FALSE(send(40, Qt::ScrollMomentum));
    // The dropped steps are not saved up: 120, 40 and 40 yield a single callback of 120, not a
    // total of 200.
    EXPECT_EQ(recorder.only({"wheel"}), (std::vector<std::string>{"wheel 120 0"}));
}

TEST(OpenGLWidget, ProgressArrivesOffTheGuiThreadOnlyAfterStart)
{
    Recorder recorder;
    KvOpenGLWidget widget; // never shown: nothing starts the ticker but start()
    widget.setEventHandler(&recorder);
    QTest::qWait(120);
    EXPECT_EQ(recorder.progress.load(), 0);
    widget.start();
    // Starting twice and, below, stopping twice must act like doing it once: the count has to
    // stand still after the stops even though start was called twice.
    widget.start();
    QTRY_VERIFY(recorder.progress.load() > 2);
    EXPECT_FALSE(recorder.progressOnGuiThread.load());
    widget.stop();
    widget.stop();
    // Read right after stop(), so no progress call may still arrive once stop() has returned; one
    // late call would change the count compared below.
    const int stopped = recorder.progress.load();
    QTest::qWait(100);
    EXPECT_EQ(recorder.progress.load(), stopped);
}

// Records what the process widget asks of the shell; initialises the GL layer for real.
struct RecordingHost : IKvOpenGLProcHost {
    int inits = 0, boxes = 0, questions = 0, quits = 0;
    // Makes isOpenGLInit report false although the real initialisation has run, which leads the
    // widget onto its error path on a machine where OpenGL works.
    bool pretendUninitialised = false;
    std::string questionArgs;
    bool initOpenGL() override
    {
        ++inits;
        // Calls the real initialisation as well as counting it, because the version check and the
        // hooks' drawing need the loaded layer.
        return IKvOpenGLProcHost::initOpenGL();
    }
    bool isOpenGLInit() override
    {
        return !pretendUninitialised && IKvOpenGLProcHost::isOpenGLInit();
    }
    void openHelp(const std::string&) override {}
    void quit() override { ++quits; }
    int openMessageBox(KvMsgDlgType, const std::string&, const std::string&, unsigned,
                       KvMsgDlgBtn, const std::vector<std::string>*, KvMsgDlgHandler*) override
    {
        ++boxes;
        return KvQueryResult_Ok;
    }
    int showMessage(KvMessageId, const std::string& a, const std::string& b) override
    {
        ++questions;
        questionArgs = a + "|" + b;
        return KvQueryResult_No;
    }
};

// Installs a host for the length of a scope and puts the previous one back at its end. Declare it
// after the host, so that it is destroyed first and no pointer to a dead host stays installed.
struct HostScope {
    explicit HostScope(IKvOpenGLProcHost* host) : previous(KvSetOpenGLProcHost(host)) {}
    ~HostScope() { KvSetOpenGLProcHost(previous); }
    IKvOpenGLProcHost* previous;
};

TEST(OpenGLProcWidget, AtAFullVersionAsksNothingAndChecksOncePerWidget)
{
    RecordingHost host;
    HostScope scope(&host);
    QWidget window;
    window.setGeometry(50, 50, 100, 100);
    auto* proc = new KvOpenGLProcWidget(&window);
    // The widget takes up a single pixel: it is there for its context and its checks, not to show
    // anything.
    EXPECT_EQ(proc->size(), QSize(1, 1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(host.inits == 1);
    // Gives a late box or question time to appear, so that the zero counts below mean something.
    QTest::qWait(100);
    EXPECT_TRUE(host.isOpenGLInit());
    EXPECT_EQ(KvOpenGL::getInstance().getVersionType(), int(KvOpenGL::Version21));
    EXPECT_EQ(host.boxes, 0);
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(host.quits, 0);

    // Qt initialises a reparented widget again; the checks do not run again.
    QWidget other;
    other.setGeometry(200, 50, 100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // setParent hides a widget, so it has to be shown again. The new window also becomes its
    // owner.
    proc->setParent(&other);
    proc->show();
    proc->update();
    QTest::qWait(150);
    EXPECT_EQ(host.inits, 1);
    EXPECT_EQ(host.questions, 0);
}

// The error box's help button opens the help page and keeps the box open.
struct ErrorBoxHost : RecordingHost {
    std::string text;
    unsigned buttons = 0;
    int defaultButton = 0;
    std::vector<std::string> labels;
    std::vector<std::string> helps;
    bool helpKeepsOpen = false, okCloses = false;
    void openHelp(const std::string& topic) override { helps.push_back(topic); }
    int openMessageBox(KvMsgDlgType type, const std::string&, const std::string& t,
                       unsigned b, KvMsgDlgBtn d, const std::vector<std::string>* l,
                       KvMsgDlgHandler* handler) override
    {
        ++boxes;
        text = t;
        buttons = b;
        defaultButton = d;
        // The label list is optional and may be null, in which case the earlier labels stay.
        if (l)
            labels = *l;
        EXPECT_EQ(type, KvMsgDlgType_Error);
        if (handler) {
            // The handler's return value decides whether the box closes: false keeps it open, as
            // wanted after the help button, and true closes it, as wanted after Ok.
            helpKeepsOpen = !handler->onButtonClicked(KvMsgDlgBtn_Custom1);
            okCloses = handler->onButtonClicked(KvMsgDlgBtn_Ok);
        }
        return KvQueryResult_Ok;
    }
};

TEST(OpenGLProcWidget, AnUnusableLayerShowsTheErrorBoxWithTheHelpButton)
{
    ErrorBoxHost host;
    host.pretendUninitialised = true;
    HostScope scope(&host);
    QWidget window;
    window.setGeometry(50, 500, 100, 100);
    new KvOpenGLProcWidget(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(host.boxes == 1);
    // The buttons are bits combined in one number, so this also checks that no third button was
    // asked for.
    EXPECT_EQ(host.buttons, unsigned(KvMsgDlgBtn_Ok | KvMsgDlgBtn_Custom1));
    EXPECT_EQ(host.defaultButton, -1);
    EXPECT_EQ(host.labels.size(), 1u);
    EXPECT_TRUE(host.helpKeepsOpen);
    EXPECT_TRUE(host.okCloses);
    // Both buttons were pressed in openMessageBox, yet only one topic is recorded, so Ok opens no
    // help.
    EXPECT_EQ(host.helps, std::vector<std::string>{"UrlOpenGLErrorPage"});
    // The version is fine here, so nothing more is asked.
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(host.quits, 0);
}

// The application's box as a recorder: Yes/No questions get the set answer, others Ok.
struct RecordingBox : KvMessageBoxHook {
    int questions = 0, others = 0;
    int answer = KvQueryResult_No;
    std::string lastQuestion;
    int Open(KvMsgDlgType, const std::string&, const std::string& text, unsigned buttons,
             KvMsgDlgBtn, const std::vector<std::string>*, KvMsgDlgHandler*, QWidget*) override
    {
        // Tells the version question from other boxes by its button set, which must be exactly Yes
        // and No.
        if (buttons == (KvMsgDlgBtn_Yes | KvMsgDlgBtn_No)) {
            ++questions;
            lastQuestion = text;
            return answer;
        }
        ++others;
        return KvQueryResult_Ok;
    }
};

// Runs in a process of its own: the version override holds from the first context on.
int oldVersionScenario()
{
    qtliblayer::KvLoadTextTranslations(1);
    KvInitMessage();
    RecordingBox box;
    // No HostScope is used here, so the question travels through the default host and its message
    // texts to this hook, the whole way it takes in the application.
    KvSetMessageBoxHook(&box);
    int failures = 0;
    // The parent process sees only the exit code and stderr, so failures are printed and counted
    // here instead of being left to the test macros.
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    for (const int answer : {int(KvQueryResult_No), int(KvQueryResult_Yes)}) {
        box.questions = 0;
        box.answer = answer;
        QWidget window;
        window.setGeometry(50, 50, 100, 100);
        // Names the window that a Yes answer is to close. It is reset to nullptr at the end of
        // each round, before the window is destroyed.
        KvSetMainWindowWidget(&window);
        new KvOpenGLProcWidget(&window);
        window.show();
        // Yes may close the window before it is seen as exposed.
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        check(exposed || answer == KvQueryResult_Yes, "window exposed");
        QTest::qWait(300);
        std::fprintf(stderr, "version %s, asked %d, other boxes %d, text: %s\n",
                     KvOpenGL::getInstance().getVersion().c_str(), box.questions, box.others,
                     box.lastQuestion.c_str());
        check(KvOpenGL::getInstance().getVersion().rfind("2.0", 0) == 0, "version 2.0");
        check(box.questions == 1, "asked once");
        // The text must hold the version string actually reported by the driver, not just a fixed
        // sentence.
        check(box.lastQuestion.find("2.0 Mesa") != std::string::npos, "version in the text");
        check(window.isVisible() == (answer == KvQueryResult_No), "No keeps, Yes closes");
        QTest::qWait(150);
        check(box.questions == 1, "still asked once");
        KvSetMainWindowWidget(nullptr);
    }
    KvSetMessageBoxHook(nullptr);
    return failures == 0 ? 0 : 1;
}

TEST(OpenGLProcWidget, AtVersionTwoAsksOnceNoKeepsYesCloses)
{
    // The child passes only with exit code 0 and "asked 1" somewhere in its stderr, which the
    // scenario's version line prints. The override is set before any of the scenario's widgets
    // exist, and _exit ends the child without running exit handlers or static destructors.
    EXPECT_EXIT(
        {
            ::setenv("MESA_GL_VERSION_OVERRIDE", "2.0", 1);
            const int code = oldVersionScenario();
            std::fflush(stderr);
            ::_exit(code);
        },
        ::testing::ExitedWithCode(0), "asked 1");
}

// A hook that never finishes on its own, noting each step and the context it ran in.
struct EndlessHook : KvHook {
    int runs = 0;
    QOpenGLContext* context = nullptr;
    // The hooks in these tests live on the stack, so the manager must not delete them.
    EndlessHook() { SetAutoDelete(false); }
    void Execute() override
    {
        ++runs;
        // Noted during the run, as the current context may be a different one by the time the test
        // looks.
        context = QOpenGLContext::currentContext();
    }
};

// Unregisters the hook at the end of the scope, even when a failed ASSERT returns early. Declare
// it after the hook: the hook is on the stack, and the manager must have let go of it before it is
// destroyed.
struct UnregisterScope {
    KvHook* hook;
    ~UnregisterScope() { KvHookManager::UnresistFunction(hook); }
};

// Render events of the process widget, and its paints and the window's update requests (each
// of which composes and flushes the whole window).
struct RunCounter : QObject {
    std::atomic<int> renders{0};
    std::atomic<int> paints{0};
    std::atomic<int> windowUpdates{0};
    QObject* window = nullptr;
    bool eventFilter(QObject* object, QEvent* e) override
    {
        // A paint of the window itself falls through uncounted; only its update requests matter,
        // as they are what composes the whole window.
        if (e->type() == KvOpenGLProcWidget::GlRenderEvent::kType)
            ++renders;
        else if (e->type() == QEvent::Paint && object != window)
            ++paints;
        else if (e->type() == QEvent::UpdateRequest && object == window)
            ++windowUpdates;
        return false;
    }
};

// A shown process widget with its ticker running, its events counted.
class OpenGLProcWidgetRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(50, 200, 100, 100);
        proc = new KvOpenGLProcWidget(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(host.inits == 1);
        QTRY_VERIFY(proc->isValid());
        counter.window = &window;
        // The filters go on after the exposure and the one-time checks, so events of the set-up
        // before this point are not counted.
        proc->installEventFilter(&counter);
        window.installEventFilter(&counter);
        proc->start();
    }
    // The counter is the last member and is destroyed before the window, so the filters are
    // removed while both still exist.
    void TearDown() override
    {
        proc->removeEventFilter(&counter);
        window.removeEventFilter(&counter);
    }
    RecordingHost host;
    // The member order matters: members are destroyed in reverse, so the window and its process
    // widget go first, then the previous host is restored, and the host itself goes last.
    HostScope scope{&host};
    QWidget window;
    KvOpenGLProcWidget* proc = nullptr;
    RunCounter counter;
};

TEST_F(OpenGLProcWidgetRuns, AtMostOneRenderEventQueued)
{
    EndlessHook hook;
    UnregisterScope registered{&hook};
    KvHookManager::ResistFunction(&hook);

    // Passes go on while the GUI thread is busy, yet only one event waits.
    QThread::msleep(200);
    // Delivers only the waiting render events of this widget. The sleep handled no events while
    // the ticker went on, so more than one delivery would mean that passes pile up.
    QCoreApplication::sendPostedEvents(proc, KvOpenGLProcWidget::GlRenderEvent::kType);
    EXPECT_LE(counter.renders.load(), 1);
    QThread::msleep(200);
    QCoreApplication::sendPostedEvents(proc, KvOpenGLProcWidget::GlRenderEvent::kType);
    EXPECT_LE(counter.renders.load(), 2);
    // With the event loop running again, further events must follow; this rules out a widget that
    // stops posting after its first event.
    QTRY_VERIFY(counter.renders.load() >= 3);
}

// Nothing registered and nothing asked for: no event, no run, no repaint. A registered hook
// runs on the ticker with no project and no animation current, in the process widget's
// context, and still nothing is repainted: the window is neither composed nor flushed.
TEST_F(OpenGLProcWidgetRuns, HooksRunOnlyWhileRegisteredAndRepaintNothing)
{
    // What the first show asked for is painted first, and whatever ran before is done.
    QTRY_VERIFY_WITH_TIMEOUT(!KvHookManager::HasWork(), 20000);
    QTest::qWait(300);
    counter.renders = 0;
    counter.paints = 0;
    counter.windowUpdates = 0;
    QTest::qWait(300);
    EXPECT_EQ(counter.renders.load(), 0);

    EndlessHook hook;
    {
        UnregisterScope registered{&hook};
        KvHookManager::ResistFunction(&hook);
        // The hook runs when a render event is handled on the GUI thread, so its plain int can be
        // read here without locking.
        QTRY_VERIFY_WITH_TIMEOUT(hook.runs >= 10, 20000);
        EXPECT_EQ(hook.context, proc->context());
    }
    const int renders = counter.renders.load();
    QTest::qWait(300);
    // One more event is allowed, because it may already have been queued when the hook was
    // unregistered.
    EXPECT_LE(counter.renders.load(), renders + 1);
    EXPECT_EQ(counter.paints.load(), 0);
    EXPECT_EQ(counter.windowUpdates.load(), 0);

    // A run asked for without a hook happens once.
    const int before = counter.renders.load();
    KvHookManager::NeedUpdate(true);
    // The request flag is cleared by the run that serves it, so waiting for it to drop is waiting
    // for that run.
    QTRY_VERIFY_WITH_TIMEOUT(!KvHookManager::IsNeedUpdate(), 20000);
    EXPECT_GT(counter.renders.load(), before);
}

struct CountingHook : KvHook {
    int runs = 0;
    CountingHook() { SetAutoDelete(false); }
    void Execute() override
    {
        ++runs;
        // Reports itself finished in its first run, so a second count would mean that a finished
        // hook was run again.
        SetFinished(true);
    }
};

TEST(OpenGLProcWidget, PaintLeavesTheBackgroundColourAndRunsTheHooks)
{
    RecordingHost host;
    HostScope scope(&host);
    // The handler outlives the view, whose ticker calls it until the view is gone.
    struct Forward : KvOpenGLWidget::EventHandler {
        KvOpenGLProcWidget* proc = nullptr;
        void onPaintGL() override { proc->onPaintGL(); }
    } forward;
    QWidget window;
    window.setGeometry(50, 350, 100, 100);
    auto* proc = new KvOpenGLProcWidget(&window);
    // Must be set before the view gets its handler, since onPaintGL uses the pointer without
    // testing it.
    forward.proc = proc;
    auto* view = new KvOpenGLWidget(&window);
    view->setEventHandler(&forward);
    view->setGeometry(10, 10, 64, 48);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(host.inits == 1);
    ASSERT_TRUE(host.isOpenGLInit());

    CountingHook hook;
    KvHookManager::ResistFunction(&hook);
    const QRgb background = qRgba(45, 45, 48, 255);
    auto uniform = [background](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    return false;
        // A null image has no pixels, so the loops would find nothing wrong with it; this check
        // keeps a failed grab from passing as uniform.
        return !image.isNull();
    };

    // Without the OpenGL layer only the clear runs.
    host.pretendUninitialised = true;
    // Paints the view at once and returns the result, so the call goes through the forwarder to
    // the process widget's onPaintGL without waiting for the event loop.
    QImage image = view->grabFramebuffer();
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_TRUE(uniform(image));
    EXPECT_EQ(hook.runs, 0);

    host.pretendUninitialised = false;
    image = view->grabFramebuffer();
    // The hook has run in this paint, and the picture must still be the plain background.
    EXPECT_TRUE(uniform(image));
    EXPECT_EQ(hook.runs, 1);
    // If the manager still holds the hook, it is marked finished and the manager is run once more,
    // because the hook is on the stack and is about to be destroyed.
    if (KvHookManager::isLive(&hook)) {
        hook.SetFinished(true);
        KvHookManager::MyInstance()->Execute();
    }
}

} // namespace

// The journeys: each is the editor started as a user starts it, with a project on the command
// line, in a process of its own. Run plainly, the program runs the EditorJourney tests, each of
// which starts this program again with --journey-child, its project and its home; the child is
// the editor's own main with that journey's JourneyStep test run inside its event loop once the
// start-up is over. The message boxes of the start-up are answered by clicks on their buttons.
#include "app/shell/startup/bootlock.h"
#include "app/shell/mainformunit.h"
#include "app/shell/startup/startup.h"
#include "app/tools/convertdeprecatedfeaturesdialog.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/processstart.h"
#include "gui/widgets/messagedialog.h"
#include "journey.h"
#include "programlook.h"
#include "windowmanager.h"
#include "support/ownprocesses.h"
#include "support/privatehome.h"
#include "support/standinopener.h"
#include "support/testfonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kvjourney {
std::vector<SeenBox>& seenBoxes()
{
    static std::vector<SeenBox> boxes;
    return boxes;
}
FirstPaint& firstPaintRecord()
{
    static FirstPaint record;
    return record;
}
const FirstPaint& firstPaint() { return firstPaintRecord(); }
qint64 sinceStart()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}
std::vector<std::pair<std::string, std::string>>& answers()
{
    static std::vector<std::pair<std::string, std::string>> given;
    return given;
}
} // namespace kvjourney

namespace {

// Notes, at the main window's first paint, whether a project was current and how deep the
// event loops stood.
class FirstPaintWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && gMainFormUnit && watched == gMainFormUnit) {
            kvjourney::FirstPaint& record = kvjourney::firstPaintRecord();
            record.seen = true;
            record.projectCurrent = gController.getProject() != nullptr;
            record.loopLevel = QThread::currentThread()->loopLevel();
            qApp->removeEventFilter(this);
        }
        return false;
    }
};

bool g_child = false;
bool g_ran = false;
int g_result = 1;

// Each showing of a window is a box of its own, though the application shows one message box
// object for each question: the showing is numbered in the window's "journeyShowing", and its
// time is the window's "journeyShownAt". A box answered ("journeySeen", its place in the seen
// boxes plus one) notes when it went.
class ShowingCount : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
            return false;
        if (event->type() == QEvent::Show) {
            watched->setProperty("journeyShowing", ++m_count);
            watched->setProperty("journeyShownAt", kvjourney::sinceStart());
        } else if (event->type() == QEvent::Hide) {
            const int seen = watched->property("journeySeen").toInt();
            std::vector<kvjourney::SeenBox>& boxes = kvjourney::seenBoxes();
            if (seen > 0 && seen <= static_cast<int>(boxes.size()) && boxes[seen - 1].closedMs < 0)
                boxes[seen - 1].closedMs = kvjourney::sinceStart();
            watched->setProperty("journeySeen", QVariant());
        }
        return false;
    }

private:
    int m_count = 0;
};

struct Showing {
    QPointer<QWidget> window;
    int number = 0;
    bool operator==(const Showing& other) const { return window == other.window && number == other.number; }
};
Showing showingOf(QWidget* window) { return {window, window ? window->property("journeyShowing").toInt() : 0}; }

// A person reads a box before answering it: with KV_JOURNEY_PACE_MS set, a box in front is
// answered once it has stood that long, otherwise after a glance. Only a box on the screen,
// and for a key the one with the keyboard focus, can be answered.
int pace() { return std::max(qEnvironmentVariableIntValue("KV_JOURNEY_PACE_MS"), 300); }

bool readLongEnough(QWidget* modal, bool byKey)
{
    const qint64 shown = kvjourney::shownAt(modal);
    return modal->windowHandle() && modal->windowHandle()->isExposed() && (!byKey || modal->isActiveWindow()) &&
           shown >= 0 && kvjourney::sinceStart() - shown >= pace();
}

// The box last answered and how: its answer went through the X server, which puts it where
// the window is; a box still up a while after its answer is answered again.
Showing g_answered;
qint64 g_answeredAt = 0;
QPointer<QPushButton> g_pressed;

// The answer: a click on the button, or Escape (X key code 9) without one.
bool answerThroughServer(QWidget* modal, QPushButton* button)
{
    return button ? kvjourney::pressThroughServer(button) : (modal->isActiveWindow() && kvtest::xKey(9));
}

// A box answered and still showing 3 s later is answered again, as a user clicks again.
bool answeredAlready(QWidget* modal)
{
    if (!(showingOf(modal) == g_answered))
        return false;
    if (modal->isVisible() && kvjourney::sinceStart() - g_answeredAt > 3000) {
        g_answeredAt = kvjourney::sinceStart();
        answerThroughServer(modal, g_pressed);
    }
    return true;
}

void noteAnswer(QWidget* modal, kvjourney::SeenBox seen, QPushButton* button)
{
    seen.shownMs = kvjourney::shownAt(modal);
    seen.answeredMs = kvjourney::sinceStart();
    kvjourney::seenBoxes().push_back(seen);
    modal->setProperty("journeySeen", static_cast<int>(kvjourney::seenBoxes().size()));
    g_answered = showingOf(modal);
    g_answeredAt = seen.answeredMs;
    g_pressed = button;
    answerThroughServer(modal, button);
}

// The button of the box a user would press: the one the journey names for the deprecation
// question, otherwise the box's OK (or its only button).
QPushButton* buttonToPress(QWidget* box, const QString& text)
{
    const QString answer = qEnvironmentVariable("KV_JOURNEY_ANSWER", QStringLiteral("Later"));
    const bool deprecation = text.contains(QStringLiteral("deprecated functions"));
    QString given;
    for (const auto& [fragment, button] : kvjourney::answers())
        if (text.contains(QString::fromStdString(fragment)))
            given = QString::fromStdString(button);
    QPushButton* ok = nullptr;
    QPushButton* only = nullptr;
    int shown = 0;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->isHidden() || !button->isEnabled() || button->objectName() == QLatin1String("IconImage"))
            continue;
        ++shown;
        only = button;
        const QString label = kvjourney::plain(button->text());
        if ((deprecation && label == answer) || (!given.isEmpty() && label == given))
            return button;
        if (label == QLatin1String("OK") || label == QLatin1String("Ok"))
            ok = button;
    }
    if (deprecation)
        return nullptr;
    return ok ? ok : (shown == 1 ? only : nullptr);
}

// Answers the box in front with a click on its button; a box the journey does not know is
// closed with Escape, so a journey fails on it instead of waiting for ever. Both go through the
// X server, as a user's hand.
void answerBoxes()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The converter the deprecation question's "Convert" opens is run as it comes.
    if (auto* converter = qobject_cast<ConvertDeprecatedFeaturesDialog*>(modal)) {
        auto* ok = converter->findChild<QPushButton*>(QStringLiteral("buttonOK"));
        if (answeredAlready(modal) || !converter->isVisible() || !ok || !ok->isEnabled() ||
            !readLongEnough(modal, false))
            return;
        noteAnswer(modal, {"converter", "OK", g_ran}, ok);
        return;
    }
    auto* ours = qobject_cast<KvMessageDialog*>(modal);
    auto* qt = qobject_cast<QMessageBox*>(modal);
    if (!ours && !qt)
        return;
    if (answeredAlready(modal) || !modal->isVisible())
        return;
    QString text;
    if (ours) {
        if (auto* memo = ours->findChild<QPlainTextEdit*>(QStringLiteral("Memo")))
            text = memo->toPlainText();
    } else {
        text = qt->text();
    }
    kvjourney::SeenBox seen{text.toStdString(), std::string(), g_ran};
    seen.ours = ours != nullptr;
    QPushButton* button = buttonToPress(modal, text);
    if (!readLongEnough(modal, !button))
        return;
    seen.pressed = button ? kvjourney::plain(button->text()).toStdString() : "Escape";
    noteAnswer(modal, seen, button);
}

// The start-up is over once the window has painted, its start-up work is done, nothing modal
// is up and the application's own loop runs: the project opened from the command line opens
// in the window's first show, before that loop.
bool startUpOver()
{
    return gMainFormUnit && gMainFormUnit->isVisible() && !gMainFormUnit->firstPaintPending() &&
           !gMainFormUnit->startUpPending() && !QApplication::activeModalWidget() &&
           !ApplicationLock::held() && QThread::currentThread()->loopLevel() == 1;
}

void runWhenReady()
{
    if (g_ran)
        return;
    if (!startUpOver()) {
        QTimer::singleShot(100, runWhenReady);
        return;
    }
    g_ran = true;
    g_result = kvprogram::styledAsTheProgram() ? RUN_ALL_TESTS() : 1;
    // A journey that did not quit the editor leaves it as it is, unasked.
    if (gMainFormUnit && gMainFormUnit->isVisible())
        gController.SetCurrentProject(nullptr, false);
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

void scheduleChild()
{
    if (!g_child)
        return;
    // The buttons a journey wants pressed on the boxes of the start: "fragment=button" lines.
    for (const QString& line : qEnvironmentVariable("KV_JOURNEY_START_ANSWERS").split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype at = line.lastIndexOf(QLatin1Char('='));
        if (at > 0)
            kvjourney::answers().push_back({line.left(at).toStdString(), line.mid(at + 1).toStdString()});
    }
    qApp->installEventFilter(new FirstPaintWatch);
    qApp->installEventFilter(new ShowingCount);
    auto* boxes = new QTimer(qApp);
    QObject::connect(boxes, &QTimer::timeout, answerBoxes);
    boxes->start(20);
    QTimer::singleShot(0, runWhenReady);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleChild)

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    for (auto it = args.begin(); it != args.end(); ++it)
        if (std::strcmp(*it, "--journey-child") == 0) {
            g_child = true;
            args.erase(it);
            break;
        }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    ::testing::InitGoogleTest(&count, args.data());
    kvjourney::sinceStart();
    kvtest::markOwnProcesses();
    kvtest::useTestFonts(KV_FIXTURES_DIR "/testfonts");
    if (!g_child) {
        if (::testing::GTEST_FLAG(filter) == "*")
            ::testing::GTEST_FLAG(filter) = "EditorJourney.*";
        // Every journey's editor opens addresses and folders through this one stand-in.
        const std::string opener = kvtest::makePrivateHome("kvjourney-opener");
        kvtest::useStandInOpener(opener);
        int rc = 3;
        {
            // One window manager for every journey's editor on the display.
            kvprogram::WindowManager windowManager;
            QCoreApplication app(count, args.data());
            if (windowManager.ready())
                rc = RUN_ALL_TESTS();
        }
        std::error_code ignored;
        std::filesystem::remove_all(opener, ignored);
        return kvtest::endLeftoverProcesses() && rc == 0 ? 1 : rc;
    }
    // The parent's stand-in; one of the child's own only when it is run alone.
    if (!std::getenv("KV_TEST_OPENED"))
        kvtest::useStandInOpener(kvtest::makePrivateHome("kvjourney-opener"));
    KvPrepareProcess();
    // The editor sees its own name and the project, as from a shell.
    char name[] = "Kelvora7";
    std::vector<char*> editor{name};
    for (int i = 1; i < count; ++i)
        editor.push_back(args[i]);
    editor.push_back(nullptr);
    const int rc = KvEditorMain(static_cast<int>(editor.size()) - 1, editor.data());
    const bool left = kvtest::endLeftoverProcesses();
    if (!g_ran)
        return 2;
    if (g_result != 0)
        return g_result;
    return left && rc == 0 ? 1 : rc;
}

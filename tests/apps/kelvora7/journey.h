#pragma once
// What the journeys share: the message boxes the start-up answered, waiting on what the user
// would see, the menus clicked as a user clicks them, and the canvas as it is drawn.

#include "app/shell/mainformunit.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/widgets/menuaction.h"
#include "support/privatehome.h"
#include "views/canvas/layoutgadget.h"
#include "views/panels/projectlistwidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "xinput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QContextMenuEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvjourney {

// A message box seen while the editor ran, and the button pressed on it.
struct SeenBox {
    std::string text;
    std::string pressed;
    bool whileTestsRan = false;
    // The application's own box, not the plain one shown while it does not exist.
    bool ours = false;
    // When the box showed, when its answer went to the X server and when the box went, in
    // milliseconds of sinceStart(); -1 until then.
    qint64 shownMs = -1;
    qint64 answeredMs = -1;
    qint64 closedMs = -1;
};
// Every box seen since the start; the journey main answers them.
std::vector<SeenBox>& seenBoxes();

// Milliseconds since the journey's process started.
qint64 sinceStart();
// When the window last showed, in milliseconds of sinceStart(); -1 if never.
inline qint64 shownAt(const QWidget* window)
{
    const QVariant at = window ? window->property("journeyShownAt") : QVariant();
    return at.isValid() ? at.toLongLong() : -1;
}

// A click at the middle of the button through the X server (XTest), as a user's hand makes
// it: Qt sees it only as the server delivers it, to whatever window is there.
inline bool pressThroughServer(QAbstractButton* button)
{
    return button && kvtest::xMovePointer(button->mapToGlobal(button->rect().center())) && kvtest::xClick(1);
}

// The button a step wants pressed on a box whose text holds the fragment, beside the OK the
// journey main presses: {fragment, button}, the last match counting.
std::vector<std::pair<std::string, std::string>>& answers();

// What stood when the main window first painted.
struct FirstPaint {
    bool seen = false;
    bool projectCurrent = false;
    int loopLevel = 0;
};
const FirstPaint& firstPaint();

// Polls with the event loop running until done() or the time is up; done() at the end.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return done();
        QTest::qWait(20);
    }
    return true;
}

// A label as read: without its mnemonic, "Yes(&Y)" and "&Render" read "Yes" and "Render".
inline QString plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

// The menu's item of that command.
inline QAction* itemOf(QMenu* menu, const QString& command)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().value<commandVar>().command == command)
            return action;
    return nullptr;
}

// The command a menu item runs: the menu bar's items name it in their data, the built menus'
// items are the command's own.
inline QString commandOf(QAction* action)
{
    if (auto* own = qobject_cast<KvMenuAction*>(action))
        return own->getCommand();
    return action->data().value<commandVar>().command;
}

// The chain of menus from the menu's own down to the item of that command, or empty.
inline bool pathTo(QMenu* menu, const QString& command, std::vector<std::pair<QMenu*, QAction*>>& path)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (commandOf(action) == command) {
            path.push_back({menu, action});
            return true;
        }
        if (QMenu* sub = action->menu()) {
            path.push_back({menu, action});
            if (pathTo(sub, command, path))
                return true;
            path.pop_back();
        }
    }
    return false;
}

// A click on the title of the menu bar's menu that holds the command, then on the items of the
// sub-menus down to it, and on its item once it is enabled, as a user picks a menu item. What
// the item opens runs inside the click; false when no menu holds it, a menu did not open or the
// item stayed disabled.
inline bool clickMenu(const QString& command)
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        std::vector<std::pair<QMenu*, QAction*>> path;
        if (!menu || !pathTo(menu, command, path))
            continue;
        if (!waitFor([&] { return top->isEnabled() && bar->actionGeometry(top).isValid(); }))
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        for (const auto& [shown, action] : path) {
            if (!waitFor([&] { return shown->isVisible(); }))
                return false;
            if (!waitFor([&] { return action->isEnabled() && action->isVisible(); })) {
                menu->hide();
                return false;
            }
            QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(action).center());
        }
        return true;
    }
    return false;
}

// A right click at the point of the widget, then clicks on the items of the menu it opens, its
// sub-menus' down to the item of that command. What the item opens runs inside the click; false
// when the menu did not open or holds no enabled item of it. A menu that never showed, or closed
// before it could be read (on a busy desktop a popup can lose its grab at once), is asked for
// again, as a user right-clicks once more; a shown menu without the item fails after its wait.
inline bool clickContextMenu(QWidget* widget, QPoint at, const QString& command)
{
    struct State {
        bool picked = false;
        bool shown = false;
    };
    auto state = std::make_shared<State>();
    QPointer<QTimer> timer = new QTimer(qApp);
    timer->setInterval(20);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, command, clock] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && menu->isVisible())
            state->shown = true;
        std::vector<std::pair<QMenu*, QAction*>> path;
        const bool found = menu && menu->isVisible() && pathTo(menu, command, path);
        if (!found || !path.front().second->isEnabled()) {
            if (clock.elapsed() > 20000) {
                if (menu)
                    menu->close();
                timer->deleteLater();
            }
            return;
        }
        QAction* action = path.front().second;
        const bool last = path.size() == 1;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (last) {
            state->picked = true;
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    for (int attempt = 0; attempt < 3 && !state->picked && clock.elapsed() < 15000; ++attempt) {
        // The press asks for the menu, as the window does on this desktop for a right press.
        QTest::mousePress(widget, Qt::RightButton, {}, at);
        QContextMenuEvent ask(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &ask);
        QTest::mouseRelease(widget, Qt::RightButton, {}, at);
        waitFor([&] { return state->picked; }, 2000);
    }
    if (!state->picked) {
        std::fprintf(stderr, "the menu for %s: %s\n", qPrintable(command),
                     state->shown ? "shown without it enabled" : "never shown");
        if (timer)
            timer->deleteLater();
    }
    return state->picked;
}

// Runs step once on the first shown modal window of class T, from inside that window's own
// loop; the flag tells whether it ran.
template <class T> std::shared_ptr<bool> onShown(std::function<void(T&)> step)
{
    auto shown = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, shown] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        *shown = true;
        step(*window);
    });
    timer->start();
    return shown;
}

inline LayoutGadget* canvas() { return gMainFormUnit->findChild<LayoutGadget*>(); }

// The canvas as it draws now.
inline QImage canvasPicture()
{
    LayoutGadget* panel = canvas();
    auto* view = panel ? qobject_cast<QOpenGLWidget*>(panel->view()) : nullptr;
    return view ? view->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Where a colour shows on a picture: the count of its pixels and their centre.
struct Blob {
    int count = 0;
    QPointF centre;
};
inline Blob blobOf(const QImage& picture, QRgb colour, int tolerance = 12)
{
    Blob blob;
    double sx = 0, sy = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance) {
                ++blob.count;
                sx += x;
                sy += y;
            }
        }
    if (blob.count)
        blob.centre = QPointF(sx / blob.count, sy / blob.count);
    return blob;
}

// The project tree's row of the object, its category and pack rows opened by clicks on their
// arrows as needed; null when it is not there.
inline QTreeWidgetItem* treeRow(const KvObject* object)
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
inline bool doubleClickInTree(const KvObject* object)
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

// The frame the time line's frame box shows.
inline int shownFrame()
{
    auto* box = FrameControlFloating->findChild<QSpinBox*>(QStringLiteral("FrameTimeEdit"));
    return box ? box->text().toInt() : -1;
}

inline bool clickTimeLineButton(const char* name)
{
    auto* button = FrameControlFloating->findChild<QPushButton*>(QLatin1String(name));
    if (!button || !waitFor([&] { return button->isVisible() && button->isEnabled(); }))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// A press on the canvas at from, a move in steps to to, and the release there. The canvas
// starts a drag once the mouse is more than 4 pixels from the press, from where it is then:
// the answer is how far the part goes.
inline QPoint dragOnCanvas(QPoint from, QPoint to)
{
    QWidget* view = canvas()->view();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QPoint started = from;
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = from + (to - from) * i / 10;
        if (started == from && std::hypot(p.x() - from.x(), p.y() - from.y()) > 4)
            started = p;
        QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::qWait(10);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    return to - started;
}

inline bool boxSeen(const char* text, const char* pressed)
{
    for (const SeenBox& box : seenBoxes())
        if (box.text.find(text) != std::string::npos && box.pressed == pressed)
            return true;
    return false;
}

// The box was seen and answered so, its answer sent when it had stood at least ms, and it
// went after that answer.
inline bool boxStood(const char* text, const char* pressed, int ms)
{
    for (const SeenBox& box : seenBoxes())
        if (box.text.find(text) != std::string::npos && box.pressed == pressed && box.shownMs >= 0 &&
            box.answeredMs - box.shownMs >= ms && box.closedMs >= box.answeredMs)
            return true;
    return false;
}

inline std::string boxesText()
{
    std::string all;
    for (const SeenBox& box : seenBoxes())
        all += "[" + box.pressed + " at " + std::to_string(box.answeredMs - box.shownMs) + " ms, gone at " +
               std::to_string(box.closedMs - box.shownMs) + " ms] " + box.text + "\n";
    return all;
}

// A modal window answered by a press of its button through the X server once it has stood
// ms, and pressed again every 3 s while it still shows (the first click may have come before
// the window was where Qt put it): the times in milliseconds of sinceStart().
struct HeldAnswer {
    qint64 shownMs = -1;
    qint64 answeredMs = -1;
    qint64 closedMs = -1;
    bool pressed = false;
};
inline std::shared_ptr<HeldAnswer> answerWhenStood(QWidget& window, QAbstractButton* button, int ms)
{
    auto answer = std::make_shared<HeldAnswer>();
    answer->shownMs = shownAt(&window);
    QPointer<QWidget> held(&window);
    QPointer<QAbstractButton> press(button);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, held, press, ms] {
        const qint64 now = sinceStart();
        if (!held || !held->isVisible()) {
            answer->closedMs = now;
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (now - answer->shownMs < ms || (answer->pressed && now - answer->answeredMs < 3000))
            return;
        if (press && pressThroughServer(press)) {
            // The first press is the answer; a press again only repeats it.
            if (!answer->pressed)
                answer->answeredMs = now;
            answer->pressed = true;
        }
    });
    timer->start();
    return answer;
}

inline bool quitByMenu()
{
    return clickMenu(QStringLiteral("Exit")) && waitFor([] { return !gMainFormUnit || !gMainFormUnit->isVisible(); });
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

// A fresh home with a copy of the fixture's project folder in it.
inline std::unique_ptr<Journey> prepare(const char* fixture)
{
    const std::string root = kvtest::makePrivateHome("kvjourney");
    std::filesystem::copy(std::string(KV_FIXTURES_DIR "/") + fixture, root + "/project",
                          std::filesystem::copy_options::recursive);
    return std::make_unique<Journey>(root, root + "/project/game.kvpj");
}

// Variables the journey main reads in the child: KV_JOURNEY_PACE_MS, KV_JOURNEY_START_ANSWERS.
using JourneyEnvironment = std::vector<std::pair<QString, QString>>;

// The journey's step run in an editor started with the project (none when there is no
// project file); its output on failure.
inline void runStep(const Journey& journey, const char* step, const char* answer = "Later",
                    const std::string& projectFile = std::string(), const JourneyEnvironment& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : kvtest::privateHomeVariables(journey.root))
        env.insert(QString::fromStdString(name), QString::fromStdString(value));
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    env.insert(QStringLiteral("KV_JOURNEY_ANSWER"), QString::fromLatin1(answer));
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--journey-child"),
                          QStringLiteral("--gtest_filter=JourneyStep.") + QLatin1String(step)};
    // A journey without a project file starts the editor on none.
    const std::string project = projectFile.empty() ? journey.projectFile : projectFile;
    if (!project.empty())
        arguments << QString::fromStdString(project);
    editor.start(QCoreApplication::applicationFilePath(), arguments);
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

} // namespace kvjourney

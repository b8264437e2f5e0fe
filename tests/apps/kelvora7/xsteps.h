#pragma once
// A person's steps in the running editor, through the X server: the pointer moved onto a
// control and its button pressed there, keys typed into what has the focus, menus picked from
// the menu bar, and every question read for a while before it is answered, the time it stood
// kept so that a test can hold it.

#include "journey.h"
#include "xinput.h"
#include "xpace.h"

#include "gui/widgets/messagedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

// How long a question is read before it is answered.
constexpr int kReadMs = 1500;

// A question as it stood: its window's title or class, from its first showing to its close.
struct Question {
    std::string what;
    qint64 shown = 0;
    qint64 gone = -1;
    qint64 stood() const { return gone < 0 ? -1 : gone - shown; }
};

inline QElapsedTimer& clock()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started;
}

inline std::vector<Question>& questions()
{
    static std::vector<Question> all;
    return all;
}

// The pointer moved onto the widget's point, then the button (1 left, 3 right) pressed and let
// go there.
inline bool clickOn(QWidget* widget, QPoint at, int button = 1)
{
    if (!widget || !widget->isVisible())
        return false;
    if (button == 1) {
        kvprogram::xClickAt(widget, at);
        return true;
    }
    if (!kvtest::xMovePointer(widget->mapToGlobal(at)))
        return false;
    kvtest::xSettle(120);
    const bool pressed = kvtest::xButton(button, true);
    kvtest::xSettle(90);
    const bool released = kvtest::xButton(button, false);
    kvtest::xSettle(250);
    return pressed && released;
}
inline bool clickOn(QWidget* widget) { return widget && clickOn(widget, widget->rect().center()); }

// The scroll area around the widget turned with the wheel, the pointer over it, until the
// widget shows whole in it; true when it does (or lies in no scroll area).
inline bool wheelIntoView(QWidget* widget)
{
    QScrollArea* area = nullptr;
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    if (!area)
        return widget != nullptr;
    QWidget* port = area->viewport();
    const auto inView = [&] {
        const QRect shown(widget->mapTo(port, QPoint(0, 0)), widget->size());
        return port->rect().contains(shown);
    };
    for (int turn = 0; turn < 60 && !inView(); ++turn) {
        const QRect shown(widget->mapTo(port, QPoint(0, 0)), widget->size());
        if (!kvtest::xMovePointer(port->mapToGlobal(port->rect().center())))
            return false;
        kvtest::xSettle(30);
        kvtest::xClick(shown.top() < 0 ? 4 : 5);
        kvtest::xSettle(60);
    }
    return inView();
}

// Whether a top-level window of another program with that title is mapped on the display.
inline bool windowTitled(const char* title)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const std::function<bool(xcb_window_t, int)> search = [&](xcb_window_t window, int depth) {
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr);
        bool found = false;
        if (name) {
            const std::string text(static_cast<const char*>(xcb_get_property_value(name)),
                                   size_t(xcb_get_property_value_length(name)));
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
            found = text == title && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            free(name);
        }
        if (found || depth == 0)
            return found;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            found = search(children[i], depth - 1);
        free(tree);
        return found;
    };
    return search(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 2);
}

// The editor's window brought to the front by a click on the empty end of its menu bar, as a
// user does when the updater's window, which opens over it at start, stands where its dialogs
// open.
inline bool raiseEditor()
{
    QWidget* bar = gMainFormUnit->menuBar();
    return bar && clickOn(bar, QPoint(bar->width() - 40, bar->height() / 2)) &&
           kvjourney::waitFor([] { return gMainFormUnit->isActiveWindow(); }, 5000);
}

// The menu bar's menu holding the command opened by a click on its title, then each item
// down to the command's clicked once it is enabled.
inline bool pickMenu(const QString& command)
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        std::vector<std::pair<QMenu*, QAction*>> path;
        if (!menu || !kvjourney::pathTo(menu, command, path))
            continue;
        if (!kvjourney::waitFor([&] { return top->isEnabled() && bar->actionGeometry(top).isValid(); }))
            return false;
        if (!clickOn(bar, bar->actionGeometry(top).center()))
            return false;
        for (const auto& [shown, action] : path) {
            if (!kvjourney::waitFor([&] { return shown->isVisible(); }, 5000))
                return false;
            if (!kvjourney::waitFor([&] { return action->isEnabled() && action->isVisible(); }, 5000)) {
                menu->hide();
                return false;
            }
            // A person's eye finds the item before the hand moves.
            QTest::qWait(150);
            if (!clickOn(shown, shown->actionGeometry(action).center()))
                return false;
        }
        return true;
    }
    return false;
}

// A right click through the X server at the point of the widget, then clicks on the items of
// the menu it opens down to the command's. The menu runs its own loop inside the press, so
// its items are clicked from a timer set before it.
inline bool pickFromContextMenu(QWidget* widget, QPoint at, const QString& command)
{
    auto picked = std::make_shared<bool>(false);
    QPointer<QTimer> timer = new QTimer(qApp);
    timer->setInterval(50);
    QElapsedTimer since;
    since.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, picked, command, since] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        std::vector<std::pair<QMenu*, QAction*>> path;
        if (!menu || !menu->isVisible() || !kvjourney::pathTo(menu, command, path)) {
            if (since.elapsed() > 10000) {
                std::fprintf(stderr, "the menu for %s: %s\n", qPrintable(command), menu ? "shown without it" : "never shown");
                if (menu)
                    menu->close();
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        // A person's eye finds the item before the hand moves.
        QTest::qWait(300);
        for (const auto& [shown, action] : path) {
            if (!kvjourney::waitFor([&] { return shown->isVisible() && action->isEnabled(); }, 5000) ||
                !clickOn(shown, shown->actionGeometry(action).center())) {
                kvtest::xKeySym(0xff1b);
                return;
            }
        }
        *picked = true;
    });
    timer->start();
    if (!widget || !kvtest::xMovePointer(widget->mapToGlobal(at))) {
        delete timer;
        return false;
    }
    kvtest::xSettle(100);
    kvtest::xButton(3, true);
    kvtest::xButton(3, false);
    const bool done = kvjourney::waitFor([&] { return *picked; }, 15000);
    if (!done) {
        QWidget* under = QApplication::widgetAt(widget->mapToGlobal(at));
        const QPoint g = widget->mapToGlobal(at);
        const QRect w = widget->window()->geometry();
        std::fprintf(stderr, "no menu item %s; under the pointer at %d,%d of %dx%d (%s) in %d,%d %dx%d: %s %s\n",
                     qPrintable(command), g.x(), g.y(), widget->width(), widget->height(),
                     widget->isVisible() ? "visible" : "hidden", w.x(), w.y(), w.width(), w.height(),
                     under ? under->metaObject()->className() : "nothing", under ? qPrintable(under->objectName()) : "");
        for (QWidget* up = widget; up; up = up->parentWidget())
            std::fprintf(stderr, "  %s %s at %d,%d %dx%d%s\n", up->metaObject()->className(), qPrintable(up->objectName()),
                         up->x(), up->y(), up->width(), up->height(), up->isVisible() ? "" : " hidden");
    }
    if (timer)
        timer->deleteLater();
    return done;
}

// Once a modal window of class T is in front, it is read for kReadMs and then answered by
// the step, with real input; the question is noted from its showing to its close. The step
// runs inside the window's own loop.
template <class T> std::shared_ptr<bool> onQuestion(std::function<void(T&)> step)
{
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, answered] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        Question question;
        question.what = window->windowTitle().isEmpty() ? std::string(window->metaObject()->className())
                                                        : window->windowTitle().toStdString();
        question.shown = clock().elapsed();
        const size_t index = questions().size();
        questions().push_back(question);
        static_cast<void>(QTest::qWaitForWindowExposed(window));
        QTest::qWait(kReadMs);
        QPointer<T> alive(window);
        step(*window);
        kvjourney::waitFor([&] { return !alive || !alive->isVisible(); }, 10000);
        if (!alive || !alive->isVisible())
            questions()[index].gone = clock().elapsed();
        *answered = true;
    });
    timer->start();
    return answered;
}

// The application's message boxes answered for as long as it lives: each read for kReadMs,
// then the button of the first rule whose fragment its text holds clicked, else OK.
class BoxAnswers {
public:
    explicit BoxAnswers(std::vector<std::pair<std::string, QString>> rules) : m_rules(std::move(rules))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start();
    }
    // The text of each box seen, with the label pressed.
    std::vector<std::pair<std::string, QString>> seen;

private:
    void answer()
    {
        auto* box = qobject_cast<KvMessageDialog*>(QApplication::activeModalWidget());
        if (m_busy || !box || !box->isVisible())
            return;
        m_busy = true;
        Question question;
        question.what = box->windowTitle().toStdString();
        question.shown = clock().elapsed();
        const size_t index = questions().size();
        questions().push_back(question);
        QPointer<KvMessageDialog> alive(box);
        static_cast<void>(QTest::qWaitForWindowExposed(box));
        QTest::qWait(kReadMs);
        std::string text;
        if (alive)
            if (QWidget* memo = alive->findChild<QWidget*>(QStringLiteral("Memo")))
                text = memo->property("plainText").toString().toStdString();
        QString label = QStringLiteral("OK");
        for (const auto& [fragment, wanted] : m_rules)
            if (text.find(fragment) != std::string::npos) {
                label = wanted;
                break;
            }
        seen.push_back({text, label});
        for (QAbstractButton* button : alive ? alive->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
            if (button->isVisible() && kvjourney::plain(button->text()) == label) {
                clickOn(button);
                break;
            }
        kvjourney::waitFor([&] { return !alive || !alive->isVisible(); }, 10000);
        if (!alive || !alive->isVisible())
            questions()[index].gone = clock().elapsed();
        m_busy = false;
    }

    std::vector<std::pair<std::string, QString>> m_rules;
    QTimer m_poll;
    bool m_busy = false;
};

// Every question noted stood at least as long as a person reads it.
inline std::string questionsShort()
{
    std::string all;
    for (const Question& q : questions())
        if (q.stood() < kReadMs)
            all += q.what + " stood " + std::to_string(q.stood()) + " ms\n";
    return all;
}

} // namespace kvx

// The surface of the running editor: every menu of the main window is opened by clicking its
// title, and every entry that opens a window (its text ends in "...") is clicked. Each menu
// and each window that shows is looked at as the user sees it, then closed by Escape without
// OK, and the project must be as it was.
#include "programfixture.h"

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "foundation/qtsupport/textidtables.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Findings other work is mending now, each one window and one check; the lead empties this
// list as those land.
const std::set<std::string> kExpectedFindings = {
    // Alternating rows without an alternate colour under the dark style: row colours.
    "MainFormUnit: unreadable alternate rows KvSimpleTreeWidget",
    "MainFormUnit: unreadable alternate rows treeWidgetAttr",
    "MainFormUnit: unreadable alternate rows propertyEditorView",
    // The cell list, when it has shown by the time the main window is looked at.
    "MainFormUnit: unreadable alternate rows ListBox",
    // The pivot anchor boxes of the attribute panel have neither text nor picture: icons.
    "MainFormUnit: blank button button00_LT",
    "MainFormUnit: blank button button01_LC",
    "MainFormUnit: blank button button02_LB",
    "MainFormUnit: blank button button10_CT",
    "MainFormUnit: blank button button11_CC",
    "MainFormUnit: blank button button12_CB",
    "MainFormUnit: blank button button20_RT",
    "MainFormUnit: blank button button21_RC",
    "MainFormUnit: blank button button22_RB",
    // The time line's info line stays empty until a key is picked: texts.
    "MainFormUnit: blank label InfoText",
};

// Entries that end the run or the project rather than open a window.
const char* const kNotClicked[] = {"Exit", "Quit", "Close Project"};

std::string windowName(QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName();
    return name.toStdString();
}

const std::set<QString>& catalogueIds()
{
    static const std::set<QString> ids = [] {
        std::set<QString> all;
        for (int i = 0; i < qtliblayer::kTextIdCount; ++i)
            all.insert(QString::fromLatin1(qtliblayer::kTextIdTable[i].id));
        for (int i = 0; i < qtliblayer::kCommandIdCount; ++i)
            all.insert(QString::fromLatin1(qtliblayer::kCommandIdTable[i].id));
        return all;
    }();
    return ids;
}

// A text the user reads as a raw id: a missing text id, or a catalogue key shown as it is.
bool looksLikeId(const QString& text)
{
    static const QRegularExpression camel(QStringLiteral("^[A-Za-z]+[A-Z][A-Za-z0-9_]*$"));
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (plain.startsWith(QLatin1String("ID:")))
        return true;
    return camel.match(plain).hasMatch() && catalogueIds().count(plain) != 0;
}

double luminance(const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); }

class Sweep {
public:
    std::vector<std::string> findings;

    void note(const std::string& where, const std::string& check, const QString& detail = {})
    {
        const std::string key = where + ": " + check;
        if (kExpectedFindings.count(key))
            return;
        findings.push_back(key + (detail.isEmpty() ? "" : " (" + detail.toStdString() + ")"));
    }

    void checkText(const std::string& where, const QString& text, const QString& what)
    {
        if (looksLikeId(text))
            note(where, "id shown", what + " " + text);
    }

    void checkMenu(const std::string& where, QMenu* menu)
    {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            if (a->text().isEmpty() && a->icon().isNull())
                note(where, "blank entry");
            checkText(where, a->text(), QStringLiteral("entry"));
        }
    }

    void checkWindow(QWidget* window)
    {
        const std::string where = windowName(window);
        const QRect area = window->screen()->availableGeometry();
        if (!area.contains(window->frameGeometry()))
            note(where, "outside the screen",
                 QStringLiteral("%1,%2 %3x%4")
                     .arg(window->frameGeometry().x())
                     .arg(window->frameGeometry().y())
                     .arg(window->frameGeometry().width())
                     .arg(window->frameGeometry().height()));
        if (auto* menu = qobject_cast<QMenu*>(window)) {
            checkMenu(where, menu);
            return;
        }
        checkText(where, window->windowTitle(), QStringLiteral("title"));
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != window)
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (b->text().isEmpty() && b->icon().isNull())
                    note(where, "blank button " + windowName(b));
                checkText(where, b->text(), QStringLiteral("button"));
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->text().isEmpty() && l->pixmap().isNull() && !l->movie())
                    note(where, "blank label " + windowName(l));
                checkText(where, l->text(), QStringLiteral("label"));
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                if (g->title().isEmpty() && g->isCheckable())
                    note(where, "blank group " + windowName(g));
                checkText(where, g->title(), QStringLiteral("group"));
            } else if (auto* t = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < t->count(); ++i) {
                    if (t->tabText(i).isEmpty() && t->tabIcon(i).isNull())
                        note(where, "blank tab");
                    checkText(where, t->tabText(i), QStringLiteral("tab"));
                }
            } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
                const QPalette p = v->palette();
                if (v->alternatingRowColors() &&
                    std::abs(luminance(p.color(QPalette::AlternateBase)) - luminance(p.color(QPalette::Text))) < 0.3)
                    note(where, "unreadable alternate rows " + windowName(v));
            }
        }
    }
};

// The windows shown now, menus included.
std::set<QWidget*> shownWindows()
{
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

bool waitGone(QWidget* w)
{
    QPointer<QWidget> guard(w);
    return QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 15000);
}

// Looks at and closes by Escape every window that appears while it runs, nested ones too.
class Watcher {
public:
    Watcher(Sweep& sweep, std::set<QWidget*> before) : m_sweep(sweep), m_before(std::move(before))
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }
    std::vector<std::string> seen;

    void step()
    {
        if (m_busy)
            return;
        for (QWidget* w : shownWindows()) {
            if (m_before.count(w) || qobject_cast<QMenu*>(w) || !w->isVisible())
                continue;
            // Wait until it is on screen and has its size before looking.
            if (!w->testAttribute(Qt::WA_Mapped))
                continue;
            m_busy = true;
            m_sweep.checkWindow(w);
            seen.push_back(windowName(w));
            m_before.insert(w);
            QPointer<QWidget> guard(w);
            QTest::keyClick(w, Qt::Key_Escape);
            if (guard && guard->isVisible() && !QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 3000))
                if (guard)
                    guard->close();
            m_busy = false;
            return;
        }
    }

private:
    Sweep& m_sweep;
    std::set<QWidget*> m_before;
    QTimer m_timer;
    bool m_busy = false;
};

QPoint centreOf(QMenuBar* bar, QAction* top) { return bar->actionGeometry(top).center(); }

// Opens the top menu by a click on its title; null when it does not show.
QMenu* openMenu(QMenuBar* bar, QAction* top)
{
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(bar, top));
    QMenu* menu = top->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 10000))
        return nullptr;
    return menu;
}

KvProject* openFixture() { return kvprogram::openShellCopy("kvprogram-sweep"); }

} // namespace

TEST(EditorSurface, EveryMenuAndTheWindowsItsEntriesOpenReadWholeAndLeaveTheProjectAsItWas)
{
    if (const char* size = std::getenv("KV_TEST_SCREEN")) {
        ASSERT_EQ(QStringLiteral("%1x%2")
                      .arg(QGuiApplication::primaryScreen()->geometry().width())
                      .arg(QGuiApplication::primaryScreen()->geometry().height())
                      .toStdString(),
                  std::string(size));
    }
    ASSERT_NE(openFixture(), nullptr);
    QMenuBar* bar = gMainFormUnit->menuBar();
    ASSERT_NE(bar, nullptr);
    Sweep sweep;
    sweep.checkWindow(gMainFormUnit);
    const QString title = gMainFormUnit->windowTitle();
    const size_t steps = gUndoBuffer ? gUndoBuffer->undoStack().size() : 0;
    int windows = 0;
    for (QAction* top : bar->actions()) {
        if (!top->menu() || !top->isVisible() || !top->isEnabled())
            continue;
        const std::string menuName = top->text().remove(QLatin1Char('&')).toStdString();
        QMenu* menu = openMenu(bar, top);
        ASSERT_NE(menu, nullptr) << menuName;
        sweep.checkWindow(menu);
        const QList<QAction*> entries = menu->actions();
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitGone(menu)) << menuName;
        for (QAction* entry : entries) {
            const QString text = entry->text().remove(QLatin1Char('&'));
            if (entry->isSeparator() || entry->menu() || !entry->isVisible() || !text.endsWith(QLatin1String("...")))
                continue;
            bool skip = false;
            for (const char* no : kNotClicked)
                skip = skip || text.startsWith(QLatin1String(no));
            if (skip)
                continue;
            QMenu* again = openMenu(bar, top);
            ASSERT_NE(again, nullptr) << menuName;
            if (!entry->isEnabled()) {
                QTest::keyClick(again, Qt::Key_Escape);
                ASSERT_TRUE(waitGone(again));
                continue;
            }
            const std::string where = menuName + " > " + text.toStdString();
            Watcher watcher(sweep, shownWindows());
            QTest::mouseClick(again, Qt::LeftButton, Qt::NoModifier, again->actionGeometry(entry).center());
            // The window of a modeless entry shows after the click returns; give it time.
            (void)QTest::qWaitFor([&] { return !watcher.seen.empty(); }, 3000);
            EXPECT_TRUE(QTest::qWaitFor([&] {
                for (QWidget* w : shownWindows())
                    if (w != gMainFormUnit && !qobject_cast<QMenu*>(w) && w->isVisible() &&
                        !w->inherits("QDockWidget"))
                        return false;
                return true;
            }, 20000)) << where << ": a window stayed open";
            windows += static_cast<int>(watcher.seen.size());
            std::string opened;
            for (const std::string& name : watcher.seen)
                opened += " " + name;
            std::printf("sweep: %s ->%s\n", where.c_str(), opened.c_str());
            EXPECT_EQ(gUndoBuffer ? gUndoBuffer->undoStack().size() : 0, steps) << where << " changed the project";
            EXPECT_EQ(gMainFormUnit->windowTitle(), title) << where << " marked the project modified";
        }
    }
    // The context menus of the main window's lists and trees, on their first row.
    for (QAbstractItemView* view : gMainFormUnit->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0 ||
            view->contextMenuPolicy() == Qt::NoContextMenu)
            continue;
        const QRect row = view->visualRect(view->model()->index(0, 0));
        if (!view->viewport()->rect().intersects(row))
            continue;
        const std::set<QWidget*> before = shownWindows();
        const QPoint at = row.center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QTimer::singleShot(0, [&] {
            QMenu* popup = nullptr;
            (void)QTest::qWaitFor([&] {
                for (QWidget* w : shownWindows())
                    if (!before.count(w) && qobject_cast<QMenu*>(w))
                        popup = static_cast<QMenu*>(w);
                return popup != nullptr;
            }, 3000);
            if (!popup)
                return;
            sweep.checkMenu(windowName(view) + " menu", popup);
            std::printf("sweep: %s menu of %d entries\n", windowName(view).c_str(),
                        static_cast<int>(popup->actions().size()));
            popup->close();
        });
        QApplication::sendEvent(view->viewport(), &event);
        QApplication::processEvents();
    }
    EXPECT_EQ(gUndoBuffer ? gUndoBuffer->undoStack().size() : 0, steps) << "a context menu changed the project";
    EXPECT_GT(windows, 0);
    std::string all;
    for (const std::string& f : sweep.findings)
        all += f + "\n";
    EXPECT_TRUE(sweep.findings.empty()) << sweep.findings.size() << " findings:\n" << all;
}

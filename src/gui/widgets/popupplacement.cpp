#include "gui/widgets/popupplacement.h"

#include "foundation/math/kvmath.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace KvPopupPlacement {

QRect frameOf(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle(); handle && handle->handle())
        return window->geometry().marginsAdded(handle->frameMargins());
    return window->frameGeometry();
}

namespace {
// Puts the top-left corner of the window's frame at `corner` by placing its client area. A
// move of a window not created yet would count Qt's frame from a position that includes it.
void moveFrameTo(QWidget* window, const QPoint& corner)
{
    const QPoint client = corner + (window->geometry().topLeft() - frameOf(window).topLeft());
    window->setGeometry(QRect(client, window->size()));
}

// Looks for the frame on the window's moves and on a short poll, as a frame put around a
// window that stays put sends the window no event; a hidden window is looked at once it
// shows, and a hide ends the look.
class FramedWatch : public QObject {
public:
    FramedWatch(QWidget* window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
        m_poll.setInterval(20);
        connect(&m_poll, &QTimer::timeout, this, [this] { look(false); });
        if (window->isVisible())
            m_poll.start();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_poll.start();
        else if (event->type() == QEvent::Hide)
            finish();
        else if (m_window->isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            look(true);
        return false;
    }

private:
    void look(bool moved)
    {
        if (!m_window->isVisible() || (!moved && ++m_polls > 250))
            return finish();
        if (frameOf(m_window) == m_window->geometry())
            return;
        finish();
        m_then();
    }
    void finish()
    {
        m_poll.stop();
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    std::function<void()> m_then;
    QTimer m_poll;
    int m_polls = 0;
};

// A menu, tool tip or frameless window, which no window manager frames.
bool unframed(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    const Qt::WindowFlags flags = window->windowFlags();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
           flags.testFlag(Qt::FramelessWindowHint) || flags.testFlag(Qt::BypassWindowManagerHint) ||
           flags.testFlag(Qt::X11BypassWindowManagerHint);
}

// Gives the hidden window the size it will show with, as far as it can be known now.
void sizeForShow(QWidget* window)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
}
} // namespace

void whenFramed(QWidget* window, std::function<void()> then)
{
    if (frameOf(window) != window->geometry())
        then();
    else
        new FramedWatch(window, std::move(then));
}

QRect screenRegion(const QWidget* on)
{
    if (!on)
        on = QApplication::activeWindow();
    QScreen* screen = on ? on->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint cursorPosition()
{
    return QCursor::pos();
}

void place(QWidget* popup, const QPoint& pos)
{
    popup->adjustSize();
    moveFrameTo(popup, pos);
    keepInside(popup, screenRegion());
}

QPoint centredIn(QWidget* window, const QRect& region)
{
    sizeForShow(window);
    const QSize frame = frameOf(window).size();
    return region.topLeft() + QPoint((region.width() - frame.width()) / 2, (region.height() - frame.height()) / 2);
}

void keepInside(QWidget* window, const QRect& region)
{
    if (region.isEmpty())
        return;
    QRect frame = frameOf(window);
    const QSize border = frame.size() - window->size();
    if (frame.width() > region.width() || frame.height() > region.height()) {
        window->resize(window->size().boundedTo(region.size() - border));
        frame = frameOf(window);
    }
    // The fit keeps a pixel free at the right and bottom: a frame as large as the region goes
    // to its top-left corner, not a pixel above or left of it.
    QPoint corner = KvMath::adjustInside(frame, region).topLeft();
    corner = QPoint(std::max(corner.x(), region.left()), std::max(corner.y(), region.top()));
    if (corner != frame.topLeft())
        moveFrameTo(window, corner);
}

namespace {
// Puts the frame at pos inside the region as far as the frame is known now; whether the
// window manager has still to frame the window.
bool placeKnownFrame(QWidget* window, const QPoint& pos, const QRect& region)
{
    sizeForShow(window);
    moveFrameTo(window, pos);
    keepInside(window, region);
    return !unframed(window) && frameOf(window) == window->geometry();
}

// Before the window manager frames the window its frame is not known: Qt may have put the
// client area where the frame was asked, the title bar above it. Once framed, the frame goes
// to `at` again, inside the region; with `moveBack` false it is only kept inside.
void refitWhenFramed(QWidget* window, QPoint at, QRect region, bool moveBack)
{
    whenFramed(window, [window, at, region, moveBack] {
        if (moveBack && frameOf(window).topLeft() != at)
            moveFrameTo(window, at);
        keepInside(window, region);
    });
}

// Runs `then` when the hidden window shows, before the window system maps it.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            deleteLater();
            m_then();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};
} // namespace

void placeInside(QWidget* window, const QPoint& pos, const QRect& region)
{
    if (!placeKnownFrame(window, pos, region))
        return;
    const QPoint at = frameOf(window).topLeft();
    if (window->isVisible())
        return refitWhenFramed(window, at, region, true);
    // A window placed anew before it shows (a restored layout) keeps that place; the window
    // manager's own moves, which come once it shows, do not count.
    const QPoint placed = window->geometry().topLeft();
    new ShowWatch(window, [window, at, region, placed] {
        refitWhenFramed(window, at, region, window->geometry().topLeft() == placed);
    });
}

void placeCentred(QWidget* window, const QRect& region)
{
    placeInside(window, centredIn(window, region), region);
}

void showInside(QWidget* window, const QPoint& pos, const QRect& region)
{
    const bool unframedYet = placeKnownFrame(window, pos, region);
    window->show();
    keepInside(window, region);
    if (unframedYet)
        refitWhenFramed(window, pos, region, true);
}

} // namespace KvPopupPlacement

#pragma once
// The program's windows as the window manager holds them, asked of the X server: where a
// window's frame lies and how the managed windows are stacked. Qt learns a frame only from the
// manager's reparenting and configure events; a check of a window's place waits until Qt's
// frame is the server's.

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvprogram {

inline xcb_connection_t* xConnection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A managed window: one the window manager frames and stacks, not a menu or a tool tip.
inline bool managedKind(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && !w->testAttribute(Qt::WA_X11NetWmWindowTypeDND) &&
           !w->windowFlags().testFlag(Qt::BypassWindowManagerHint) && !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

// The frame of a shown window as the server has it: the window's ancestor that is a child
// of the root, in root coordinates. Empty when the window is not on the server.
inline QRect serverFrame(const QWidget* w)
{
    xcb_connection_t* c = xConnection();
    if (!c || !w->isVisible())
        return {};
    xcb_window_t window = static_cast<xcb_window_t>(w->winId());
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return {};
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        window = parent;
    }
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g)
        return {};
    const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return frame;
}

// The client area of a shown window as the server has it, in root coordinates.
inline QRect serverClient(const QWidget* w)
{
    xcb_connection_t* c = xConnection();
    if (!c || !w->isVisible())
        return {};
    const auto window = static_cast<xcb_window_t>(w->winId());
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g)
        return {};
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, g->root, 0, 0), nullptr);
    const QRect client = at ? QRect(at->dst_x, at->dst_y, g->width, g->height) : QRect();
    std::free(at);
    std::free(g);
    return client;
}

// The managed client windows, the lowest first, as the window manager stacks them.
inline std::vector<xcb_window_t> stackingOrder()
{
    std::vector<xcb_window_t> order;
    xcb_connection_t* c = xConnection();
    if (!c)
        return order;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (atom && atom->atom != XCB_ATOM_NONE && screen) {
        xcb_get_property_reply_t* list = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        if (list) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
            order.assign(ids, ids + xcb_get_property_value_length(list) / sizeof(xcb_window_t));
        }
        std::free(list);
    }
    std::free(atom);
    return order;
}

inline bool stacked(const QWidget* w)
{
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto id = static_cast<xcb_window_t>(w->winId());
    for (xcb_window_t each : order)
        if (each == id)
            return true;
    return false;
}

// The window's frame as Qt's platform window has it from the window manager (a widget's own
// frameGeometry() is brought up to date only when the widget moves or is resized).
inline QRect qtFrame(const QWidget* w)
{
    if (const QWindow* handle = w->windowHandle(); handle && handle->handle())
        return w->geometry().marginsAdded(handle->frameMargins());
    return w->frameGeometry();
}

// Whether the window manager has taken the shown window in and Qt knows its frame as the
// server has it. A window the manager does not manage is settled once mapped.
inline bool frameSettled(const QWidget* w)
{
    if (!w->isVisible() || !w->testAttribute(Qt::WA_Mapped))
        return false;
    if (!managedKind(w))
        return true;
    // A maximised window's frame is the manager's own: its borders may lie past the screen.
    if (w->isMaximized() || w->isFullScreen())
        return stacked(w);
    return stacked(w) && serverFrame(w) == qtFrame(w);
}

// Waits, the event loop running, until the window's frame has settled; false at the deadline.
inline bool waitForFrame(const QWidget* w, int ms = 5000)
{
    return QTest::qWaitFor([w] { return frameSettled(w); }, ms);
}

// What of a window must lie on the screen, as the server has it: its frame, title bar
// included; of a maximised window, which the manager fits to the screen, its client area.
inline QRect placeOf(const QWidget* w)
{
    if (!managedKind(w))
        return w->frameGeometry();
    return w->isMaximized() || w->isFullScreen() ? serverClient(w) : serverFrame(w);
}

// Waits until the window's settled frame has its top-left corner at `at`.
inline bool waitForFrameAt(const QWidget* w, const QPoint& at, int ms = 5000)
{
    return QTest::qWaitFor([w, at] { return frameSettled(w) && serverFrame(w).topLeft() == at; }, ms);
}

// Waits until the window's settled frame lies inside `area` with its top-left corner at `at`,
// or, on an axis where the frame would not fit there, as far towards `at` as the area lets it
// go: against the area's far edge, a pixel of slack allowed.
inline bool waitForFrameAtInside(const QWidget* w, const QPoint& at, const QRect& area, int ms = 5000)
{
    const auto onAxis = [](int corner, int wanted, int size, int areaEnd) {
        return corner == wanted || (corner < wanted && corner + size >= areaEnd);
    };
    return QTest::qWaitFor(
        [&] {
            if (!frameSettled(w))
                return false;
            const QRect frame = serverFrame(w);
            return area.contains(frame) && onAxis(frame.x(), at.x(), frame.width(), area.right()) &&
                   onAxis(frame.y(), at.y(), frame.height(), area.bottom());
        },
        ms);
}

// Waits until the window's settled frame lies inside `area`.
inline bool waitForFrameInside(const QWidget* w, const QRect& area, int ms = 5000)
{
    return QTest::qWaitFor([w, area] { return frameSettled(w) && area.contains(placeOf(w)); }, ms);
}

// The program's shown, managed windows stacked above `question` whose frames overlap its
// frame: what covers it.
inline std::vector<QWidget*> windowsCovering(const QWidget* question)
{
    std::vector<QWidget*> covering;
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto id = static_cast<xcb_window_t>(question->winId());
    size_t at = 0;
    while (at < order.size() && order[at] != id)
        ++at;
    if (at == order.size())
        return covering;
    const QRect frame = serverFrame(question);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == question || !w->isVisible() || !managedKind(w) || !w->testAttribute(Qt::WA_WState_Created))
            continue;
        const auto other = static_cast<xcb_window_t>(w->winId());
        for (size_t above = at + 1; above < order.size(); ++above)
            if (order[above] == other && serverFrame(w).intersects(frame))
                covering.push_back(w);
    }
    return covering;
}

} // namespace kvprogram

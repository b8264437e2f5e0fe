#include "xinput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kvtest {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool fake(uint8_t type, uint8_t detail, QPoint at = QPoint())
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_void_cookie_t cookie = xcb_test_fake_input_checked(
        c, type, detail, XCB_CURRENT_TIME, root, int16_t(at.x()), int16_t(at.y()), 0);
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    const bool ok = error == nullptr;
    free(error);
    return ok;
}

} // namespace

XPointerScope::XPointerScope()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    if (reply) {
        start_ = QPoint(reply->root_x, reply->root_y);
        known_ = true;
        free(reply);
    }
}

XPointerScope::~XPointerScope()
{
    if (known_) {
        xMovePointer(start_);
        xSettle(20);
    }
}

bool xMovePointer(QPoint global) { return fake(XCB_MOTION_NOTIFY, 0, global); }

bool xButton(int button, bool press)
{
    return fake(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button));
}

bool xClick(int button) { return xButton(button, true) && xButton(button, false); }

bool xKey(int keycode)
{
    return fake(XCB_KEY_PRESS, uint8_t(keycode)) && fake(XCB_KEY_RELEASE, uint8_t(keycode));
}

void xSettle(int ms) { QTest::qWait(ms); }

} // namespace kvtest

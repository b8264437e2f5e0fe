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

int xKeycodeOf(unsigned keysym)
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), uint8_t(count)), nullptr);
    if (!reply)
        return 0;
    const int per = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    int found = 0;
    // The symbol a key gives without Shift: typing needs no modifier the caller did not ask for.
    for (int i = 0; i < count && !found; ++i)
        if (per > 0 && syms[i * per] == keysym)
            found = first + i;
    free(reply);
    return found;
}

bool xKeysym(unsigned keysym, bool press)
{
    const int code = xKeycodeOf(keysym);
    return code != 0 && fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(code));
}

bool xType(const QString& text)
{
    for (const QChar ch : text) {
        const unsigned sym = ch == QLatin1Char(' ') ? 0x20u : ch.toLatin1() & 0xffu;
        if (!sym || !xKeysym(sym, true))
            return false;
        QTest::qWait(40);
        if (!xKeysym(sym, false))
            return false;
        QTest::qWait(80);
    }
    return true;
}

bool xControl(unsigned keysym)
{
    constexpr unsigned kControl = 0xffe3;
    bool ok = xKeysym(kControl, true);
    QTest::qWait(40);
    ok = ok && xKeysym(keysym, true);
    QTest::qWait(40);
    ok = xKeysym(keysym, false) && ok;
    QTest::qWait(40);
    ok = xKeysym(kControl, false) && ok;
    QTest::qWait(40);
    return ok;
}

void xSettle(int ms) { QTest::qWait(ms); }

} // namespace kvtest

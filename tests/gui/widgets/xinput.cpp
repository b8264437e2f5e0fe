/*
 * Injects pointer and key input at the X server over Qt's own xcb connection, so that it comes
 * back to the application as ordinary server events. Each request goes through fake(), which waits
 * for the server's verdict; the key functions first look up key codes with keyOf(). A true result
 * means that the server accepted the requests, not that a widget has reacted, so the event loop
 * has to run before a test looks at the effect, for instance through xSettle().
 */
#include "xinput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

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
    // Motion is absolute, measured from the root of the first screen; the server ignores the
    // position for keys and buttons, which leave it at its default.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_void_cookie_t cookie = xcb_test_fake_input_checked(
        c, type, detail, XCB_CURRENT_TIME, root, int16_t(at.x()), int16_t(at.y()), 0);
    // The check makes a round trip, so a refused request is known here. The error is malloc'd by
    // xcb and belongs to the caller.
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

namespace {

// The key code and level of a keysym in the server's map; {0, 0} when no key gives it.
std::pair<uint8_t, int> keyOf(unsigned keysym)
{
    xcb_connection_t* c = connection();
    if (!c)
        return {0, 0};
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr);
    if (!map)
        return {0, 0};
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    std::pair<uint8_t, int> found{0, 0};
    // Level is the outer loop, so the unshifted symbols of all keys are searched before any
    // shifted one, and a symbol found on both needs no Shift. A key code of 0 can mean not found
    // because X key codes start at 8.
    for (int level = 0; level < std::min(per, 2) && !found.first; ++level)
        for (int key = 0; key < count && !found.first; ++key)
            if (syms[key * per + level] == keysym)
                found = {uint8_t(first + key), level};
    free(map);
    return found;
}

} // namespace

bool xKeySym(unsigned keysym, unsigned heldKeysym)
{
    const auto [code, level] = keyOf(keysym);
    if (!code)
        return false;
    // All codes are looked up before the first press, so a symbol missing from the map fails with
    // no key left down.
    const uint8_t held = heldKeysym ? keyOf(heldKeysym).first : 0;
    const uint8_t shift = level == 1 ? keyOf(0xffe1).first : 0;
    if ((heldKeysym && !held) || (level == 1 && !shift))
        return false;
    bool ok = true;
    if (held)
        ok = fake(XCB_KEY_PRESS, held) && ok;
    if (shift)
        ok = fake(XCB_KEY_PRESS, shift) && ok;
    // The call stands before ok in each of these steps, so the releases are sent even after a
    // failed press and no modifier stays down.
    ok = xKey(code) && ok;
    if (shift)
        ok = fake(XCB_KEY_RELEASE, shift) && ok;
    if (held)
        ok = fake(XCB_KEY_RELEASE, held) && ok;
    return ok;
}

bool xType(const QString& text, int gapMs)
{
    for (const QChar ch : text) {
        const unsigned sym = ch == QLatin1Char('\n') ? 0xff0du : ch.unicode();
        if (sym > 0xff && sym != 0xff0du)
            return false;
        if (!xKeySym(sym))
            return false;
        QTest::qWait(gapMs);
    }
    return true;
}

int xKeycodeOf(unsigned keysym)
{
    const auto [code, level] = keyOf(keysym);
    return level == 0 ? code : 0;
}

bool xKeyHalf(unsigned keysym, bool press)
{
    const int code = xKeycodeOf(keysym);
    return code != 0 && fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(code));
}

bool xControl(unsigned keysym)
{
    constexpr unsigned kControl = 0xffe3;
    bool ok = xKeyHalf(kControl, true);
    QTest::qWait(40);
    // Skipped when Control could not be pressed; the releases below run in either case.
    ok = ok && xKeyHalf(keysym, true);
    QTest::qWait(40);
    ok = xKeyHalf(keysym, false) && ok;
    QTest::qWait(40);
    ok = xKeyHalf(kControl, false) && ok;
    QTest::qWait(40);
    return ok;
}

void xSettle(int ms) { QTest::qWait(ms); }

} // namespace kvtest

#pragma once
// The editor's program tests run as on a desktop: a window manager (openbox) frames, stacks
// and focuses the windows on the test's display, started before the editor and ended after
// it. Without openbox on the machine the tests say so and fail rather than run frameless.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kvprogram {

namespace detail {
// The window a property of `window` names, none when it has none or names none.
inline xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom)
{
    xcb_window_t named = XCB_WINDOW_NONE;
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (property && xcb_get_property_value_length(property) >= static_cast<int>(sizeof(xcb_window_t)))
        std::memcpy(&named, xcb_get_property_value(property), sizeof(xcb_window_t));
    std::free(property);
    return named;
}

// Whether a running window manager says it manages the display's first screen: the root's
// check window exists and names itself. A manager that ended leaves the root's property
// naming a window that is gone, on a server that outlives its clients.
inline bool displayIsManaged()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    bool managed = false;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (atom && atom->atom != XCB_ATOM_NONE && screen) {
        const xcb_window_t check = windowProperty(c, screen->root, atom->atom);
        managed = check != XCB_WINDOW_NONE && windowProperty(c, check, atom->atom) == check;
    }
    std::free(atom);
    xcb_disconnect(c);
    return managed;
}
} // namespace detail

// Starts openbox on $DISPLAY unless a window manager already manages it (a program of the
// tests started by another that runs one), and ends what it started.
class WindowManager {
public:
    WindowManager()
    {
        if (detail::displayIsManaged()) {
            m_ready = true;
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_pid > 0 && std::chrono::steady_clock::now() < until) {
            if (detail::displayIsManaged()) {
                m_ready = true;
                return;
            }
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "No window manager manages the display: openbox did not start.\n");
    }
    ~WindowManager() { end(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool ready() const { return m_ready; }

    // Ends the started openbox, before its display goes.
    void end()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

} // namespace kvprogram

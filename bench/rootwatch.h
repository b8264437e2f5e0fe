#pragma once
// The screen as a user sees it: the root window grabbed every few milliseconds from outside
// the program being timed (through shared memory, so one grab of a full screen costs about a
// millisecond on Xvfb), with the wall-clock time of each grab that differed from the one
// before. A program's complete frame is its last change before the screen stays as it is for
// a while; its first frame the first change after its spawn. KV_BENCH_GRAB_DIR names a folder
// that takes each changed grab as a PPM picture named by its time, to see what changed.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvbench {

// Wall-clock milliseconds since the epoch, with the fraction.
inline double epochMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class RootWatch {
public:
    RootWatch()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        if (!XShmQueryExtension(m_display)) {
            close();
            return;
        }
        const int screen = DefaultScreen(m_display);
        m_root = RootWindow(m_display, screen);
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen),
                                  ZPixmap, nullptr, &m_shm, DisplayWidth(m_display, screen),
                                  DisplayHeight(m_display, screen));
        if (!m_image) {
            close();
            return;
        }
        m_bytes = size_t(m_image->bytes_per_line) * size_t(m_image->height);
        m_shm.shmid = shmget(IPC_PRIVATE, m_bytes, IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char*>(m_shm.shmid >= 0 ? shmat(m_shm.shmid, nullptr, 0) : nullptr);
        m_shm.readOnly = False;
        if (!m_image->data || m_image->data == reinterpret_cast<char*>(-1) || !XShmAttach(m_display, &m_shm)) {
            close();
            return;
        }
        m_attached = true;
        XSync(m_display, False);
        // Gone with the last detach: nothing outlives the benchmark.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        m_last.resize(m_bytes);
        if (const char* dir = std::getenv("KV_BENCH_GRAB_DIR"))
            m_dumpDir = dir;
        grab(false);
        m_thread = std::thread([this] { run(); });
    }
    ~RootWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close();
    }
    RootWatch(const RootWatch&) = delete;
    RootWatch& operator=(const RootWatch&) = delete;

    bool ready() const { return m_thread.joinable(); }

    // The times of the changes seen since the last clear (epoch milliseconds).
    std::vector<double> changes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changes.clear();
    }
    double lastChange() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes.empty() ? -1 : m_changes.back();
    }
    // Waits until the screen did not change for quietMs, at most timeoutMs; whether it did.
    bool waitQuiet(double quietMs, double timeoutMs) const
    {
        const double from = epochMs();
        for (;;) {
            const double now = epochMs();
            const double last = lastChange();
            if (now - std::max(from, last) >= quietMs)
                return true;
            if (now - from >= timeoutMs)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    void run()
    {
        while (!m_stop) {
            grab(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The time is the grab's request: the change was on the screen by then or a grab's
    // length later.
    void grab(bool note)
    {
        const double at = epochMs();
        if (!XShmGetImage(m_display, m_root, m_image, 0, 0, AllPlanes))
            return;
        if (std::memcmp(m_image->data, m_last.data(), m_bytes) == 0)
            return;
        std::memcpy(m_last.data(), m_image->data, m_bytes);
        if (!note)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_changes.push_back(at);
        }
        if (!m_dumpDir.empty())
            dump(at);
    }

    void dump(double at) const
    {
        if (m_image->bits_per_pixel != 32)
            return;
        const std::string path = m_dumpDir + "/" + std::to_string(static_cast<long long>(at)) + ".ppm";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::fprintf(f, "P6\n%d %d\n255\n", m_image->width, m_image->height);
        std::vector<unsigned char> row(size_t(m_image->width) * 3);
        for (int y = 0; y < m_image->height; ++y) {
            const auto* src = reinterpret_cast<const unsigned char*>(m_image->data) + size_t(y) * m_image->bytes_per_line;
            for (int x = 0; x < m_image->width; ++x) {
                row[size_t(x) * 3] = src[x * 4 + 2];
                row[size_t(x) * 3 + 1] = src[x * 4 + 1];
                row[size_t(x) * 3 + 2] = src[x * 4];
            }
            std::fwrite(row.data(), 1, row.size(), f);
        }
        std::fclose(f);
    }

    void close()
    {
        if (!m_display)
            return;
        if (m_image) {
            if (m_attached) {
                XShmDetach(m_display, &m_shm);
                XSync(m_display, False);
            }
            if (m_image->data && m_image->data != reinterpret_cast<char*>(-1))
                shmdt(m_shm.shmaddr);
            if (m_shm.shmid >= 0)
                shmctl(m_shm.shmid, IPC_RMID, nullptr);
            m_image->data = nullptr;
            XDestroyImage(m_image);
            m_image = nullptr;
        }
        XCloseDisplay(m_display);
        m_display = nullptr;
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{0, -1, nullptr, False};
    bool m_attached = false;
    size_t m_bytes = 0;
    std::vector<char> m_last;
    std::string m_dumpDir;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<double> m_changes;
    std::thread m_thread;
};

} // namespace kvbench

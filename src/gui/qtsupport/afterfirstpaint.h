#pragma once
// Work that waits for a window's first paint, and things made on their first use, so that
// nothing the first picture does not need holds it back.

#include <QWidget>

#include <functional>
#include <utility>

// Runs work on the loop's turn after the window's first paint, not inside it; at once when
// there is no window or it already shows. A window that does not paint within
// kKvFirstPaintLongestWaitMs does not lose the work; one that goes runs it then, or, for the
// window's own work, drops it.
constexpr int kKvFirstPaintLongestWaitMs = 5000;
enum class KvWhenWindowGoes { runWork, dropWork };
void KvAfterFirstPaint(QWidget* window, std::function<void()> work,
                       KvWhenWindowGoes gone = KvWhenWindowGoes::runWork);

// Work that runs at most once: waiting until it ran or was dropped.
class KvOnce {
public:
    KvOnce() = default;
    explicit KvOnce(std::function<void()> work) : m_work(std::move(work)) {}

    // Waits to run work, in place of what waited.
    void arm(std::function<void()> work) { m_work = std::move(work); }
    bool waiting() const { return static_cast<bool>(m_work); }
    // Runs the work when it waits; never again after.
    void operator()()
    {
        if (std::function<void()> work = std::exchange(m_work, nullptr))
            work();
    }
    void drop() { m_work = nullptr; }

private:
    std::function<void()> m_work;
};

// One thing made by its maker when it is first asked for; its window's start asks for what is
// still waiting after the first paint. Who declares it deletes what was made.
template <class T>
class KvMadeOnFirstUse {
public:
    using Maker = std::function<T*()>;

    KvMadeOnFirstUse() = default;
    explicit KvMadeOnFirstUse(Maker make) : m_make(std::move(make)) {}

    // Waits to be made by make; what was made before is deleted, since nobody could get it back.
    void declare(Maker make)
    {
        m_make = std::move(make);
        delete std::exchange(m_made, nullptr);
    }
    bool waiting() const { return static_cast<bool>(m_make); }
    // What was made, made now when it waits; null when nothing was declared or it was dropped.
    T* get()
    {
        if (Maker make = std::exchange(m_make, nullptr))
            m_made = make();
        return m_made;
    }
    T* made() const { return m_made; }
    // Never made after this; what was made, for its owner to delete.
    T* drop()
    {
        m_make = nullptr;
        return std::exchange(m_made, nullptr);
    }

private:
    Maker m_make;
    T* m_made = nullptr;
};

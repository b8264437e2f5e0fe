#pragma once
// A save on the GUI thread that keeps the caller's event loop running. While a scope is open
// on the thread, KvFileObject::saveToFile calls the scope's turn between the pieces of its
// object's text (an animation pack's animations) and then writes the finished text on a
// worker thread, calling the turn until the file is written; the worker sees only the text,
// never the model. A turn that returns false gives the object's text up: that save fails
// before anything is written, and the caller may save again without a scope.
//
//   KvSaveTurnsScope turns([&] { pump(); return nothingChanged(); });
//   const bool saved = pack->saveToFile(path, option, false);
//   if (!saved && turns.gaveUp()) ...

#include <cstdint>
#include <functional>

class KvSaveTurnsScope {
public:
    explicit KvSaveTurnsScope(std::function<bool()> turn);
    ~KvSaveTurnsScope();
    KvSaveTurnsScope(const KvSaveTurnsScope&) = delete;
    KvSaveTurnsScope& operator=(const KvSaveTurnsScope&) = delete;

    bool gaveUp() const { return m_gaveUp; }

private:
    friend bool KvSaveTurn();
    friend void KvSaveTurnsWait(const std::function<bool()>& done);
    std::function<bool()> m_turn;
    KvSaveTurnsScope* m_outer = nullptr;
    bool m_gaveUp = false;
};

// Whether a scope is open and serving turns on this thread.
bool KvSaveTurnsActive();
// Between two pieces of a text: runs the turn; false when the text is to be given up (also
// after an earlier turn gave it up). True without a scope.
bool KvSaveTurn();

// Runs the turn until done() is true; without a scope it only waits for done().
void KvSaveTurnsWait(const std::function<bool()>& done);

// How often any object has been marked modified or clean: a turn compares it to learn that
// the model changed while the event loop ran.
uint32_t KvModificationCount();

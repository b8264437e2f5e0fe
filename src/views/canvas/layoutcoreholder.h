#pragma once
// The registry of canvas cores: the one road from the rest of the editor to the canvas. The
// current core is the one activated last.

#include <vector>

class LayoutCore;

class LayoutCoreHolder {
public:
    static LayoutCoreHolder* getInstance();

    // False for null or a core already registered.
    bool add(LayoutCore* core, bool makeCurrent);
    // False for null or an unregistered core; the current core becomes none when it goes.
    bool remove(LayoutCore* core);
    // Null clears the current core; an unregistered core changes nothing and answers false.
    bool setCurrent(LayoutCore* core);
    // Null answers true and changes nothing; another core than the current answers false.
    bool unsetCurrent(LayoutCore* core);
    LayoutCore* getCurrent() const { return m_current; }
    const std::vector<LayoutCore*>& cores() const { return m_cores; }

private:
    std::vector<LayoutCore*> m_cores;
    LayoutCore* m_current = nullptr;
};

// Reads of the current core for code that has none at hand. A current core must exist.
class LayoutCoreAccessor {
public:
    static int getCurrentCoreLayoutOpenGLScreenWidth();
    static int getCurrentCoreLayoutOpenGLScreenHeight();
};

/*
 * Keeps the list of registered canvas cores and which of them is current, so that other code can
 * reach a canvas without a pointer of its own. The holder stores plain pointers and deletes none
 * of them, so a core has to be removed before it is destroyed.
 */
#include "views/canvas/layoutcoreholder.h"

#include "foundation/log/assert.h"
#include "views/canvas/layoutcore.h"

#include <algorithm>

// Built on the first call and kept until the program ends.
LayoutCoreHolder* LayoutCoreHolder::getInstance()
{
    static LayoutCoreHolder holder;
    return &holder;
}

bool LayoutCoreHolder::add(LayoutCore* core, bool makeCurrent)
{
    if (!core || std::find(m_cores.begin(), m_cores.end(), core) != m_cores.end())
        return false;
    m_cores.push_back(core);
    if (makeCurrent)
        m_current = core;
    return true;
}

bool LayoutCoreHolder::remove(LayoutCore* core)
{
    if (!core)
        return false;
    // Done before the search, so the current pointer can't outlive the removal.
    if (m_current == core)
        m_current = nullptr;
    const auto it = std::find(m_cores.begin(), m_cores.end(), core);
    if (it == m_cores.end())
        return false;
    m_cores.erase(it);
    return true;
}

bool LayoutCoreHolder::setCurrent(LayoutCore* core)
{
    if (!core) {
        m_current = nullptr;
        return true;
    }
    if (std::find(m_cores.begin(), m_cores.end(), core) == m_cores.end())
        return false;
    m_current = core;
    return true;
}

// Only the current core can give up its place, so a late call for one canvas doesn't unset another
// that became current since.
bool LayoutCoreHolder::unsetCurrent(LayoutCore* core)
{
    if (!core)
        return true;
    if (core != m_current)
        return false;
    m_current = nullptr;
    return true;
}

int LayoutCoreAccessor::getCurrentCoreLayoutOpenGLScreenWidth()
{
    LayoutCore* pCore = LayoutCoreHolder::getInstance()->getCurrent();
    KV_ASSERT(pCore);
    return pCore->GetUtl().getScreenWidth();
}

int LayoutCoreAccessor::getCurrentCoreLayoutOpenGLScreenHeight()
{
    LayoutCore* pCore = LayoutCoreHolder::getInstance()->getCurrent();
    KV_ASSERT(pCore);
    return pCore->GetUtl().getScreenHeight();
}

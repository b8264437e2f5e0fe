/*
 * Keeps one process-wide map of replacements, matched by exact name.
 */
#include "foundation/text/pseudonym.h"

KvPseudonym* KvPseudonym::getInstance()
{
    static KvPseudonym instance;
    return &instance;
}

void KvPseudonym::set(const QString& name, const QString& replacement)
{
    m_names.insert(name, replacement);
}

QString KvPseudonym::get(const QString& name, bool* found) const
{
    // A single lookup, not a chain: with a to b and b to c stored, a gives b.
    auto it = m_names.constFind(name);
    const bool hit = it != m_names.constEnd();
    if (found)
        *found = hit;
    return hit ? it.value() : name;
}

void KvPseudonym::clear() { m_names.clear(); }

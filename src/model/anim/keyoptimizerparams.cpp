/*
 * Starts the choice with a consecutive range of attribute kinds, both ends included, and prints
 * the chosen set in sorted order.
 */
#include "model/anim/keyoptimizerparams.h"

KvKeyOptimizerParams::KvKeyOptimizerParams()
{
    for (int kind = static_cast<int>(KvAttributeKind::CELL);
         kind <= static_cast<int>(KvAttributeKind::TCHG); ++kind)
        attrs.insert(static_cast<KvAttributeKind>(kind));
}

KvKeyOptimizerParams::operator std::string() const
{
    std::string text = "attrs:";
    for (const KvAttributeKind kind : attrs)
        text += KvToString(kind) + " ";
    return text;
}

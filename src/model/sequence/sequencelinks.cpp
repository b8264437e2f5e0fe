/*
 * Holds the one set of links, created at first use; the setter swaps it whole and returns the old
 * set for restoring.
 */
#include "model/sequence/sequencelinks.h"

#include <utility>

namespace {
KvSequenceLinks& sequenceLinks()
{
    static KvSequenceLinks links;
    return links;
}
} // namespace

const KvSequenceLinks& KvGetSequenceLinks() { return sequenceLinks(); }

KvSequenceLinks KvSetSequenceLinks(KvSequenceLinks links)
{
    return std::exchange(sequenceLinks(), std::move(links));
}

#pragma once
// How many registered atoms have been destroyed so far. While the count stays the same, an
// atom KvAtom::isAlive found alive is still alive, so a caller asking again and again about
// the same atom may keep its answer until the count moves.

#include <atomic>
#include <cstdint>

namespace kv_atom_detail {
extern std::atomic<uint64_t> goneCount;
} // namespace kv_atom_detail

// Inline: asked before each of the many requests of every undo step.
inline uint64_t KvGoneAtomCount()
{
    return kv_atom_detail::goneCount.load(std::memory_order_acquire);
}

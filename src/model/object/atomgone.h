#pragma once
// How many registered atoms have been destroyed so far. While the count stays the same, an
// atom KvAtom::isAlive found alive is still alive, so a caller asking again and again about
// the same atom may keep its answer until the count moves.

#include <cstdint>

uint64_t KvGoneAtomCount();

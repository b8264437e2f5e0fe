#pragma once
// Where parts dropped on the priority list go: the room between their two neighbours, the
// limits a missing neighbour leaves, and the even spread of the dropped parts inside the
// room. Plain code, no widgets.

#include <optional>

// Room for count parts between the neighbours' priorities (a missing one stands at its
// limit): start is the upper priority, span the distance to the lower one. False when the
// parts cannot be spread strictly between them.
bool KvInsertPrioRoom(std::optional<int> upper, std::optional<int> lower, int count, int low,
                      int high, int* start, int* span);

// The largest step the user may choose for a drop beyond the first or last row: 1000, or
// less where the step would carry the parts beyond the limits.
int KvMaxPrioDropTerm(std::optional<int> upper, std::optional<int> lower, int count, int low,
                      int high);

// Narrows the limits so that parts dropped after the last row (upper only) or before the
// first (lower only) lie term apart from that row, never beyond the limits.
void KvNarrowPrioLimits(std::optional<int> upper, std::optional<int> lower, int count, int term,
                        int* low, int* high);

// The priority of the index-th of count parts spread inside the room, in 64 bits so that
// a wide room does not overflow.
int KvSpreadPrio(int start, int span, int index, int count);

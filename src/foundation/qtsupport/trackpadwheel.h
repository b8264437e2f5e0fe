#pragma once
// Thins the dense scroll stream of a trackpad into the step-wise wheel input of the canvases:
// the first event of a gesture passes whole, then one update in count with its delta divided
// by divisor; momentum and end events never pass. Mouse wheels pass unchanged.

class QWheelEvent;

namespace qtliblayer {

// True: the caller ignores the event. False: it scrolls by *delta. A count or divisor of -1
// means 12 and 4. GUI thread only: one counter serves every caller.
bool adjustWheelDeltaForTrackpad(QWheelEvent* event, int* delta, int count = -1,
                                 int divisor = -1);

} // namespace qtliblayer

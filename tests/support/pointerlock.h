#pragma once
// The X pointer and the keyboard focus are one per display, and test programs run side by
// side on one display. A program that moves the pointer, reads where it is or needs the
// focus holds this lock for its run, so that no other test program moves the pointer or
// takes the focus meanwhile. Programs built with KV_TEST_POINTER_LOCK hold it for their
// whole run (their main takes it). Processes started while it is held, and a
// second lock in the holding process, go ahead without waiting.

namespace kvtest {

class PointerLock {
public:
    PointerLock();
    ~PointerLock();
    PointerLock(const PointerLock&) = delete;
    PointerLock& operator=(const PointerLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace kvtest

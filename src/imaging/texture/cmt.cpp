#include "imaging/texture/cmt.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace dnicmt {
namespace {

constexpr size_t kStackSize = 2 * 1024 * 1024 + 8 * 1024;
constexpr size_t kGuardSize = 65536;
std::atomic<int> gProcsOverride{0};
std::atomic<bool> gNoThreads{false};

bool valid(const tag_cmt_work* work)
{
    return work && work->magic == kWorkMagic;
}

bool validThread(const tag_cmt_thread* t)
{
    return t && t->magic == kThreadMagic && t->kind == 2;
}

int findSlot(tag_cmt_work* work)
{
    const pthread_t self = pthread_self();
    for (int i = 0; i < kMaxWorkers; ++i)
        if (work->slots[i].thread && pthread_equal(work->slots[i].tid, self))
            return i;
    return -1;
}

void finishBlock(tag_cmt_work* work, int index)
{
    pthread_mutex_lock(&work->mutex);
    work->states[index] = 255;
    work->done.fetch_add(1);
    pthread_mutex_unlock(&work->mutex);
}

// Takes the first pending block for `worker`, or -1 when none is pending.
int takeBlock(tag_cmt_work* work, uint8_t worker)
{
    int taken = -1;
    pthread_mutex_lock(&work->mutex);
    while (work->scan_start < work->capacity && work->states[work->scan_start] == 255)
        ++work->scan_start;
    for (int i = work->scan_start; i < work->capacity; ++i) {
        if (work->states[i] == 0) {
            work->states[i] = worker;
            taken = i;
            break;
        }
    }
    pthread_mutex_unlock(&work->mutex);
    return taken;
}

void workerLoop(tag_cmt_work* work, tag_cmt_thread* self)
{
    const int slot = findSlot(work);
    if (slot < 0)
        return;
    const int number = slot + 1;
    while (!work->stop.load()) {
        pthread_mutex_lock(&self->mutex);
        const bool asked = self->stop_asked;
        pthread_mutex_unlock(&self->mutex);
        if (asked)
            break;
        if (work->capacity == 0 || work->done.load() >= work->capacity)
            break;
        const int index = takeBlock(work, static_cast<uint8_t>(number));
        if (index >= 0) {
            if (cmt_block_func f = work->func.load())
                f(work, number, index);
            finishBlock(work, index);
        } else {
            // Every remaining block is in another worker's hands.
            sched_yield();
        }
    }
}

void* threadEntry(void* arg)
{
    auto* self = static_cast<tag_cmt_thread*>(arg);
    pthread_mutex_lock(&self->mutex);
    while (self->start_pending && !self->released)
        pthread_cond_wait(&self->cond, &self->mutex);
    self->start_pending = 0;
    self->released = 1;
    tag_cmt_work* work = self->arg;
    pthread_mutex_unlock(&self->mutex);
    try {
        workerLoop(work, self);
    } catch (...) {
    }
    // After this the record may be freed at any time: touch nothing of it afterwards.
    pthread_mutex_lock(&self->mutex);
    self->finished = 1;
    self->tid_known = false;
    pthread_mutex_unlock(&self->mutex);
    return reinterpret_cast<void*>(1);
}

void release(tag_cmt_thread* t)
{
    pthread_mutex_lock(&t->mutex);
    if (t->start_pending)
        t->released = 1;
    pthread_cond_signal(&t->cond);
    pthread_mutex_unlock(&t->mutex);
}

bool running(tag_cmt_thread* t)
{
    if (!validThread(t))
        return false;
    pthread_mutex_lock(&t->mutex);
    const bool r = !t->finished;
    pthread_mutex_unlock(&t->mutex);
    return r;
}

// Waits up to limit_ms for the worker to end; true when it has.
bool waitFor(tag_cmt_thread* t, int limit_ms)
{
    for (int round = 0; round < limit_ms / 10; ++round) {
        if (!running(t))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !running(t);
}

bool anyWorker(const tag_cmt_work* work)
{
    for (const auto& s : work->slots)
        if (s.thread)
            return true;
    return false;
}

// With no worker at all the caller runs the blocks itself, a slice at a time, so that
// progress is still reported between polls.
void runOnCaller(tag_cmt_work* work, int limit_ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!work->stop.load() && work->done.load() < work->capacity) {
        const int index = takeBlock(work, 1);
        if (index < 0)
            break;
        if (cmt_block_func f = work->func.load())
            f(work, 0, index);
        finishBlock(work, index);
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
}

} // namespace

void cmt_set_no_threads_for_test(bool none)
{
    gNoThreads.store(none);
}

void cmt_set_num_procs_for_test(int procs)
{
    gProcsOverride.store(procs);
}

int cmt_get_num_procs()
{
    if (const int o = gProcsOverride.load(); o > 0)
        return o;
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

pthread_t cmt_get_current_thread_id()
{
    return pthread_self();
}

int cmt_initialize(tag_cmt_work* work, int max_threads, int blocks)
{
    if (!work)
        return 0;
    std::memset(static_cast<void*>(work), 0, sizeof(*work));
    work->magic = kWorkMagic;
    pthread_mutex_init(&work->mutex, nullptr);
    if (max_threads <= 0 || blocks <= 0)
        return 0;
    work->processors = cmt_get_num_procs();
    work->usable = work->processors < kMaxWorkers ? work->processors : kMaxWorkers;
    work->workers = work->usable < max_threads ? work->usable : max_threads;
    work->capacity = blocks;
    work->states = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(blocks), 1));
    if (!work->states) {
        work->capacity = 0;
        return 0;
    }
    work->params = static_cast<tag_cmt_param*>(std::calloc(static_cast<size_t>(blocks), sizeof(tag_cmt_param)));
    if (!work->params) {
        std::free(work->states);
        work->states = nullptr;
        work->capacity = 0;
        return 0;
    }
    for (int i = 0; i < work->workers && !gNoThreads.load(); ++i) {
        auto* t = static_cast<tag_cmt_thread*>(std::calloc(1, sizeof(tag_cmt_thread)));
        if (!t)
            continue;
        t->magic = kThreadMagic;
        t->kind = 2;
        t->entry = threadEntry;
        t->arg = work;
        pthread_mutex_init(&t->mutex, nullptr);
        pthread_cond_init(&t->cond, nullptr);
        pthread_attr_init(&t->attr);
        pthread_attr_setstacksize(&t->attr, kStackSize);
        pthread_attr_setguardsize(&t->attr, kGuardSize);
        pthread_attr_setdetachstate(&t->attr, PTHREAD_CREATE_DETACHED);
        t->start_pending = 1;
        // The slot is filled before the thread can look for it: workers wait for
        // cmt_start (or cmt_uninitialize), which takes their mutex afterwards.
        pthread_mutex_lock(&t->mutex);
        pthread_t tid;
        if (pthread_create(&tid, &t->attr, threadEntry, t) != 0) {
            pthread_mutex_unlock(&t->mutex);
            pthread_attr_destroy(&t->attr);
            pthread_cond_destroy(&t->cond);
            pthread_mutex_destroy(&t->mutex);
            std::free(t);
            continue;
        }
        t->tid = tid;
        t->tid_known = true;
        work->slots[i].thread = t;
        work->slots[i].tid = tid;
        pthread_mutex_unlock(&t->mutex);
    }
    return 1;
}

int cmt_add_block_param(tag_cmt_work* work, void* src, void* dst, int32_t param)
{
    if (!valid(work) || work->capacity == 0 || !work->params || work->added >= work->capacity)
        return 0;
    work->params[work->added] = {src, dst, param};
    ++work->added;
    return 1;
}

int cmt_start(tag_cmt_work* work, cmt_block_func function)
{
    if (!valid(work) || !function)
        return 0;
    work->func.store(function);
    for (auto& s : work->slots)
        if (s.thread)
            release(s.thread);
    return 1;
}

int cmt_end_wait(tag_cmt_work* work)
{
    if (!valid(work) || work->capacity == 0 || work->done.load() >= work->capacity)
        return 0;
    if (!anyWorker(work)) {
        if (work->func.load())
            runOnCaller(work, 100);
        return work->done.load() >= work->capacity ? 0 : 1;
    }
    for (auto& s : work->slots) {
        if (s.thread) {
            // Returns early when that worker has ended or every block is done.
            for (int round = 0; round < 10; ++round) {
                if (!running(s.thread) || work->done.load() >= work->capacity)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            break;
        }
    }
    return 1;
}

int cmt_get_progress(tag_cmt_work* work)
{
    if (!valid(work) || work->capacity == 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(work->done.load()) * 100 / work->capacity);
}

void* cmt_func_get_src_buf(tag_cmt_work* work, int index)
{
    if (!valid(work) || index < 0 || index >= work->added)
        return nullptr;
    return work->params[index].src;
}

void* cmt_func_get_dst_buf(tag_cmt_work* work, int index)
{
    if (!valid(work) || index < 0 || index >= work->added)
        return nullptr;
    return work->params[index].dst;
}

int32_t cmt_func_get_param(tag_cmt_work* work, int index)
{
    if (!valid(work) || index < 0 || index >= work->added)
        return 0;
    return work->params[index].param;
}

// Workers are never cancelled: a terminated worker is asked to leave after the block
// in hand, so that it never dies holding the work mutex.
int cmt_terminate_thread(tag_cmt_thread* thread, int /*code*/)
{
    if (!thread || reinterpret_cast<uintptr_t>(thread) == ~uintptr_t(0) || thread->magic != kThreadMagic)
        return 0;
    if (thread->kind != 2)
        return 1;
    pthread_mutex_lock(&thread->mutex);
    if (thread->tid_known && !thread->finished)
        thread->stop_asked = 1;
    pthread_mutex_unlock(&thread->mutex);
    return 1;
}

int cmt_uninitialize(tag_cmt_work* work)
{
    if (!valid(work))
        return 0;
    work->stop.store(1);
    for (auto& s : work->slots)
        if (running(s.thread))
            release(s.thread);
    for (auto& s : work->slots)
        if (running(s.thread))
            waitFor(s.thread, 1000);
    for (auto& s : work->slots)
        if (running(s.thread))
            cmt_terminate_thread(s.thread, 0);
    // A worker still busy finishes its block and leaves; its record and the work arrays
    // stay until it has.
    for (auto& s : work->slots)
        while (running(s.thread))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& s : work->slots) {
        tag_cmt_thread* t = s.thread;
        if (!validThread(t))
            continue;
        t->magic = 0;
        t->arg = nullptr;
        t->entry = nullptr;
        pthread_mutex_destroy(&t->mutex);
        pthread_cond_destroy(&t->cond);
        pthread_attr_destroy(&t->attr);
        std::free(t);
        s.thread = nullptr;
    }
    pthread_mutex_destroy(&work->mutex);
    std::free(work->states);
    std::free(work->params);
    std::memset(static_cast<void*>(work), 0, sizeof(*work));
    return 1;
}

} // namespace dnicmt

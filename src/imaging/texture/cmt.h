#pragma once
// Work-splitting thread pool: a fixed list of independent blocks spread over one worker
// a processor. The caller polls cmt_end_wait() from its own thread and may cancel at any
// poll by calling cmt_uninitialize().
#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace dnicmt {

constexpr uint32_t kWorkMagic = 0x444E4D43;
constexpr uint32_t kThreadMagic = 0x48544D43;
constexpr int kMaxWorkers = 32;

struct tag_cmt_work;
struct tag_cmt_thread;

using cmt_block_func = int (*)(tag_cmt_work* work, int worker, int index);

struct tag_cmt_param {
    void* src;
    void* dst;
    int32_t param;
};

struct tag_cmt_slot {
    tag_cmt_thread* thread;
    pthread_t tid;
};

struct tag_cmt_work {
    uint32_t magic;
    int32_t processors;
    int32_t usable;
    int32_t workers;
    pthread_mutex_t mutex;
    std::atomic<uint32_t> stop;
    int32_t capacity;
    int32_t added;
    std::atomic<int32_t> done;
    uint8_t* states;
    int32_t scan_start;
    std::atomic<cmt_block_func> func;
    tag_cmt_param* params;
    tag_cmt_slot slots[kMaxWorkers];
};

// One record per worker thread.
struct tag_cmt_thread {
    uint32_t magic;
    uint32_t kind; // always 2; other kinds are left alone
    pthread_t tid;
    bool tid_known;
    void* (*entry)(void*);
    tag_cmt_work* arg;
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    pthread_attr_t attr;
    uint8_t start_pending;
    uint8_t released;
    uint8_t finished;
    uint8_t stop_asked;
};

int cmt_get_num_procs();
pthread_t cmt_get_current_thread_id();
int cmt_initialize(tag_cmt_work* work, int max_threads, int blocks);
int cmt_add_block_param(tag_cmt_work* work, void* src, void* dst, int32_t param);
int cmt_start(tag_cmt_work* work, cmt_block_func function);
int cmt_end_wait(tag_cmt_work* work);
int cmt_get_progress(tag_cmt_work* work);
void* cmt_func_get_src_buf(tag_cmt_work* work, int index);
void* cmt_func_get_dst_buf(tag_cmt_work* work, int index);
int32_t cmt_func_get_param(tag_cmt_work* work, int index);
int cmt_terminate_thread(tag_cmt_thread* thread, int code);
int cmt_uninitialize(tag_cmt_work* work);

// Test seam: overrides the processor count seen by cmt_initialize (0 restores it).
void cmt_set_num_procs_for_test(int procs);
// Test seam: makes cmt_initialize create no worker thread, as when every creation fails.
void cmt_set_no_threads_for_test(bool none);

} // namespace dnicmt

#pragma once
// Work on the frames of a render pass done on worker threads while the next frame draws:
// each job runs on a pool of its own, and its result is taken back on the pass's thread in
// the order the jobs were given, so a file that needs its frames in order gets them so.
//
//   KvFrameWorkers<bool> workers;
//   workers.submit([image, path] { return write(image, path); });
//   while (workers.nextReady()) ok &= workers.takeNext();
//
// The destructor waits for the jobs still running and drops their results.

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <utility>

template <class Result>
class KvFrameWorkers {
public:
    // threads 0: one a processor.
    explicit KvFrameWorkers(int threads = 0)
    {
        pool_.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
    }
    ~KvFrameWorkers() { pool_.waitForDone(); }
    KvFrameWorkers(const KvFrameWorkers&) = delete;
    KvFrameWorkers& operator=(const KvFrameWorkers&) = delete;

    void submit(std::function<Result()> job)
    {
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        pending_.push_back(task->get_future());
        pool_.start([task] { (*task)(); });
    }
    // Jobs given and not taken back.
    size_t pendingCount() const { return pending_.size(); }
    // Enough waiting that the caller should take one back before giving another: two a
    // thread keep every thread busy without holding many frames, and at most limit.
    bool full() const
    {
        return pending_.size() >= std::min(limit_, size_t(2 * pool_.maxThreadCount()));
    }
    // At least 1.
    void setPendingLimit(size_t limit) { limit_ = std::max<size_t>(1, limit); }
    // Whether the oldest job has finished.
    bool nextReady() const
    {
        return !pending_.empty() &&
               pending_.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The oldest job's result, waiting for it; only with a job pending.
    Result takeNext()
    {
        Result result = pending_.front().get();
        pending_.pop_front();
        return result;
    }

private:
    QThreadPool pool_;
    size_t limit_ = SIZE_MAX;
    std::deque<std::future<Result>> pending_;
};

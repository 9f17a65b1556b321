/*
 * Runs queued jobs in order on a worker that ends when the queue is empty and is replaced at a
 * later post. lock_ guards the queue, running_ and thread_; jobs run, and old threads are joined,
 * with it released.
 */
#include "engine/audio/LoadThread.h"

#include <system_error>
#include <utility>

namespace engine {

namespace {

// A page built without threads has none to start (and catches no exceptions): its jobs run at once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

} // namespace

LoadThread::~LoadThread() {
    std::thread last;
    {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.clear();
        // Joined below without the lock, which a busy worker needs once more to find the queue
        // empty.
        last = std::move(thread_);
    }
    if (last.joinable()) {
        last.join();
    }
}

void LoadThread::post(std::function<void()> job) {
    std::thread finished;
    {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.push_back(std::move(job));
        // The worker clears running_ under the same lock in which it finds the queue empty, so
        // while it is set the job just queued will still be seen.
        if (running_) {
            return;
        }
        // Moved out to be joined first: assigning to a std::thread that is still joinable ends the
        // program.
        finished = std::move(thread_);
    }
    if (finished.joinable()) {
        finished.join(); // it has taken its last job and is ending
    }
    std::deque<std::function<void()>> unrun;
    {
        std::lock_guard<std::mutex> hold(lock_);
        running_ = kThreads;
        if (kThreads) {
            try {
                thread_ = std::thread(&LoadThread::run, this);
            } catch (const std::system_error&) {
                running_ = false;
            }
        }
        // Without a worker the jobs leave the queue and run below, after the lock is released, so
        // that a job may itself call post.
        if (!running_) {
            std::swap(unrun, jobs_);
        }
    }
    for (auto& now : unrun) {
        now();
    }
}

void LoadThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (jobs_.empty()) {
                running_ = false;
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace engine

#pragma once

#include <deque>
#include <functional>
#include <mutex>

struct SDL_Thread;

namespace engine {

/// Runs jobs one after another on one worker thread, started when a job comes and ended when none
/// is left. One thread for every sound the game preloads: one stack and one malloc arena, whose
/// memory each load reuses, rather than one of each per file. The thread is one of SDL's own, as
/// SDL frees its per-thread error buffer only for the threads it made.
class LoadThread {
public:
    LoadThread() = default;
    /// Drops the jobs not yet started and waits for the one running.
    ~LoadThread();
    LoadThread(const LoadThread&) = delete;
    LoadThread& operator=(const LoadThread&) = delete;

    /// Queues `job`; runs it at once, on the caller's thread, when no thread can be had.
    void post(std::function<void()> job);

private:
    static int run(void* self);

    std::mutex lock_;
    std::deque<std::function<void()>> jobs_;
    SDL_Thread* thread_ = nullptr; ///< the last one started (waited for before the next starts)
    bool running_ = false;         ///< that thread still takes jobs
};

} // namespace engine

#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// Runs jobs one after another on one worker thread, started when a job comes and ended when none
/// is left. One thread for every sound the game preloads: one stack and one malloc arena, whose
/// memory each load reuses, rather than one of each per file.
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
    void run();

    std::mutex lock_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;   ///< the last one started (waited for before the next starts)
    bool running_ = false; ///< that thread still takes jobs
};

} // namespace engine

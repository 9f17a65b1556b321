#include "engine/audio/LoadThread.h"

#include <SDL.h>

#include <utility>

namespace engine {

LoadThread::~LoadThread() {
    SDL_Thread* last = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.clear();
        last = thread_;
    }
    if (last != nullptr) {
        SDL_WaitThread(last, nullptr);
    }
}

void LoadThread::post(std::function<void()> job) {
    SDL_Thread* finished = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        jobs_.push_back(std::move(job));
        if (running_) {
            return;
        }
        finished = thread_;
        thread_ = nullptr;
    }
    if (finished != nullptr) {
        SDL_WaitThread(finished, nullptr); // it has taken its last job and is ending
    }
    std::deque<std::function<void()>> unrun;
    {
        std::lock_guard<std::mutex> hold(lock_);
        running_ = true;
        thread_ = SDL_CreateThread(&LoadThread::run, "audio load", this);
        if (thread_ == nullptr) {
            running_ = false;
            std::swap(unrun, jobs_);
        }
    }
    for (auto& now : unrun) {
        now();
    }
}

int LoadThread::run(void* self) {
    auto* loader = static_cast<LoadThread*>(self);
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> hold(loader->lock_);
            if (loader->jobs_.empty()) {
                loader->running_ = false;
                return 0;
            }
            job = std::move(loader->jobs_.front());
            loader->jobs_.pop_front();
        }
        job();
    }
}

} // namespace engine

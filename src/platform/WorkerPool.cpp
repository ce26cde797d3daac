/*
 * Runs submitted tasks on a fixed set of threads that share one mutex-guarded FIFO queue and a
 * condition variable. Submit appends a task and wakes one thread; each thread in Work takes tasks
 * from the front and runs them outside the lock. The destructor sets stopping_ and wakes every
 * thread; the threads keep draining the queue and end only once it is empty, and then they are
 * joined.
 */
#include "platform/WorkerPool.h"

#include <algorithm>
#include <system_error>

WorkerPool& WorkerPool::Shared() {
    // hardware_concurrency may report 0 when the count is unknown, and the max keeps that to one
    // thread.
    static WorkerPool pool(std::max(1u, std::thread::hardware_concurrency()));
    return pool;
}

WorkerPool::WorkerPool(size_t threads) {
    try {
        while (threads_.size() < threads) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are run every task, or the callers do.
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Submit(std::function<void()> task) {
    if (threads_.empty()) {
        task();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_one();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // The queue can be empty here only when stopping_ is set, so every queued task has run
            // before a thread returns.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

#pragma once
// A fixed set of threads that run queued tasks, first queued first started. Because tasks start in
// queue order, a task may wait for the result of one queued before it: that one is already running.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // The pool the whole program shares, one thread per core, made on first use.
    static WorkerPool& Shared();

    // Starts up to `threads` threads (fewer when the system refuses more).
    explicit WorkerPool(size_t threads);
    // Runs what is still queued, then stops the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `task`, which must not throw; with no thread to run it, runs it here and now.
    void Submit(std::function<void()> task);
    // How many threads run tasks (0: Submit runs them on the caller's thread).
    size_t Threads() const { return threads_.size(); }

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

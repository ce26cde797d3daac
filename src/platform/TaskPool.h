#pragma once
// A few helper threads that run posted tasks in the order they were posted, and a parallel loop
// in which the calling thread takes part, so that it finishes even while every helper is busy.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TaskPool {
public:
    // The pool the whole program shares, one helper per core, made on first use.
    static TaskPool& Shared();

    // Starts up to `threads` helpers; fewer when the system refuses more. Without any helper,
    // posted tasks run at once on the posting thread.
    explicit TaskPool(size_t threads);
    // Drops the tasks not started and waits for those running.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues a task behind those already posted. A task must not throw.
    void Post(std::function<void()> task);
    // Runs `work(i)` for every i below `count` on this thread and on the helpers that are free or
    // become free before it is done (ahead of the queued tasks); returns when every call returned.
    // `work` must not throw.
    void ForEach(size_t count, const std::function<void(size_t)>& work);
    // The bounds of the slices in which to split `count` items for ForEach: slice i is
    // [bounds[i], bounds[i + 1]). Enough slices to keep every thread busy to the end, none so small
    // that handing it out costs more than it saves; one slice for a few items.
    std::vector<size_t> Slices(size_t count) const;
    // Drops the tasks not started yet.
    void DropQueued();
    // How many helpers run tasks (0: Post runs them on the posting thread).
    size_t Threads() const { return threads_.size(); }

private:
    void PostFirst(std::function<void()> task);
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;  // guarded by mutex_
    bool stopping_ = false;                     // guarded by mutex_
    std::vector<std::thread> threads_;
};

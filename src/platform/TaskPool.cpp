/*
 * Worker threads take tasks from a shared deque under one mutex; Post queues at the back and
 * PostFirst at the front. ForEach runs a loop on the calling thread and on helpers, each claiming
 * indices from an atomic counter until all are done. The destructor drops queued tasks and joins
 * each worker after its current task.
 */
#include "platform/TaskPool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>

TaskPool& TaskPool::Shared() {
    // hardware_concurrency may give 0, hence at least one thread.
    static TaskPool pool(std::max(1u, std::thread::hardware_concurrency()));
    return pool;
}

TaskPool::TaskPool(size_t threads) {
    threads_.reserve(threads);
    try {
        while (threads_.size() < threads) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer helpers than wanted: those there are do the work, or the posting thread alone.
    }
}

TaskPool::~TaskPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued tasks are dropped without running; a task already running finishes before its
        // thread is joined.
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TaskPool::Post(std::function<void()> task) {
    // With no workers, the task runs on the posting thread before Post returns.
    if (threads_.empty()) return task();
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskPool::PostFirst(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_front(std::move(task));
    }
    wake_.notify_one();
}

void TaskPool::DropQueued() {
    const std::lock_guard lock(mutex_);
    queue_.clear();
}

std::vector<size_t> TaskPool::Slices(size_t count) const {
    constexpr size_t SmallestSlice = 4096;
    // About one slice per 4096 items, at most 8 per thread counting the caller. With 3 threads,
    // 100000 items give 24 slices; 1000 items give one slice, with bounds {0, 1000}.
    const size_t slices = std::max<size_t>(1, std::min(count / SmallestSlice, 8 * (threads_.size() + 1)));
    std::vector<size_t> bounds(slices + 1);
    for (size_t i = 0; i <= slices; ++i) bounds[i] = count * i / slices;
    return bounds;
}

void TaskPool::ForEach(size_t count, const std::function<void(size_t)>& work) {
    // Shared with the helpers, which may take their task up only after this call has returned.
    struct Loop {
        explicit Loop(const std::function<void(size_t)>& work, size_t count) : Work(work), Count(count) {}
        const std::function<void(size_t)> Work;
        const size_t Count;
        std::atomic<size_t> Next{0};
        std::mutex Mutex;
        std::condition_variable AllDone;
        size_t Done = 0;  // guarded by Mutex
        void Run() {
            size_t done = 0;
            for (size_t i = Next++; i < Count; i = Next++, ++done) Work(i);
            if (done == 0) return;
            {
                const std::lock_guard lock(Mutex);
                Done += done;
            }
            AllDone.notify_all();
        }
    };
    // Helpers hold the loop by shared_ptr because a late helper still reads Next after ForEach has
    // returned.
    const auto loop = std::make_shared<Loop>(work, count);
    // The caller runs the loop too, so count - 1 helpers are enough. With count 0 none are posted
    // and the call returns at once.
    const size_t helpers = std::min(threads_.size(), count > 0 ? count - 1 : 0);
    // Posted at the front, ahead of work already queued.
    for (size_t i = 0; i < helpers; ++i) PostFirst([loop] { loop->Run(); });
    loop->Run();
    std::unique_lock lock(loop->Mutex);
    loop->AllDone.wait(lock, [&] { return loop->Done == count; });
}

void TaskPool::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

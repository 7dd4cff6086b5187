#include "base/tasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/threadroom.h"
#include "platform/clock.h"
#include "platform/threads.h"

namespace {

// One call's tasks, taken in index order by whichever thread is free. The
// first task to throw ends the handing out: the tasks already begun end,
// the others are never begun, and only the first exception by index is
// kept (a run out of memory must not keep one per task).
struct batch_t {
    size_t count = 0;
    const std::function<void(size_t)>* work = nullptr;
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    size_t failedTask = SIZE_MAX;
    std::exception_ptr failure;

    bool take(size_t& i) { return (i = next.fetch_add(1, std::memory_order_relaxed)) < count; }

    void run(size_t i) {
        try {
            (*work)(i);
        } catch (...) {
            next.store(count, std::memory_order_relaxed);
            std::lock_guard<std::mutex> hold(failureLock);
            if (i < failedTask) {
                failedTask = i;
                failure = std::current_exception();
            }
        }
    }

    void drain() {
        for (size_t i; take(i);) run(i);
    }

    void rethrow() {
        if (failure) std::rethrow_exception(failure);
    }
};

}  // namespace

struct taskTeam_t::shared_t {
    size_t allowed = 0;  // the threads besides the calling one the team may start
    double helpAfter = 0;  // seconds a batch runs on the calling thread alone
    size_t helpers = 0;  // those it starts, as many as the first batch that calls them has work for
    std::thread root;    // the first helper; helper k starts helpers 2k + 1 and 2k + 2
    std::mutex lock;
    std::condition_variable wake;      // a batch was posted, or the team ends
    std::condition_variable finished;  // the last helper left a batch
    // The rest is read and written under the lock alone.
    uint64_t posted = 0;  // batches posted so far
    size_t working = 0;   // helpers inside the current batch
    bool ending = false;
    batch_t* batch = nullptr;

    void helper(size_t k) {
        std::thread children[2];
        for (size_t c = 0; c < 2; ++c) {
            size_t child = 2 * k + 1 + c;
            if (child >= helpers) break;
            try {
                children[c] = startWorkerThread([this, child] { helper(child); });
            } catch (...) {
                break;  // no thread to be had: the others do its share
            }
        }
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [&] { return ending || posted != seen; });
            if (ending) break;
            seen = posted;
            // A helper that woke only after the batch was done skips it.
            batch_t* current = batch;
            if (!current) continue;
            ++working;
            hold.unlock();
            current->drain();
            hold.lock();
            if (--working == 0) finished.notify_all();
        }
        hold.unlock();
        for (std::thread& child : children)
            if (child.joinable()) child.join();
        releaseThreadRooms();
    }
};

int32_t defaultThreadCount() { return usableCores(); }

taskTeam_t::taskTeam_t(int32_t threads, double helpAfter) : shared_(std::make_unique<shared_t>()) {
    shared_->allowed = size_t(std::max(threads, 1) - 1);
    shared_->helpAfter = helpAfter;
}

int32_t taskTeam_t::threads() const { return int32_t(shared_->allowed + 1); }

taskTeam_t::~taskTeam_t() {
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->ending = true;
    }
    shared_->wake.notify_all();
    if (shared_->root.joinable()) shared_->root.join();
}

namespace {

// Hands the batch, with `left` tasks not yet taken, to the helpers, starting
// them with the first batch that needs them.
void callHelpers(taskTeam_t::shared_t* shared, batch_t& batch, size_t left) {
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        shared->batch = &batch;
        ++shared->posted;
    }
    shared->wake.notify_all();
    // Only the first batch that calls them starts them: `helpers` is never 0
    // afterwards, even when no thread could be had.
    if (shared->helpers != 0) return;
    // Set before any helper runs, which reads it when it starts more.
    shared->helpers = std::min(shared->allowed, left);
    try {
        shared->root = startWorkerThread([shared] { shared->helper(0); });
    } catch (...) {
        // No thread to be had: this one does the work alone.
    }
}

}  // namespace

void runTasks(taskTeam_t* team, size_t count, const std::function<void(size_t)>& work) {
    batch_t batch;
    batch.count = count;
    batch.work = &work;
    taskTeam_t::shared_t* shared = team ? team->shared_.get() : nullptr;
    if (!shared || shared->allowed == 0 || count < 2) {
        batch.drain();
        batch.rethrow();
        return;
    }
    // The calling thread works alone while the batch is short.
    double start = clockSeconds();
    bool helped = false;
    for (size_t i; batch.take(i);) {
        if (!helped && i + 1 < count && clockSeconds() - start >= shared->helpAfter) {
            callHelpers(shared, batch, count - i - 1);
            helped = true;
        }
        batch.run(i);
    }
    if (helped) {
        std::unique_lock<std::mutex> hold(shared->lock);
        shared->finished.wait(hold, [&] { return shared->working == 0; });
        shared->batch = nullptr;
    }
    batch.rethrow();
}

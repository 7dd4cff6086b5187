// Numbered tasks run on several threads. Each task writes only results of
// its own, which the caller takes in task order afterwards, so the outcome
// does not depend on how many threads ran them or on which thread ran
// which task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The threads a run uses unless told otherwise: one per core the program
// may run on, at least one.
int32_t defaultThreadCount();

// How long a batch runs on the calling thread before the others help: a
// few milliseconds, so that a conversion of several thousand walls stays on
// one thread, where starting or waking helpers, whose first tasks run on
// cold caches, would cost it more than they save.
constexpr double defaultHelpAfter = 0.003;

// Threads kept for the tasks of one run, so that each batch of tasks wakes
// them instead of starting threads anew. A batch runs on the calling thread
// alone until it has run for helpAfter seconds; only then are the helpers
// called in, started with the first batch that calls them, no more than it
// has tasks left for, each starting up to two more, so that the calling
// thread starts only one of them and works on at once. They end with the
// team.
class taskTeam_t {
public:
    // `threads` in all, the calling thread's included.
    explicit taskTeam_t(int32_t threads, double helpAfter = defaultHelpAfter);
    ~taskTeam_t();
    taskTeam_t(const taskTeam_t&) = delete;
    taskTeam_t& operator=(const taskTeam_t&) = delete;

    // The threads the team may use, the calling one's included.
    int32_t threads() const;

    struct shared_t;

private:
    friend void runTasks(taskTeam_t* team, size_t count, const std::function<void(size_t)>& work);
    std::unique_ptr<shared_t> shared_;
};

// Calls work(i) once for every i in [0, count), on the team's threads and
// the calling one (on the calling one alone without a team), and returns
// when every call has returned. Free threads take the next task in index
// order. A thread that cannot be started leaves its share to the others.
// If tasks threw, the exception of the first of them by index is thrown
// again here once all have ended.
void runTasks(taskTeam_t* team, size_t count, const std::function<void(size_t)>& work);

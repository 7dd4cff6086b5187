#include "base/tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A team of `threads` that shares every batch, or none for 0.
std::unique_ptr<taskTeam_t> teamOf(int32_t threads) {
    return threads > 0 ? std::make_unique<taskTeam_t>(threads, 0) : nullptr;
}

TEST(Tasks, EveryTaskRunsOnceInEveryBatch) {
    for (int32_t threads : {0, 1, 2, 7}) {
        std::unique_ptr<taskTeam_t> team = teamOf(threads);
        for (size_t count : {size_t(0), size_t(1), size_t(1000), size_t(3)}) {
            std::vector<std::atomic<int>> runs(count);
            runTasks(team.get(), count, [&](size_t i) { ++runs[i]; });
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << threads << " threads, task " << i;
        }
    }
}

// Of the tasks that throw, the first by index decides: every task before a
// thrown one has begun by then. The team works on afterwards.
TEST(Tasks, TheFirstTaskToThrowByIndexIsThrownAgain) {
    for (int32_t threads : {0, 1, 4, 16}) {
        std::unique_ptr<taskTeam_t> team = teamOf(threads);
        for (int round = 0; round < 20; ++round) {
            try {
                runTasks(team.get(), 500, [](size_t i) {
                    if (i == 37 || i == 38 || i == 400) throw std::runtime_error(std::to_string(i));
                });
                ADD_FAILURE() << "nothing thrown";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "37") << threads << " threads";
            }
        }
        std::atomic<size_t> sum{0};
        runTasks(team.get(), 100, [&](size_t i) { sum += i; });
        EXPECT_EQ(sum, 4950u) << threads << " threads";
    }
}

// A batch that ends before helpAfter runs on the calling thread alone, even
// when its tasks take long enough for helpers to have taken some; one that
// runs on past it is shared. The long batch's tasks wait, a millisecond
// at a time and for ten seconds at most, until a helper has taken one.
TEST(Tasks, HelpersJoinOnlyABatchThatRunsLong) {
    const std::thread::id caller = std::this_thread::get_id();
    taskTeam_t patient(4, 60.0);
    std::atomic<size_t> elsewhere{0};
    runTasks(&patient, 200, [&](size_t) {
        elsewhere += std::this_thread::get_id() != caller;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    EXPECT_EQ(elsewhere, 0u);

    taskTeam_t team(4, 0.002);
    runTasks(&team, 10000, [&](size_t) {
        if (std::this_thread::get_id() != caller) ++elsewhere;
        if (elsewhere == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_GT(elsewhere, 0u) << "no helper took a task";
}

}  // namespace

/*
 * Checks that threadRoom gives each thread one object of a type, made on first use and kept until
 * that thread releases it or its team ends. An atomic count in the constructor and destructor
 * shows how many exist, and the tests compare it with a starting value read after the calling
 * thread has its room.
 */
#include "base/threadroom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "base/tasks.h"

namespace {

// Counts the rooms alive.
struct countedRoom_t {
    static inline std::atomic<int> alive{0};
    int uses = 0;
    countedRoom_t() { ++alive; }
    ~countedRoom_t() { --alive; }
};

TEST(ThreadRoom, EachThreadKeepsItsOwnRoomUntilItIsReleased) {
    countedRoom_t& room = threadRoom<countedRoom_t>();
    room.uses = 5;
    EXPECT_EQ(&threadRoom<countedRoom_t>(), &room);
    EXPECT_EQ(threadRoom<countedRoom_t>().uses, 5);
    int aliveHere = countedRoom_t::alive;
    const countedRoom_t* other = nullptr;
    std::thread([&] {
        other = &threadRoom<countedRoom_t>();
        EXPECT_EQ(other->uses, 0);
        EXPECT_EQ(countedRoom_t::alive, aliveHere + 1);
        // Frees this thread's room alone: the count returns to aliveHere, which still includes the
        // outer one.
        releaseThreadRooms();
    }).join();
    // Only the addresses are compared, as the other room is already destroyed.
    EXPECT_NE(other, &room);
    EXPECT_EQ(countedRoom_t::alive, aliveHere);
    // Released, the room is made anew on the next use.
    releaseThreadRooms();
    EXPECT_EQ(countedRoom_t::alive, aliveHere - 1);
    EXPECT_EQ(threadRoom<countedRoom_t>().uses, 0);
    EXPECT_EQ(countedRoom_t::alive, aliveHere);
}

// The threads of a team release their rooms as the team ends: none is left
// but the calling thread's.
TEST(ThreadRoom, ATeamsThreadsReleaseTheirRoomsAsTheyEnd) {
    threadRoom<countedRoom_t>();
    int before = countedRoom_t::alive;
    std::mutex lock;
    std::set<const countedRoom_t*> rooms;
    {
        taskTeam_t team(4);
        runTasks(&team, 200, [&](size_t) {
            const countedRoom_t* room = &threadRoom<countedRoom_t>();
            // Without the pause the calling thread could finish the whole batch before a helper
            // took a task.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard<std::mutex> hold(lock);
            rooms.insert(room);
        });
        EXPECT_GT(rooms.size(), 1u) << "no helper took a task";
        // The caller's room is in both numbers, hence the minus one: four rooms seen mean three
        // new ones.
        EXPECT_EQ(countedRoom_t::alive, before + int(rooms.size()) - 1);
    }
    EXPECT_EQ(countedRoom_t::alive, before);
}

}  // namespace

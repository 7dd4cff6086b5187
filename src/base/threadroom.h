// Working room that a thread keeps from call to call: a routine called again
// and again reuses its lists' room instead of allocating it anew. Each
// thread has its own room of each type, made on its first use. The task
// team's threads release theirs as they end (releaseThreadRooms); the main
// thread's lasts as long as the program.
//
// Only a plain pointer is thread_local: with mingw-w64 the destructor of a
// thread_local object may run after the thread's storage is gone, and
// crashes the program as the thread ends.
#pragma once

// One type's room on one thread, linked into the thread's list of rooms.
struct threadRoomSlot_t {
    void* room = nullptr;
    void (*destroy)(void*) = nullptr;
    threadRoomSlot_t* next = nullptr;
};

// Links the slot, whose room was just made, into the calling thread's list.
void keepThreadRoom(threadRoomSlot_t& slot);

// Destroys every room the calling thread made; a later threadRoom makes a
// new one.
void releaseThreadRooms();

// The calling thread's room of type T, default-made on its first use. The
// room is found by its type alone: each user names a type of its own, so
// that no two routines share one room by chance.
template <typename T>
T& threadRoom() {
    thread_local threadRoomSlot_t slot;
    if (!slot.room) [[unlikely]] {
        slot.room = new T();
        slot.destroy = [](void* room) { delete static_cast<T*>(room); };
        keepThreadRoom(slot);
    }
    return *static_cast<T*>(slot.room);
}

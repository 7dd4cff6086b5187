#include "base/threadroom.h"

namespace {

// The rooms the calling thread made, last made first.
thread_local threadRoomSlot_t* threadRooms = nullptr;

}  // namespace

void keepThreadRoom(threadRoomSlot_t& slot) {
    slot.next = threadRooms;
    threadRooms = &slot;
}

void releaseThreadRooms() {
    while (threadRooms) {
        threadRoomSlot_t* slot = threadRooms;
        threadRooms = slot->next;
        slot->destroy(slot->room);
        slot->room = nullptr;
        slot->next = nullptr;
    }
}

#include "platform/threads.h"

#include <csignal>
#include <cstdlib>  // defines __GLIBC__ with glibc

#include <pthread.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

std::thread startWorkerThread(std::function<void()> body) {
#if defined(__GLIBC__)
    // Four keep the threads from waiting on each other's allocations.
    mallopt(M_ARENA_MAX, 4);
#endif
    // The new thread takes the mask of the one that starts it.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    struct restore_t {
        sigset_t* previous;
        ~restore_t() { pthread_sigmask(SIG_SETMASK, previous, nullptr); }
    } restore{&previous};
    return std::thread(std::move(body));
}

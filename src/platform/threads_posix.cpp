#include "platform/threads.h"

#include <csignal>
#include <cstdlib>  // defines __GLIBC__ with glibc

#include <algorithm>

#include <pthread.h>
#include <sched.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int usableCores() {
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = std::max(1, std::min(cores, CPU_COUNT(&allowed)));
#endif
    return cores;
}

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

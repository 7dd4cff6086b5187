// The program's own threads beside the main one.
#pragma once

#include <functional>
#include <thread>

// The cores this program may run on: those of its CPU affinity where the
// system has one (a program started with taskset gets only those), else
// all of the machine's; at least one.
int usableCores();

// Starts `body` on a new thread; throws as std::thread does when no thread
// can be had. On POSIX systems the thread holds every signal, so that the
// signals sent to the program reach the main thread, whose holds keep the
// replace helper's clean-up from missing a temporary file. With glibc the
// allocator's arenas are capped at a few that the threads share: each
// thread that allocates would get one of its own, with 64 MB of address
// space apiece, and a team of many would take most of an address-space
// limit that the work itself fits in.
std::thread startWorkerThread(std::function<void()> body);

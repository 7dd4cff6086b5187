/*
 * Counts cores, taking an unknown count of 0 as 1, and starts threads.
 */
#include "platform/threads.h"

#include <algorithm>

int usableCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

std::thread startWorkerThread(std::function<void()> body) { return std::thread(std::move(body)); }

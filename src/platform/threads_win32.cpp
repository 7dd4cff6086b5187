#include "platform/threads.h"

std::thread startWorkerThread(std::function<void()> body) { return std::thread(std::move(body)); }

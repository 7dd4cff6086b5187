/*
 * Converts steady-clock ticks to fractional seconds; only differences between readings matter.
 */
#include "platform/clock.h"

#include <chrono>

double clockSeconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}
